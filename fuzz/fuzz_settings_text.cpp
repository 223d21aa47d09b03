// The settings text parser and the colour text on arbitrary input, and the
// reader's reading of an eBook's settings block: window, toolbar and splash
// values stay within what a window can take.
#include "container/colour_text.h"
#include "container/errors.h"
#include "container/settings_text.h"
#include "reader/core/reader_settings.h"
#include "reader/core/splash_settings.h"
#include "reader/core/toolbar_layout.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const ebook::BytesView text(reinterpret_cast<const char *>(data), size);
    const ebook::SettingsText doc = ebook::SettingsText::Parse(text);
    doc.ReadString("cSettings", "DATA", "");
    doc.ReadInteger("cEve", "width", 640);
    doc.ReadMultiline("cEve", "start", "");
    const ebook::SettingsText again = ebook::SettingsText::Parse(doc.Text());
    again.ReadBool("PFiles", "UseTOC", false);
    try {
        ebook::ColourToText(ebook::TextToColour(std::string(text.substr(0, 40))));
    } catch (const ebook::ConversionError &) {
    }
    const ebook::reader::ReaderSettings settings = ebook::reader::ParseReaderSettings(text);
    const ebook::reader::WindowDescription window = ebook::reader::DescribeWindow(settings);
    if (window.width < -2000000 || window.width > 2000000)
        std::abort();
    for (const auto &place : ebook::reader::LayoutToolbar(settings.data, settings.buttonWidth)) {
        if (place.button < 1 || place.button > 10)
            std::abort();
    }
    if (ebook::reader::SplashIntervalMs(doc.ReadString("cSettings", "XSEI", "")) <= 0)
        std::abort();
    return 0;
}
