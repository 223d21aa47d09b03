#include "reader/core/reader_settings.h"

#include "container/ebook_settings_keys.h"
#include "platform/ascii.h"

namespace ebook::reader {

namespace {

// The search pane's keys, in the order of ReaderSettings::searchTexts.
constexpr EbookKey kSearchKeys[] = {EbookKey::SearchPageLabel, EbookKey::SearchPageButton,
                                    EbookKey::SearchAllLabel, EbookKey::SearchResultsLabel,
                                    EbookKey::SearchCloseHint};

// Where the reader keeps each key it uses; the key table's kind decides how
// the value is read, and each list holds keys of one kind only.
template <class T> struct Field {
    EbookKey key;
    T ReaderSettings::*member;
};

constexpr Field<std::string> kTextFields[] = {
    {EbookKey::Data, &ReaderSettings::data},
    {EbookKey::Home, &ReaderSettings::home},
    {EbookKey::StartMessage, &ReaderSettings::startMessage},
    {EbookKey::CloseMessage, &ReaderSettings::closeMessage},
    {EbookKey::Title, &ReaderSettings::title},
    {EbookKey::Enumber, &ReaderSettings::enumber},
    {EbookKey::Author, &ReaderSettings::author},
    {EbookKey::Email, &ReaderSettings::email},
    {EbookKey::Web, &ReaderSettings::web},
    {EbookKey::About, &ReaderSettings::about},
    {EbookKey::LogoUrl, &ReaderSettings::logoURL},
    {EbookKey::BgColor, &ReaderSettings::bgColor},
    {EbookKey::TxColor, &ReaderSettings::txColor},
};
constexpr Field<int> kNumberFields[] = {
    {EbookKey::Width, &ReaderSettings::width},
    {EbookKey::Height, &ReaderSettings::height},
    {EbookKey::ButtonHeight, &ReaderSettings::buttonHeight},
    {EbookKey::ButtonWidth, &ReaderSettings::buttonWidth},
};
constexpr Field<bool> kFlagFields[] = {
    {EbookKey::Bookmark, &ReaderSettings::bookmark},
    {EbookKey::UseTocAuto, &ReaderSettings::useTocAuto},
    {EbookKey::UseToc, &ReaderSettings::useToc},
};

template <class T, std::size_t N>
constexpr bool OfKind(const Field<T> (&fields)[N], KeyKind kind, KeyKind other) {
    for (const Field<T> &field : fields)
        if (KeyRow(field.key).kind != kind && KeyRow(field.key).kind != other)
            return false;
    return true;
}
static_assert(OfKind(kTextFields, KeyKind::Line, KeyKind::Lines), "text keys only");
static_assert(OfKind(kNumberFields, KeyKind::Integer, KeyKind::Integer), "integer keys only");
static_assert(OfKind(kFlagFields, KeyKind::Flag, KeyKind::Flag), "flag keys only");

int ReadInt(const SettingsText &ini, EbookKey key) {
    const long long value = ReadKeyInteger(ini, key);
    // Sizes beyond what a window can have are treated as unreadable.
    if (value < -1000000 || value > 1000000)
        return static_cast<int>(KeyDefaultInteger(key));
    return static_cast<int>(value);
}

bool DataOn(const std::string &data, std::size_t pos) {
    return DataDigit(data, pos) == '1';
}

} // namespace

const std::array<const char *, 5> kSearchDefaults = {
    KeyRow(kSearchKeys[0]).readerDefault, KeyRow(kSearchKeys[1]).readerDefault,
    KeyRow(kSearchKeys[2]).readerDefault, KeyRow(kSearchKeys[3]).readerDefault,
    KeyRow(kSearchKeys[4]).readerDefault};

bool ReaderSettings::folderMode() const {
    return DataOn(data, DataPos::FolderMode);
}
bool ReaderSettings::tocNavigation() const {
    return DataOn(data, DataPos::NavOrder);
}
bool ReaderSettings::toolbarHidden() const {
    return DataOn(data, DataPos::HideToolbar);
}
bool ReaderSettings::toolbarAtBottom() const {
    return DataOn(data, DataPos::ToolbarPosition);
}
bool ReaderSettings::buttonShown(int button) const {
    return button >= 1 && button <= kButtonCount &&
           DataOn(data, DataPos::FirstButton + static_cast<std::size_t>(button - 1));
}
char ReaderSettings::logoMode() const {
    return DataDigit(data, DataPos::Logo);
}
bool ReaderSettings::logoStretch() const {
    return DataOn(data, DataPos::LogoStretch);
}

ReaderSettings ParseReaderSettings(BytesView settingsText) {
    const SettingsText ini = SettingsText::Parse(settingsText);
    ReaderSettings s;
    for (const Field<std::string> &field : kTextFields)
        s.*field.member = ReadKeyText(ini, field.key);
    for (const Field<int> &field : kNumberFields)
        s.*field.member = ReadInt(ini, field.key);
    for (const Field<bool> &field : kFlagFields)
        s.*field.member = ReadKeyFlag(ini, field.key);
    s.title = std::string(platform::TrimBlanks(s.title));
    for (int i = 0; i < kButtonCount; ++i)
        s.captions[i] = ReadKeyText(ini, EbookKey::ButtonCaption, i + 1);
    for (std::size_t i = 0; i < s.searchTexts.size(); ++i)
        s.searchTexts[i] = ReadKeyText(ini, kSearchKeys[i]);
    return s;
}

WindowDescription DescribeWindow(const ReaderSettings &s) {
    WindowDescription w;
    w.applicationTitle = s.title;
    w.caption = s.title.empty() ? kDesignCaption : s.title;
    w.width = s.width;
    w.height = s.height;
    const char style = DataDigit(s.data, DataPos::BorderStyle);
    switch (style) {
    case '0':
        w.border = BorderStyle::None;
        break;
    case '1':
        w.border = BorderStyle::Single;
        break;
    case '3':
        w.border = BorderStyle::ToolWindow;
        break;
    case '4':
        w.border = BorderStyle::SizeableToolWindow;
        break;
    default:
        w.border = BorderStyle::Sizeable;
        break; // as designed
    }
    if (style == '1' || style == '2') {
        const char state = DataDigit(s.data, DataPos::WindowState);
        w.state = state == '1'   ? StartState::Minimized
                  : state == '2' ? StartState::Maximized
                                 : StartState::Normal;
        w.centred = state != '1' && state != '2';
        w.minimizeBox = DataDigit(s.data, DataPos::MinimizeBox) != '0';
        w.maximizeBox = DataDigit(s.data, DataPos::MaximizeBox) != '0';
        w.systemMenu = DataDigit(s.data, DataPos::SystemMenu) != '0';
    }
    return w;
}

} // namespace ebook::reader
