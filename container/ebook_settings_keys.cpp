#include "container/ebook_settings_keys.h"

#include "container/data_flags.h"

#include <iterator>

namespace ebook {

namespace {

constexpr bool RowsFollowTheirKeys() {
    for (std::size_t i = 0; i < std::size(kEbookKeys); ++i)
        if (static_cast<std::size_t>(kEbookKeys[i].id) != i)
            return false;
    return true;
}
static_assert(RowsFollowTheirKeys(), "KeyRow finds a key's row by its place");

} // namespace

std::string KeyName(EbookKey id, int button) {
    std::string name = KeyRow(id).key;
    if (id == EbookKey::ButtonCaption)
        name += std::to_string(button);
    return name;
}

std::string ReadKeyText(const SettingsText &ini, EbookKey id, int button) {
    const EbookKeyRow &row = KeyRow(id);
    if (row.kind == KeyKind::Lines)
        return ini.ReadMultiline(row.section, KeyName(id, button), row.readerDefault);
    return ini.ReadString(row.section, KeyName(id, button), row.readerDefault);
}

long long KeyDefaultInteger(EbookKey id) {
    long long value = 0;
    return SettingsText::ParseInteger(KeyRow(id).readerDefault, value) ? value : 0;
}

long long ReadKeyInteger(const SettingsText &ini, EbookKey id) {
    return ini.ReadInteger(KeyRow(id).section, KeyName(id), KeyDefaultInteger(id));
}

bool ReadKeyFlag(const SettingsText &ini, EbookKey id) {
    return ini.ReadBool(KeyRow(id).section, KeyName(id), KeyDefaultInteger(id) != 0);
}

std::string DataTemplate() {
    std::string data(kDataLength, '0');
    for (const DataPositionRow &row : kDataPositions)
        for (std::size_t pos = row.first; pos < row.first + row.count; ++pos)
            data[pos] = row.fixed ? row.fixed : row.readerDefault;
    return data;
}

char DataDigit(const std::string &data, std::size_t pos) {
    for (const DataPositionRow &row : kDataPositions)
        if (pos >= row.first && pos < row.first + row.count)
            return DataFlag(data, pos, row.readerDefault);
    return DataFlag(data, pos);
}

} // namespace ebook
