#include "platform/own_program.h"

#include <windows.h>

#include <vector>

namespace ebook::platform {

Path OwnProgramFile() {
    // The name may be longer than MAX_PATH: grow until it fits.
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), DWORD(buffer.size()));
        if (length == 0)
            return {};
        if (length < buffer.size())
            return Path(std::wstring(buffer.data(), length));
        buffer.resize(buffer.size() * 2);
    }
}

Path OwnProgramFolder() {
    return OwnProgramFile().parent_path();
}

} // namespace ebook::platform
