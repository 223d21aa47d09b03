#include "reader/core/splash_settings.h"

namespace ebook::reader {

int SplashIntervalMs(std::string_view text) {
    constexpr long long kMaxSeconds = 24 * 60 * 60;
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ')
        text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ')
        text.remove_suffix(1);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    long long seconds = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return 1;
        seconds = seconds * 10 + (c - '0');
        if (seconds > kMaxSeconds)
            seconds = kMaxSeconds;
    }
    return seconds == 0 ? 1 : int(seconds * 1000);
}

} // namespace ebook::reader
