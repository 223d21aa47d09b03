#include "reader/core/splash_settings.h"

#include "platform/ascii.h"

namespace ebook::reader {

int SplashIntervalMs(std::string_view durationText) {
    constexpr long long kMaxSeconds = 24 * 60 * 60;
    std::string_view text = platform::TrimBlanks(durationText);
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
