/*
 * Wraps the platform file calls in helpers that throw FileError. Every path is first resolved
 * against the program's folder, and each non-Ok platform status becomes a FileError whose message
 * reads "what path: reason". ReadFileBytes and RegularFile read, WriteBytesToFile and
 * WriteBytesInFolder replace whole files, and ReplacingFile forwards each step to a PartFile and
 * checks its status.
 */
#include "container/file_io.h"

#include "container/errors.h"
#include "platform/file_system.h"
#include "platform/own_program.h"

#include <string>

namespace ebook {

using platform::Path;

namespace {

// [[noreturn]] lets each switch case below end at this call with no break or return. The message
// comes out as "cannot open file /x/y.htm: " followed by the platform's reason.
[[noreturn]] void Fail(ErrorKind kind, const char *what, const Path &file,
                       const std::string &reason) {
    throw FileError(kind, std::string(what) + " " + platform::PathText(file) + ": " + reason);
}

} // namespace

Path ProgramFolder() {
    // A function-local static is initialised once, on the first call, and the language makes that
    // initialisation thread-safe; each later call returns a copy.
    static const Path folder = platform::OwnProgramFolder();
    return folder;
}

Path FromProgramFolder(const Path &file) {
    // "docs/a.htm" becomes ProgramFolder()/"docs/a.htm"; an absolute path passes through
    // unchanged.
    return file.is_absolute() ? file : ProgramFolder() / file;
}

Bytes ReadFileBytes(const Path &file) {
    const Path path = FromProgramFolder(file);
    Bytes bytes;
    std::string reason;
    switch (platform::ReadWholeFile(path, bytes, reason)) {
    case platform::FileStatus::Ok:
        return bytes;
    case platform::FileStatus::CannotOpen:
        Fail(ErrorKind::CannotOpen, "cannot open file", path, reason);
    case platform::FileStatus::NotRegularFile:
        Fail(ErrorKind::NotRegularFile, "cannot read file", path, reason);
    // Every other status, a failed read among them, counts as CannotRead.
    default:
        Fail(ErrorKind::CannotRead, "cannot read file", path, reason);
    }
}

// path_ is stored already resolved, so a later failure in Read names the same full path that was
// opened.
RegularFile::RegularFile(const Path &file) : path_(FromProgramFolder(file)) {
    std::string reason;
    switch (reader_.Open(path_, reason)) {
    case platform::FileStatus::Ok:
        return;
    case platform::FileStatus::CannotOpen:
        Fail(ErrorKind::CannotOpen, "cannot open file", path_, reason);
    case platform::FileStatus::NotRegularFile:
        Fail(ErrorKind::NotRegularFile, "cannot read file", path_, reason);
    default:
        Fail(ErrorKind::CannotRead, "cannot read file", path_, reason);
    }
}

std::size_t RegularFile::Read(char *buffer, std::size_t count) {
    std::size_t got = 0;
    std::string reason;
    // Only a failing status throws; a short count is returned as it is, and 0 means the end.
    if (reader_.Read(buffer, count, got, reason) != platform::FileStatus::Ok)
        Fail(ErrorKind::CannotRead, "cannot read file", path_, reason);
    return got;
}

void WriteBytesToFile(BytesView bytes, const Path &file) {
    // Returning before the path is resolved means an empty write touches no file at all.
    if (bytes.empty())
        return;
    const Path path = FromProgramFolder(file);
    std::string reason;
    switch (platform::ReplaceFileContents(path, bytes, reason)) {
    case platform::FileStatus::Ok:
        return;
    // Failing to create the file and failing later in the write share one kind and differ only in
    // the message text.
    case platform::FileStatus::CannotCreate:
        Fail(ErrorKind::CannotWrite, "cannot create file", path, reason);
    default:
        Fail(ErrorKind::CannotWrite, "cannot write file", path, reason);
    }
}

ReplacingFile::ReplacingFile(const Path &output,
                             std::function<void(const platform::Path &)> registered)
    : part_(std::move(registered)) {
    std::string reason;
    // The part file is created in the constructor, so an object that exists always has one open; a
    // failure throws from here.
    Check(part_.Create(output, reason), reason);
}

void ReplacingFile::Check(platform::FileStatus status, const std::string &reason) const {
    if (status != platform::FileStatus::Ok)
        Fail(ErrorKind::CannotWrite, "cannot write file", part_.target(), reason);
}

void ReplacingFile::Write(BytesView bytes) {
    std::string reason;
    Check(part_.Write(bytes, reason), reason);
}

void ReplacingFile::Commit(platform::FileAccess access) {
    std::string reason;
    Check(part_.Commit(access, reason), reason);
}

void WriteBytesInFolder(BytesView bytes, const Path &fileName, const Path &folder) {
    if (bytes.empty())
        return;
    // With folder "out" and fileName "a.htm", this writes ProgramFolder()/out/a.htm; with an empty
    // folder, it writes ProgramFolder()/a.htm.
    const Path base = folder.empty() ? ProgramFolder() : FromProgramFolder(folder);
    WriteBytesToFile(bytes, base / fileName);
}

} // namespace ebook
