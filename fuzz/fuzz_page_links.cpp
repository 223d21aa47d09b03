// Addresses of hostile pages and style sheets: the tokenizers end, every
// address they find lies on a line of the text, and every address resolves
// without reading past its bytes.
#include "compiler/core/css_scan.h"
#include "compiler/core/html_scan.h"
#include "compiler/core/link_address.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void Check(const ebook::compiler::FoundAddresses &found, int lines) {
    using namespace ebook::compiler;
    for (const FoundAddress &a : found) {
        if (a.line < 1 || a.line > lines)
            std::abort();
        for (const char *page : {"", "a/b.htm", "%/?#.htm"}) {
            const ResolvedAddress r = ResolveAddress(a.address, PageBase(page));
            if (r.kind == AddressKind::Book && r.page.size() > a.address.size() + 16)
                std::abort(); // a page name comes from the address and its page's folder
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    const ebook::compiler::HtmlScan scan = ebook::compiler::ScanHtml(text);
    Check(scan.addresses, lines);
    if (scan.baseHref)
        ebook::compiler::ResolveBase(*scan.baseHref, ebook::compiler::PageBase("a/b.htm"));
    ebook::compiler::FoundAddresses css;
    ebook::compiler::ScanCss(text, 1, css);
    Check(css, lines);
    return 0;
}
