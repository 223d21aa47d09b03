#pragma once
// The product's version, as every program shows it (About page, captions,
// --version). Set from the project's version in CMake.

namespace ebook::compiler {

constexpr const char *kVersionText = EBOOK_VERSION;

} // namespace ebook::compiler
