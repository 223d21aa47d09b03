#include "platform/own_program.h"

#include <system_error>

namespace ebook::platform {

std::filesystem::path OwnProgramFile() {
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/self/exe", ec);
}

std::filesystem::path OwnProgramFolder() {
    return OwnProgramFile().parent_path();
}

} // namespace ebook::platform
