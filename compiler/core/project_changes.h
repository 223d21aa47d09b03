#pragma once
// Whether the open project holds changes its file does not: a fingerprint of
// what a save would write, without the lists' view state (selection, open
// folders), taken after each open, save and reset and compared later.
#include <cstdint>

namespace ebook::compiler {

struct Project;

std::uint64_t ProjectFingerprint(const Project &project);

} // namespace ebook::compiler
