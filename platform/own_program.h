#pragma once
// The running program's own file (/proc/self/exe) and folder.
#include <filesystem>

namespace ebook::platform {
std::filesystem::path OwnProgramFile();
std::filesystem::path OwnProgramFolder();
} // namespace ebook::platform
