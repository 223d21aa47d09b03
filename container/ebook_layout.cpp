#include "container/ebook_layout.h"

#include "container/block_name.h"
#include "container/errors.h"
#include "container/safe_name.h"

#include "platform/file_system.h"
#include "platform/fresh_number.h"

namespace ebook::blocks {

std::string ButtonPicture(int button) {
    return "B" + std::to_string(button) + ".QVOC";
}

bool IsDataBlockName(BytesView name) {
    const std::size_t dot = name.rfind('.');
    return dot != BytesView::npos && FoldName(name.substr(dot)) == ".QVOC";
}

} // namespace ebook::blocks

namespace ebook {

using platform::Path;

Path MakeFreshTempFolder(const Path &tempRoot) {
    std::string reason;
    const Path root = tempRoot.empty() ? platform::TempFilesFolder(reason) : tempRoot;
    if (root.empty())
        throw FileError(ErrorKind::CannotCreateFolder,
                        "cannot find the folder for temporary files: " + reason);

    Path folder;
    for (int attempt = 0; attempt < 1000; ++attempt) {
        folder = root / ("TMP" + std::to_string(platform::FreshNumber() % 30000) + "-" +
                         std::to_string(platform::FreshNumber() % 20000));
        // Another program's folder of the same name is never reused.
        const platform::FolderStatus status = platform::CreatePrivateFolder(folder, reason);
        if (status == platform::FolderStatus::Created)
            return folder;
        if (status == platform::FolderStatus::Failed)
            break;
    }
    throw FileError(ErrorKind::CannotCreateFolder,
                    "cannot create folder " + platform::PathText(folder) + ": " + reason);
}

bool MakeBlockFolders(BytesView name, const Path &baseFolder) {
    if (!IsSafeRelativeName(name))
        return false;
    Path folder = baseFolder;
    for (std::size_t slash = name.find('/'), start = 0; slash != BytesView::npos;
         start = slash + 1, slash = name.find('/', start)) {
        folder /= platform::Utf8Path(name.substr(start, slash - start));
        std::string reason;
        if (!platform::CreateFolder(folder, reason))
            throw FileError(ErrorKind::CannotCreateFolder,
                            "cannot create folder " + platform::PathText(folder) + ": " + reason);
    }
    return true;
}

} // namespace ebook
