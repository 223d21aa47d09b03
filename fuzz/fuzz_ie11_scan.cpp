// Hostile scripts and style sheets for the IE11 feature scan: both tokenizers
// end, and every line they name lies within the text.
#include "compiler/core/ie11_scan.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    ebook::compiler::Ie11Uses script, style;
    ebook::compiler::ScanScriptForIe11(text, 1, script);
    ebook::compiler::ScanStyleForIe11(text, 1, style);
    for (const auto *uses : {&script, &style})
        if (uses->firstLine() < 0 || uses->firstLine() > lines ||
            uses->empty() != uses->Text().empty())
            std::abort();
    return 0;
}
