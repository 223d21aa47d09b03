#include "platform/file_system.h"
#include "platform/part_file.h"

namespace ebook::platform {

FileStatus ReplaceFileContents(const Path &file, std::string_view bytes, std::string &reason,
                               FileAccess access) {
    PartFile part;
    FileStatus status = part.Create(file, reason);
    if (status == FileStatus::Ok)
        status = part.Write(bytes, reason);
    if (status == FileStatus::Ok)
        status = part.Commit(access, reason);
    return status;
}

} // namespace ebook::platform
