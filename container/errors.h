#pragma once
// Typed failures of the format layer. Every message names the file or the
// stream and what was wrong, in lower case ("cannot open file /x/y.htm").
#include <stdexcept>
#include <string>

namespace ebook {

enum class FileErrorKind {
    CannotOpen,
    CannotRead,
    CannotWrite,
    CannotCreateFolder,
    OutsideFolder,
    NotRegularFile, // a device, FIFO, socket or folder where a file's bytes were wanted
};

class FileError : public std::runtime_error {
  public:
    FileError(FileErrorKind kind, const std::string &message)
        : std::runtime_error(message), kind_(kind) {}
    FileErrorKind kind() const { return kind_; }

  private:
    FileErrorKind kind_;
};

// zlib failures. The message is zlib's own text for the code ("buffer error").
class CompressionError : public std::runtime_error {
  public:
    CompressionError(int zlibCode, const std::string &message)
        : std::runtime_error(message), code_(zlibCode) {}
    int zlibCode() const { return code_; }

  private:
    int code_;
};

class DecompressionError : public std::runtime_error {
  public:
    DecompressionError(int zlibCode, const std::string &message)
        : std::runtime_error(message), code_(zlibCode) {}
    int zlibCode() const { return code_; }

  private:
    int code_;
};

// A text that should be a number or a colour and is neither.
class ConversionError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

} // namespace ebook
