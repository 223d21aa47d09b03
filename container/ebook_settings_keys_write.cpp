// The writing side of the settings keys, for the compiler alone: a reader
// that only reads them does not carry the settings text's writer.
#include "container/ebook_settings_keys.h"

namespace ebook {

void WriteKey(SettingsText &ini, EbookKey id, const std::string &value, int button) {
    const EbookKeyRow &row = KeyRow(id);
    if (row.kind == KeyKind::Lines)
        ini.WriteMultiline(row.section, KeyName(id, button), value);
    else
        ini.WriteString(row.section, KeyName(id, button), value);
}

} // namespace ebook
