#pragma once
// The eBook's last-page key in the per-user store, as the compiler names it
// and erases it before a build.
#include <filesystem>
#include <string>

namespace ebook::compiler {

struct ProjectRecord;

// Key of an eBook's last page in the per-user store: title (or "QUIRVO eBook"
// when empty) immediately followed by the E-ISBN.
std::string BookmarkKey(const ProjectRecord &record);
// Erases that key with all its values; failures are not reported. `storeRoot`
// overrides the store's folder (tests).
void ResetRegistry(const ProjectRecord &record, const std::filesystem::path &storeRoot = {});

} // namespace ebook::compiler
