// Charset conversion by glibc's iconv.
#include "platform/charset_system.h"
#include "platform/utf8.h"

#include <cerrno>
#include <iconv.h>

namespace ebook::platform::detail {

bool SystemToUtf8(std::string_view bytes, const SystemCharset &charset, std::string &out) {
    iconv_t converter = iconv_open("UTF-8", charset.iconvName);
    if (converter == reinterpret_cast<iconv_t>(-1))
        return false;
    std::string converted;
    converted.reserve(bytes.size() + bytes.size() / 2);
    char buffer[16 * 1024];
    char *in = const_cast<char *>(bytes.data());
    std::size_t inLeft = bytes.size();
    const auto drain = [&](char *end) { converted.append(buffer, std::size_t(end - buffer)); };
    while (inLeft > 0) {
        char *outPtr = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t rc = iconv(converter, &in, &inLeft, &outPtr, &outLeft);
        drain(outPtr);
        if (rc != std::size_t(-1))
            continue;
        if (errno == E2BIG)
            continue;
        // A byte that does not decode (EILSEQ) or a sequence cut off at the
        // end (EINVAL): one replacement character, then on after that byte.
        AppendUtf8(converted, kReplacementCharacter);
        ++in;
        --inLeft;
        iconv(converter, nullptr, nullptr, nullptr, nullptr);
    }
    // Stateful charsets (ISO-2022-JP) may still hold a shift to undo.
    char *outPtr = buffer;
    std::size_t outLeft = sizeof buffer;
    iconv(converter, nullptr, nullptr, &outPtr, &outLeft);
    drain(outPtr);
    iconv_close(converter);
    out += converted;
    return true;
}

} // namespace ebook::platform::detail
