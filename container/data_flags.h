#pragma once
// Reading single positions of the DATA flag string (positions and their
// defaults: container/ebook_settings_keys.h).
#include "container/ebook_settings_keys.h"

#include <string>

namespace ebook {

// The character at `pos`, or `def` when the string is too short.
char DataFlag(const std::string &data, std::size_t pos, char def = '\0');
// True when the character at `pos` exists and equals `value`.
bool DataFlagIs(const std::string &data, std::size_t pos, char value = '1');

} // namespace ebook
