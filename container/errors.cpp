/*
 * Gives each ErrorKind its English description and turns zlib return codes into kinds for the two
 * zlib error classes. Inflate codes and deflate codes go through separate mappings because the
 * same code means different things on each side. Z_MEM_ERROR is OutOfMemory on both sides, but
 * Z_BUF_ERROR is DataEndsEarly when inflating and CompressorFailed when deflating.
 */
#include "container/errors.h"

#include "container/compression.h"

#include <zlib.h>

namespace ebook {

const char *Describe(ErrorKind kind) {
    switch (kind) {
    case ErrorKind::CannotOpen:
        return "the file cannot be opened";
    case ErrorKind::CannotRead:
        return "the file cannot be read";
    case ErrorKind::CannotWrite:
        return "the file cannot be written";
    case ErrorKind::CannotCreateFolder:
        return "the folder cannot be made";
    case ErrorKind::OutsideFolder:
        return "the name leads outside its folder";
    case ErrorKind::NotRegularFile:
        return "not a file";
    case ErrorKind::DataEndsEarly:
        return "the data ends early";
    case ErrorKind::DataDamaged:
        return "the data is damaged";
    case ErrorKind::DataTooLarge:
        return "the data inflates past its limit";
    case ErrorKind::OutOfMemory:
        return "not enough memory";
    case ErrorKind::CompressorFailed:
        return "the compressor failed";
    case ErrorKind::NotAColour:
        return "not a colour";
    }
    // Reached only for a value outside the listed enumerators, such as one cast from an int. With
    // no default in the switch, a compiler can warn when a new kind is left out.
    return "unknown error";
}

namespace {
// Inflating: a stream that stops early leaves zlib wanting input (a buffer
// error); anything else it rejects is damage.
ErrorKind KindOfInflateCode(int code) {
    switch (code) {
    case kTooLargeCode:
        return ErrorKind::DataTooLarge;
    case Z_BUF_ERROR:
        return ErrorKind::DataEndsEarly;
    case Z_MEM_ERROR:
        return ErrorKind::OutOfMemory;
    // Z_DATA_ERROR, Z_STREAM_ERROR and Z_NEED_DICT all land here as damage.
    default:
        return ErrorKind::DataDamaged;
    }
}

ErrorKind KindOfDeflateCode(int code) {
    // Every deflate failure other than memory, Z_BUF_ERROR included, is reported as the compressor
    // failing.
    return code == Z_MEM_ERROR ? ErrorKind::OutOfMemory : ErrorKind::CompressorFailed;
}
} // namespace

CompressionError::CompressionError(int zlibCode, const std::string &message)
    : FormatError(KindOfDeflateCode(zlibCode), message), code_(zlibCode) {}

// The raw code is kept beside the kind, so a caller can still tell Z_DATA_ERROR from Z_NEED_DICT,
// although both are DataDamaged.
DecompressionError::DecompressionError(int zlibCode, const std::string &message)
    : FormatError(KindOfInflateCode(zlibCode), message), code_(zlibCode) {}

} // namespace ebook
