// Pages as the all-pages search reads them: the charset a page declares or
// suggests, its conversion to UTF-8, character references and case folding.
// Whatever the bytes, the text is well-formed UTF-8, folding it again
// changes nothing, and reading the page in pieces gives the answer of
// reading it whole.
#include "container/compression.h"
#include "platform/charset.h"
#include "platform/utf8.h"
#include "reader/core/case_fold.h"
#include "reader/core/page_charset.h"
#include "reader/core/page_text.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    using namespace ebook;
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    reader::DeclaredCharset(bytes);
    for (const char *label : {"gbk", "big5", "shift_jis", "iso-2022-jp", "utf-16be"}) {
        const auto text = platform::ToUtf8(bytes, label);
        if (text && !platform::IsValidUtf8(*text))
            std::abort();
    }
    const std::string payload = CompressBytes(bytes);
    for (const char *name : {"PAGE.HTM", "NOTE.TXT"}) {
        const reader::PageText whole = reader::ReadPageText(bytes, name);
        if (!platform::IsValidUtf8(whole.folded) || !platform::IsValidUtf8(whole.caption) ||
            reader::CaseFold(whole.folded) != whole.folded)
            std::abort();
        // A query taken from the middle of the text, and one that is absent.
        const std::string middle = whole.folded.substr(whole.folded.size() / 2, 3);
        for (const std::string &query : {middle, std::string("\x01\x02")}) {
            const bool found = whole.folded.find(query) != std::string::npos;
            const reader::PageReading read = reader::ReadPageForQuery(payload, name, {query});
            if (read.found != found || read.text.caption != whole.caption || !read.complete ||
                read.text.folded != whole.folded)
                std::abort();
        }
    }
    return 0;
}
