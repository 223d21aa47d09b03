#pragma once
// The file operations whose safe form differs between POSIX and Windows:
// whole-file reads, writes that replace a file in one step, and private
// folders. Paths are std::filesystem paths; texts inside are UTF-8.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace ebook::platform {

enum class FileStatus { Ok, CannotOpen, CannotRead, CannotCreate, CannotWrite };

// Reads the whole file into `bytes`. On failure `reason` holds the system's
// text for it.
FileStatus ReadWholeFile(const std::filesystem::path &file, std::string &bytes,
                         std::string &reason);

// Writes the bytes to a new file beside `file` and renames it over `file`, so
// a failed write leaves the old file (or no file), never half a file. A link
// is followed; an existing file keeps its permissions.
FileStatus ReplaceFileContents(const std::filesystem::path &file, std::string_view bytes,
                               std::string &reason);

enum class FolderStatus { Created, Exists, Failed };
// Creates one folder that only the current user may open. An existing name
// is never taken over: the result is then Exists.
FolderStatus CreatePrivateFolder(const std::filesystem::path &folder, std::string &reason);

// How a write of a new file ended: a full disk (or quota) is told apart,
// since it stops everything that would write more.
enum class WriteStatus { Ok, Failed, DiskFull };

// A new file written piece by piece, readable by the current user only.
// Create never opens an existing file and never follows a link; a file that
// was not closed successfully is removed.
class NewFile {
public:
    NewFile() = default;
    ~NewFile();
    NewFile(const NewFile &) = delete;
    NewFile &operator=(const NewFile &) = delete;

    WriteStatus Create(const std::filesystem::path &file, std::string &reason);
    WriteStatus Write(std::string_view bytes, std::string &reason);
    // Keeps the file; on failure it is removed.
    WriteStatus Close(std::string &reason);

private:
    void Discard();
    std::filesystem::path path_;
    std::intptr_t handle_ = -1; // descriptor, or HANDLE on Windows
};

// The path as UTF-8 text with its own separators (for messages and logs).
std::string PathText(const std::filesystem::path &path);

} // namespace ebook::platform
