#pragma once
// Payloads and block names are 8-bit byte strings; std::string is used as the
// byte container throughout the format layer.
#include <string>
#include <string_view>

namespace ebook {
using Bytes = std::string;
using BytesView = std::string_view;
} // namespace ebook
