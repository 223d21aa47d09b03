#include "container/compression.h"
#include "container/errors.h"

#include <gtest/gtest.h>
#include <zlib.h>

namespace ebook {
namespace {

using namespace std::string_literals;

Bytes SampleText() {
    Bytes text;
    for (int i = 0; i < 3000; ++i)
        text += "<p class=\"c" + std::to_string(i % 17) + "\">paragraph " + std::to_string(i) + "</p>\n";
    return text;
}

TEST(Compression, EmptyInputGivesTheEightByteStream) {
    const Bytes stream = CompressBytes("");
    EXPECT_EQ(stream, "\x78\x9C\x03\x00\x00\x00\x00\x01"s);
    EXPECT_EQ(DecompressBytes(stream), "");
}

TEST(Compression, DefaultIndexIsByteIdenticalToZlibDefaultLevel) {
    const Bytes text = SampleText();
    uLongf size = compressBound(text.size());
    Bytes expected(size, '\0');
    ASSERT_EQ(compress2(reinterpret_cast<Bytef *>(&expected[0]), &size,
                        reinterpret_cast<const Bytef *>(text.data()), text.size(),
                        Z_DEFAULT_COMPRESSION),
              Z_OK);
    expected.resize(size);
    EXPECT_EQ(CompressBytes(text), expected);
}

class CompressionLevel : public ::testing::TestWithParam<int> {};

TEST_P(CompressionLevel, RoundTrips) {
    for (const Bytes &input : {Bytes(), Bytes("x"), SampleText(), Bytes(70000, '\0')})
        EXPECT_EQ(DecompressBytes(CompressBytes(input, GetParam())), input);
}

INSTANTIATE_TEST_SUITE_P(Indexes, CompressionLevel, ::testing::Values(0, 1, 2, 3));

TEST(Compression, StoredLevelCanExceedTheFirstEstimate) {
    // Incompressible data at index 0 grows a little; the buffer must follow.
    Bytes noise;
    unsigned state = 1;
    for (int i = 0; i < 100000; ++i) {
        state = state * 1103515245 + 12345;
        noise += static_cast<char>(state >> 16);
    }
    EXPECT_EQ(DecompressBytes(CompressBytes(noise, 0)), noise);
}

TEST(Compression, BadLevelIndexIsACompressionError) {
    try {
        CompressBytes("x", 4);
        FAIL() << "no error";
    } catch (const CompressionError &e) {
        EXPECT_EQ(e.zlibCode(), Z_STREAM_ERROR);
        EXPECT_STREQ(e.what(), "stream error");
    }
}

struct DamageCase {
    const char *label;
    Bytes input;
    int code;
    const char *message;
};

class Decompression : public ::testing::TestWithParam<DamageCase> {};

TEST_P(Decompression, FailsWithZlibsText) {
    try {
        DecompressBytes(GetParam().input);
        FAIL() << "no error";
    } catch (const DecompressionError &e) {
        EXPECT_EQ(e.zlibCode(), GetParam().code);
        EXPECT_STREQ(e.what(), GetParam().message);
    }
}

Bytes WithBadChecksum() {
    Bytes stream = CompressBytes("checksum");
    stream.back() ^= 1;
    return stream;
}

INSTANTIATE_TEST_SUITE_P(
    Damage, Decompression,
    ::testing::Values(
        DamageCase{"empty", "", Z_BUF_ERROR, "buffer error"},
        DamageCase{"not_zlib", "plain text", Z_DATA_ERROR, "data error"},
        DamageCase{"truncated", CompressBytes(SampleText()).substr(0, 100), Z_BUF_ERROR,
                   "buffer error"},
        DamageCase{"bad_checksum", WithBadChecksum(), Z_DATA_ERROR, "data error"},
        // Header asking for a preset dictionary (FDICT set, check bits valid).
        DamageCase{"needs_dictionary", "\x78\xBB\x00\x00\x00\x01\x03\x00"s, Z_NEED_DICT,
                   "need dictionary"}),
    [](const auto &info) { return std::string(info.param.label); });

} // namespace
} // namespace ebook
