#pragma once
// Typed failures of the format layer. Every failure carries one ErrorKind,
// which the windows turn into a text of their own language; the message
// names the file or the stream and what was wrong, in lower case ("cannot
// open file /x/y.htm"), for logs, scripts and tests.
#include <stdexcept>
#include <string>

namespace ebook {

enum class ErrorKind {
    // Files.
    CannotOpen,
    CannotRead,
    CannotWrite,
    CannotCreateFolder,
    OutsideFolder,
    NotRegularFile, // a device, FIFO, socket or folder where a file's bytes were wanted
    // Compressed data.
    DataEndsEarly,    // the data stops before its end: a file cut short
    DataDamaged,      // bytes that are not the compressed data they should be
    DataTooLarge,     // inflates past what such data may take
    OutOfMemory,      // no memory for the work
    CompressorFailed, // the compressor refused its settings
    // Settings texts.
    NotAColour,
};

// The English description of a kind, lower case: "the data ends early".
const char *Describe(ErrorKind kind);

class FormatError : public std::runtime_error {
  public:
    FormatError(ErrorKind kind, const std::string &message)
        : std::runtime_error(message), kind_(kind) {}
    ErrorKind kind() const { return kind_; }

  private:
    ErrorKind kind_;
};

class FileError : public FormatError {
  public:
    using FormatError::FormatError;
};

// zlib failures: the kind follows zlib's return code (kTooLargeCode for a
// payload past its limit), which stays at hand; the message is zlib's own
// text for it ("buffer error").
class CompressionError : public FormatError {
  public:
    CompressionError(int zlibCode, const std::string &message);
    int zlibCode() const { return code_; }

  private:
    int code_;
};

class DecompressionError : public FormatError {
  public:
    DecompressionError(int zlibCode, const std::string &message);
    int zlibCode() const { return code_; }

  private:
    int code_;
};

// A text that should be a colour and is not.
class ConversionError : public FormatError {
  public:
    explicit ConversionError(const std::string &message)
        : FormatError(ErrorKind::NotAColour, message) {}
};

} // namespace ebook
