#include "reader/core/splash_settings.h"

#include <gtest/gtest.h>

namespace ebook::reader {
namespace {

TEST(SplashIntervalMsTest, WholeSecondsElseTheFirstChance) {
    const std::pair<const char *, int> cases[] = {
        {"3", 3000},
        {" 12 \r\n", 12000},
        {"+2", 2000},
        {"0", 1},
        {"", 1},
        {"2x", 1},
        {"-5", 1},
        {"1.5", 1},
        {"999999999999", 24 * 60 * 60 * 1000},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(SplashIntervalMs(text), expected) << '"' << text << '"';
}

} // namespace
} // namespace ebook::reader
