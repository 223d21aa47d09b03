#pragma once
// The 34-character DATA flag string of the settings block. Readers never read
// beyond a short string: a missing position reads as its default.
#include <string>

namespace ebook {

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

// The character at `pos`, or `def` when the string is too short.
char DataFlag(const std::string &data, std::size_t pos, char def = '\0');
// True when the character at `pos` exists and equals `value`.
bool DataFlagIs(const std::string &data, std::size_t pos, char value = '1');

} // namespace ebook
