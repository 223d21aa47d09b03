#include "platform/mapped_file.h"

#include "platform/wide_text.h"

#include <windows.h>

namespace ebook::platform {

std::shared_ptr<const MappedFile> MappedFile::Map(const Path &file, std::string &error) {
    // Others may read and write: the running program's file stays open to them.
    HANDLE handle = CreateFileW(file.c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        error = LastSystemErrorText();
        return nullptr;
    }
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(handle, &size) || size.QuadPart > LONGLONG(SIZE_MAX / 2)) {
        error = LastSystemErrorText();
        CloseHandle(handle);
        return nullptr;
    }
    const char *data = nullptr;
    if (size.QuadPart > 0) {
        HANDLE mapping = CreateFileMappingW(handle, nullptr, PAGE_READONLY, 0, 0, nullptr);
        if (mapping)
            data = static_cast<const char *>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0));
        if (!data)
            error = LastSystemErrorText();
        if (mapping)
            CloseHandle(mapping); // the view keeps the mapping alive
    }
    CloseHandle(handle);
    if (size.QuadPart > 0 && !data)
        return nullptr;
    return std::shared_ptr<const MappedFile>(
        new MappedFile(data, static_cast<std::size_t>(size.QuadPart)));
}

void AdviseHugePages(void *, std::size_t) {}

MappedFile::~MappedFile() {
    if (size_ > 0)
        UnmapViewOfFile(data_);
}

} // namespace ebook::platform
