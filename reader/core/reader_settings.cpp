#include "reader/core/reader_settings.h"

#include "container/data_flags.h"

namespace ebook::reader {

const std::array<const char *, 5> kSearchDefaults = {"搜索当前页面:", "搜索这个页面",
                                                     "搜索所有页面:", "搜索结果:", "关闭"};

namespace {

bool IsBlank(unsigned char c) {
    return c <= ' ';
}

int ReadInt(const SettingsText &ini, const char *section, const char *key, int def) {
    const long long value = ini.ReadInteger(section, key, def);
    // Sizes beyond what a window can have are treated as unreadable.
    if (value < -1000000 || value > 1000000)
        return def;
    return static_cast<int>(value);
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
    return DataFlagIs(data, DataPos::FolderMode);
}
bool ReaderSettings::tocNavigation() const {
    return DataFlagIs(data, DataPos::NavOrder);
}
bool ReaderSettings::toolbarHidden() const {
    return DataFlagIs(data, DataPos::HideToolbar);
}
bool ReaderSettings::toolbarAtBottom() const {
    return DataFlagIs(data, DataPos::ToolbarPosition);
}
bool ReaderSettings::buttonShown(int button) const {
    return button >= 1 && button <= kButtonCount &&
           DataFlagIs(data, DataPos::FirstButton + static_cast<std::size_t>(button - 1));
}
char ReaderSettings::logoMode() const {
    return DataFlag(data, DataPos::Logo, '0');
}
bool ReaderSettings::logoStretch() const {
    return DataFlagIs(data, DataPos::LogoStretch);
}

ReaderSettings ParseReaderSettings(BytesView settingsText) {
    const SettingsText ini = SettingsText::Parse(settingsText);
    ReaderSettings s;
    s.data = ini.ReadString("cSettings", "DATA", "");
    s.home = ini.ReadString("cSettings", "home", "");
    s.startMessage = ini.ReadMultiline("cEve", "start", "");
    s.closeMessage = ini.ReadMultiline("cEve", "close", "");
    s.width = ReadInt(ini, "cEve", "width", 640);
    s.height = ReadInt(ini, "cEve", "height", 480);
    s.bookmark = ini.ReadBool("cEve", "bookmark", false);
    s.title = TrimBlanks(ini.ReadString("cInfo", "title", kDefaultTitle));
    s.enumber = ini.ReadString("cInfo", "enumber", "");
    s.author = ini.ReadString("cInfo", "author", "");
    s.email = ini.ReadString("cInfo", "email", "");
    s.web = ini.ReadString("cInfo", "web", "");
    s.about = ini.ReadMultiline("cInfo", "about", "");
    s.logoURL = ini.ReadString("cTool", "logoURL", "");
    s.bgColor = ini.ReadString("cTool", "bgColor", "");
    s.txColor = ini.ReadString("cTool", "txColor", "");
    s.buttonHeight = ReadInt(ini, "cTool", "buttonheight", 45);
    s.buttonWidth = ReadInt(ini, "cTool", "buttonwidth", 48);
    for (int i = 0; i < kButtonCount; ++i)
        s.captions[i] = ini.ReadString("cTool", "BL" + std::to_string(i + 1), "");
    for (std::size_t i = 0; i < kSearchDefaults.size(); ++i)
        s.searchTexts[i] = ini.ReadString("search", std::to_string(i + 1), kSearchDefaults[i]);
    s.useTocAuto = ini.ReadBool("PFiles", "UseTOCauto", false);
    s.useToc = ini.ReadBool("PFiles", "UseTOC", false);
    return s;
}

WindowDescription DescribeWindow(const ReaderSettings &s) {
    WindowDescription w;
    w.applicationTitle = s.title;
    w.caption = s.title.empty() ? kDesignCaption : s.title;
    w.width = s.width;
    w.height = s.height;
    switch (DataFlag(s.data, DataPos::BorderStyle)) {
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
    const char style = DataFlag(s.data, DataPos::BorderStyle);
    if (style == '1' || style == '2') {
        const char state = DataFlag(s.data, DataPos::WindowState);
        w.state = state == '1'   ? StartState::Minimized
                  : state == '2' ? StartState::Maximized
                                 : StartState::Normal;
        w.centred = state != '1' && state != '2';
        // Any character but '0' adds the box, also a missing one.
        w.minimizeBox = DataFlag(s.data, DataPos::MinimizeBox) != '0';
        w.maximizeBox = DataFlag(s.data, DataPos::MaximizeBox) != '0';
        w.systemMenu = DataFlag(s.data, DataPos::SystemMenu) != '0';
    }
    return w;
}

} // namespace ebook::reader
