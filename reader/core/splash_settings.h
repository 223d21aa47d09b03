#pragma once
// How long the splash screen stays, from the text of its duration block.
#include <string_view>

namespace ebook::reader {

// Whole seconds as decimal text, surrounding blanks allowed, times 1000;
// 0 gives 1 millisecond. A text that is not a whole number (or is negative)
// counts as 0, so the reader still starts; huge values are capped at a day.
int SplashIntervalMs(std::string_view durationText);

} // namespace ebook::reader
