// The settings text parser and the colour text on arbitrary input.
#include "container/colour_text.h"
#include "container/errors.h"
#include "container/settings_text.h"

#include <cstdint>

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
    return 0;
}
