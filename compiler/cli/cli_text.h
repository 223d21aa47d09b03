#pragma once
// ebook-compile's language: the build's own texts (status lines, refusals)
// are Chinese in the logic layer, as the window shows them; on the terminal
// they are given in English unless the user's language is Chinese, so a
// run never mixes the two.
#include <string>

namespace ebook::cli {

// The first of LC_ALL, LC_MESSAGES and LANG that is set names a Chinese
// language ("zh_CN.UTF-8", "zh_TW", ...).
bool ChineseLocale();

// `text` in the terminal's language: its English form when it is one of the
// build's known texts and the locale is not Chinese, else as it is.
std::string CliText(const std::string &text);
// The same, for a given choice of language.
std::string CliText(const std::string &text, bool chinese);

} // namespace ebook::cli
