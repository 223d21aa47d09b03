#pragma once
// The eBook's settings block (XSE1.QVOC): every key with its section, the
// reader's default and its meaning, and every position of the DATA flag
// string. The compiler writes by these tables; both readers and the
// compiler's preview read by them. Names, key order and positions are what
// stored eBooks hold: rows are never renamed, reordered or moved.
#include "container/settings_text.h"

#include <cstddef>
#include <string>

namespace ebook {

// The keys in the order the compiler writes them, then the reader's own.
enum class EbookKey {
    Data,
    Home,
    UseTocAuto,
    UseToc,
    AutoplayInterval,
    StartMessage,
    CloseMessage,
    SplashTime,
    Width,
    Height,
    Bookmark,
    Title,
    Enumber,
    Author,
    Email,
    Web,
    About,
    LogoUrl,
    BgColor,
    TxColor,
    ButtonHeight,
    ButtonWidth,
    ButtonCaption, // BL1..BL10: one key per toolbar button
    SearchPageLabel,
    SearchPageButton,
    SearchAllLabel,
    SearchResultsLabel,
    SearchCloseHint,
};

// How a value travels: one line; a text that may hold line breaks (key,
// key.2, key.3 ...); a decimal integer; "1" or "0".
enum class KeyKind { Line, Lines, Integer, Flag };

struct EbookKeyRow {
    EbookKey id;
    const char *section;
    const char *key; // ButtonCaption: the stem, followed by the button number
    KeyKind kind;
    bool compilerWrites;       // false: read by the readers only
    const char *readerDefault; // what a reader takes when the key is missing
    const char *meaning;
};

inline constexpr EbookKeyRow kEbookKeys[] = {
    {EbookKey::Data, "cSettings", "DATA", KeyKind::Line, true, "",
     "the DATA flag string: every yes/no and one-of-several choice (kDataPositions)"},
    {EbookKey::Home, "cSettings", "home", KeyKind::Line, true, "",
     "the home page, a relative page path"},
    {EbookKey::UseTocAuto, "PFiles", "UseTOCauto", KeyKind::Flag, true, "0",
     "show the table-of-contents pane at start"},
    {EbookKey::UseToc, "PFiles", "UseTOC", KeyKind::Flag, true, "0",
     "the eBook has a table of contents"},
    {EbookKey::AutoplayInterval, "cNav", "interval", KeyKind::Integer, true, "0",
     "seconds between pages when autoplay is on; no reader reads it"},
    {EbookKey::StartMessage, "cEve", "start", KeyKind::Lines, true, "",
     "message shown once at start"},
    {EbookKey::CloseMessage, "cEve", "close", KeyKind::Lines, true, "", "message shown at close"},
    {EbookKey::SplashTime, "cEve", "splashtime", KeyKind::Integer, true, "0",
     "splash seconds; readers take them from the block XSEI.QVOC instead"},
    {EbookKey::Width, "cEve", "width", KeyKind::Integer, true, "640", "window width in pixels"},
    {EbookKey::Height, "cEve", "height", KeyKind::Integer, true, "480", "window height in pixels"},
    {EbookKey::Bookmark, "cEve", "bookmark", KeyKind::Flag, true, "0",
     "open the last page seen instead of the home page"},
    {EbookKey::Title, "cInfo", "title", KeyKind::Line, true, "QUIRVO eBook",
     "the eBook's title; readers trim it"},
    {EbookKey::Enumber, "cInfo", "enumber", KeyKind::Line, true, "",
     "the eBook's reference number"},
    {EbookKey::Author, "cInfo", "author", KeyKind::Line, true, "", "the author"},
    {EbookKey::Email, "cInfo", "email", KeyKind::Line, true, "", "the author's mail address"},
    {EbookKey::Web, "cInfo", "web", KeyKind::Line, true, "", "the author's web address"},
    {EbookKey::About, "cInfo", "about", KeyKind::Lines, true, "",
     "further information for the about box"},
    {EbookKey::LogoUrl, "cTool", "logoURL", KeyKind::Line, true, "",
     "address opened when the toolbar logo is clicked"},
    {EbookKey::BgColor, "cTool", "bgColor", KeyKind::Line, true, "",
     "toolbar background colour; empty leaves it unchanged"},
    {EbookKey::TxColor, "cTool", "txColor", KeyKind::Line, true, "",
     "button caption colour; empty leaves it unchanged"},
    {EbookKey::ButtonHeight, "cTool", "buttonheight", KeyKind::Integer, true, "45",
     "toolbar button height in pixels"},
    {EbookKey::ButtonWidth, "cTool", "buttonwidth", KeyKind::Integer, true, "48",
     "toolbar button width in pixels"},
    {EbookKey::ButtonCaption, "cTool", "BL", KeyKind::Line, true, "",
     "caption of toolbar button n, written for shown buttons"},
    {EbookKey::SearchPageLabel, "search", "1", KeyKind::Line, false,
     "搜索当前页面:", "label above the current-page search field"},
    {EbookKey::SearchPageButton, "search", "2", KeyKind::Line, false, "搜索这个页面",
     "caption of the current-page search button"},
    {EbookKey::SearchAllLabel, "search", "3", KeyKind::Line, false,
     "搜索所有页面:", "label above the all-pages search field"},
    {EbookKey::SearchResultsLabel, "search", "4", KeyKind::Line, false,
     "搜索结果:", "label above the result list"},
    {EbookKey::SearchCloseHint, "search", "5", KeyKind::Line, false, "关闭",
     "hint of the search pane's close button"},
};

constexpr const EbookKeyRow &KeyRow(EbookKey id) {
    return kEbookKeys[static_cast<std::size_t>(id)];
}

// The key's name; `button` (1..10) only for ButtonCaption.
std::string KeyName(EbookKey id, int button = 0);

// Writes a value by its key's kind: a Lines text keeps all its lines, any
// other value its first line. Integers and flags come as their text.
void WriteKey(SettingsText &ini, EbookKey id, const std::string &value, int button = 0);
// A text key (Line or Lines), the table's default when it is missing.
std::string ReadKeyText(const SettingsText &ini, EbookKey id, int button = 0);
// An Integer key, the table's default when it is missing or not a number.
long long ReadKeyInteger(const SettingsText &ini, EbookKey id);
long long KeyDefaultInteger(EbookKey id);
// A Flag key, the table's default when it is missing or not a number.
bool ReadKeyFlag(const SettingsText &ini, EbookKey id);

// The DATA flag string: 34 digits, positions from 0. Readers never read
// beyond a short string: a missing position reads as its default.
constexpr std::size_t kDataLength = 34;

namespace DataPos {
constexpr std::size_t FirstButton = 0; // 0..9: toolbar buttons 1..10
constexpr std::size_t StartMessage = 13;
constexpr std::size_t CloseMessage = 14;
constexpr std::size_t Logo = 15; // '0' built-in, '1' custom, '2' none
constexpr std::size_t LogoStretch = 16;
constexpr std::size_t FolderMode = 17;
constexpr std::size_t HideToolbar = 18;
constexpr std::size_t NavOrder = 19; // '1' TOC order, '0' history
constexpr std::size_t Autoplay = 26;
constexpr std::size_t BorderStyle = 28;
constexpr std::size_t WindowState = 29;
constexpr std::size_t MinimizeBox = 30;
constexpr std::size_t MaximizeBox = 31;
constexpr std::size_t SystemMenu = 32;
constexpr std::size_t ToolbarPosition = 33; // '0' top, '1' bottom
} // namespace DataPos

struct DataPositionRow {
    std::size_t first;
    std::size_t count;
    char fixed;         // the digit always written; '\0' where the project decides
    char readerDefault; // what a reader takes where the string is too short
    const char *meaning;
};

inline constexpr DataPositionRow kDataPositions[] = {
    {DataPos::FirstButton, 10, '\0', '0',
     "buttons 1..10 shown: back, forward, reload, home, stop, search, print, about, exit, "
     "table of contents"},
    {10, 1, '0', '0', "reserved"},
    {11, 1, '0', '0', "fixed"},
    {12, 1, '1', '1', "fixed"},
    {DataPos::StartMessage, 1, '\0', '0', "start message on; readers show any start text"},
    {DataPos::CloseMessage, 1, '\0', '0', "close message on; readers show any close text"},
    {DataPos::Logo, 1, '\0', '0', "toolbar logo: '0' built-in, '1' custom (LOGO.QVOC), '2' none"},
    {DataPos::LogoStretch, 1, '\0', '0', "stretch the custom logo"},
    {DataPos::FolderMode, 1, '\0', '0', "'1' folder mode, '0' memory mode"},
    {DataPos::HideToolbar, 1, '\0', '0', "hide the toolbar"},
    {DataPos::NavOrder, 1, '\0', '0',
     "back and forward follow '1' the table of contents, '0' the history"},
    {20, 6, '0', '0', "reserved"},
    {DataPos::Autoplay, 1, '\0', '0',
     "autoplay (table-of-contents order only); no reader reads it"},
    {27, 1, '0', '0', "reserved"},
    {DataPos::BorderStyle, 1, '\0', '2',
     "border: '0' none, '1' single, '2' sizeable, '3' tool window, '4' sizeable tool window"},
    {DataPos::WindowState, 1, '\0', '0', "at start: '0' normal, '1' minimized, '2' maximized"},
    {DataPos::MinimizeBox, 1, '\0', '1', "minimize box; any digit but '0' adds it"},
    {DataPos::MaximizeBox, 1, '\0', '1', "maximize box; any digit but '0' adds it"},
    {DataPos::SystemMenu, 1, '\0', '1', "system menu with close box; any digit but '0' adds it"},
    {DataPos::ToolbarPosition, 1, '\0', '0', "toolbar '0' at the top, '1' at the bottom"},
};

// A DATA string with the fixed digits in place and the readers' defaults at
// the positions the project decides; the compiler sets those.
std::string DataTemplate();
// The digit at `pos`, or the position's default when the string is too short.
char DataDigit(const std::string &data, std::size_t pos);

} // namespace ebook
