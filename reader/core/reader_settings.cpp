#include "reader/core/reader_settings.h"

#include "container/ebook_settings_keys.h"

namespace ebook::reader {

const std::array<const char *, 5> kSearchDefaults = {
    KeyRow(EbookKey::SearchPageLabel).readerDefault,
    KeyRow(EbookKey::SearchPageButton).readerDefault,
    KeyRow(EbookKey::SearchAllLabel).readerDefault,
    KeyRow(EbookKey::SearchResultsLabel).readerDefault,
    KeyRow(EbookKey::SearchCloseHint).readerDefault};

namespace {

bool IsBlank(unsigned char c) {
    return c <= ' ';
}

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

std::string TrimBlanks(const std::string &text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsBlank(static_cast<unsigned char>(text[begin])))
        ++begin;
    while (end > begin && IsBlank(static_cast<unsigned char>(text[end - 1])))
        --end;
    return text.substr(begin, end - begin);
}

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
    s.data = ReadKeyText(ini, EbookKey::Data);
    s.home = ReadKeyText(ini, EbookKey::Home);
    s.startMessage = ReadKeyText(ini, EbookKey::StartMessage);
    s.closeMessage = ReadKeyText(ini, EbookKey::CloseMessage);
    s.width = ReadInt(ini, EbookKey::Width);
    s.height = ReadInt(ini, EbookKey::Height);
    s.bookmark = ReadKeyFlag(ini, EbookKey::Bookmark);
    s.title = TrimBlanks(ReadKeyText(ini, EbookKey::Title));
    s.enumber = ReadKeyText(ini, EbookKey::Enumber);
    s.author = ReadKeyText(ini, EbookKey::Author);
    s.email = ReadKeyText(ini, EbookKey::Email);
    s.web = ReadKeyText(ini, EbookKey::Web);
    s.about = ReadKeyText(ini, EbookKey::About);
    s.logoURL = ReadKeyText(ini, EbookKey::LogoUrl);
    s.bgColor = ReadKeyText(ini, EbookKey::BgColor);
    s.txColor = ReadKeyText(ini, EbookKey::TxColor);
    s.buttonHeight = ReadInt(ini, EbookKey::ButtonHeight);
    s.buttonWidth = ReadInt(ini, EbookKey::ButtonWidth);
    for (int i = 0; i < kButtonCount; ++i)
        s.captions[i] = ReadKeyText(ini, EbookKey::ButtonCaption, i + 1);
    static const EbookKey searchKeys[] = {EbookKey::SearchPageLabel, EbookKey::SearchPageButton,
                                          EbookKey::SearchAllLabel, EbookKey::SearchResultsLabel,
                                          EbookKey::SearchCloseHint};
    for (std::size_t i = 0; i < s.searchTexts.size(); ++i)
        s.searchTexts[i] = ReadKeyText(ini, searchKeys[i]);
    s.useTocAuto = ReadKeyFlag(ini, EbookKey::UseTocAuto);
    s.useToc = ReadKeyFlag(ini, EbookKey::UseToc);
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
