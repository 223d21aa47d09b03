#include "container/compression.h"
#include "container/errors.h"
#include "container/inflate_stream.h"

#include <gtest/gtest.h>
#include <zlib.h>

namespace ebook {
namespace {

using namespace std::string_literals;

Bytes SampleText() {
    Bytes text;
    for (int i = 0; i < 3000; ++i)
        text += "<p class=\"c" + std::to_string(i % 17) + "\">paragraph " + std::to_string(i) +
                "</p>\n";
    return text;
}

// Bytes that do not compress.
Bytes Noise(int size, unsigned state) {
    Bytes noise;
    for (int i = 0; i < size; ++i) {
        state = state * 1103515245 + 12345;
        noise += static_cast<char>(state >> 16);
    }
    return noise;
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

TEST(Compression, PiecesMakeOneStreamOfTheWhole) {
    // Pieces far smaller than zlib's window: matches reach back into the
    // pieces before, and the check value covers them all.
    const Bytes noise = Noise(5000, 7);
    const struct {
        Bytes input;
        unsigned threads;
        std::size_t pieceSize;
    } cases[] = {{Bytes(), 2, 1000},      {Bytes("x"), 1, 1000},   {SampleText(), 2, 1000},
                 {SampleText(), 1, 4096}, {noise + noise, 2, 777}, {SampleText(), 0, 1 << 20}};
    for (const auto &c : cases) {
        EXPECT_EQ(DecompressBytes(CompressBytesInPieces(c.input, c.threads, c.pieceSize)), c.input)
            << c.input.size() << " in " << c.pieceSize;
    }
    EXPECT_LT(CompressBytesInPieces(SampleText(), 2, 1000).size(), SampleText().size() / 4);
}

TEST(Compression, StoredLevelCanExceedTheFirstEstimate) {
    // Incompressible data at index 0 grows a little; the buffer must follow.
    const Bytes noise = Noise(100000, 1);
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
    ErrorKind kind;
};

class Decompression : public ::testing::TestWithParam<DamageCase> {};

TEST_P(Decompression, FailsWithZlibsText) {
    try {
        DecompressBytes(GetParam().input);
        FAIL() << "no error";
    } catch (const DecompressionError &e) {
        EXPECT_EQ(e.zlibCode(), GetParam().code);
        EXPECT_STREQ(e.what(), GetParam().message);
        EXPECT_EQ(e.kind(), GetParam().kind);
    }
}

// The streaming inflater fails on the same payloads with the same error, and
// keeps failing.
TEST_P(Decompression, StreamingFailsTheSameWay) {
    InflateStream stream(GetParam().input);
    char buffer[64];
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            while (stream.Read(buffer, sizeof buffer) != 0) {
            }
            FAIL() << "no error";
        } catch (const DecompressionError &e) {
            EXPECT_EQ(e.zlibCode(), GetParam().code);
            EXPECT_STREQ(e.what(), GetParam().message);
            EXPECT_EQ(e.kind(), GetParam().kind);
        }
    }
    EXPECT_FALSE(stream.AtEnd());
}

Bytes WithBadChecksum() {
    Bytes stream = CompressBytes("checksum");
    stream.back() ^= 1;
    return stream;
}

INSTANTIATE_TEST_SUITE_P(
    Damage, Decompression,
    ::testing::Values(
        DamageCase{"empty", "", Z_BUF_ERROR, "buffer error", ErrorKind::DataEndsEarly},
        DamageCase{"not_zlib", "plain text", Z_DATA_ERROR, "data error", ErrorKind::DataDamaged},
        DamageCase{"truncated", CompressBytes(SampleText()).substr(0, 100), Z_BUF_ERROR,
                   "buffer error", ErrorKind::DataEndsEarly},
        DamageCase{"bad_checksum", WithBadChecksum(), Z_DATA_ERROR, "data error",
                   ErrorKind::DataDamaged},
        // Header asking for a preset dictionary (FDICT set, check bits valid).
        DamageCase{"needs_dictionary", "\x78\xBB\x00\x00\x00\x01\x03\x00"s, Z_NEED_DICT,
                   "need dictionary", ErrorKind::DataDamaged}),
    [](const auto &info) { return std::string(info.param.label); });

Bytes ReadAllInPieces(BytesView compressed, std::size_t piece) {
    InflateStream stream(compressed);
    Bytes out;
    Bytes buffer(piece, '\0');
    while (const std::size_t got = stream.Read(&buffer[0], piece))
        out.append(buffer, 0, got);
    EXPECT_TRUE(stream.AtEnd());
    EXPECT_EQ(stream.produced(), out.size());
    return out;
}

TEST(InflateStream, GivesTheSameBytesInPiecesOfAnySize) {
    const Bytes text = SampleText();
    const Bytes compressed = CompressBytes(text);
    for (std::size_t piece : {1u, 7u, 4096u, 1u << 20})
        EXPECT_EQ(ReadAllInPieces(compressed, piece), text) << piece;
    EXPECT_EQ(ReadAllInPieces(CompressBytes(""), 16), "");
}

TEST(InflateStream, ABombIsReadInBoundedPieces) {
    // 64 MiB of zeros from a 64 KiB payload: each Read hands out at most the
    // piece asked for, and the stream holds nothing more than zlib's window.
    const Bytes bomb = CompressBytes(Bytes(std::size_t{64} << 20, '\0'), 3);
    ASSERT_LT(bomb.size(), 100u << 10);
    InflateStream stream(bomb);
    char buffer[65536];
    std::uint64_t total = 0;
    while (const std::size_t got = stream.Read(buffer, sizeof buffer)) {
        ASSERT_LE(got, sizeof buffer);
        total += got;
    }
    EXPECT_EQ(total, std::uint64_t{64} << 20);
}

struct LimitCase {
    const char *label;
    std::size_t size;
    std::size_t limit;
    bool fits;
};

class DecompressionLimit : public ::testing::TestWithParam<LimitCase> {};

TEST_P(DecompressionLimit, RefusesPayloadsPastTheLimit) {
    const Bytes input(GetParam().size, 'x');
    const Bytes compressed = CompressBytes(input);
    if (GetParam().fits) {
        EXPECT_EQ(DecompressBytes(compressed, GetParam().limit), input);
        return;
    }
    try {
        DecompressBytes(compressed, GetParam().limit);
        FAIL() << "no error";
    } catch (const DecompressionError &e) {
        EXPECT_EQ(e.zlibCode(), kTooLargeCode);
        EXPECT_EQ(e.kind(), ErrorKind::DataTooLarge);
        EXPECT_EQ(e.what(), TooLargeMessage(GetParam().limit));
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, DecompressionLimit,
                         ::testing::Values(LimitCase{"empty_under_zero", 0, 0, true},
                                           LimitCase{"exactly_at_limit", 1000, 1000, true},
                                           LimitCase{"one_past_limit", 1001, 1000, false},
                                           LimitCase{"far_past_limit", 5u << 20, 1u << 20, false},
                                           LimitCase{"large_under_limit", 3u << 20, 4u << 20,
                                                     true}),
                         [](const auto &info) { return std::string(info.param.label); });

TEST(DecompressionLimit, MessageNamesTheLimit) {
    EXPECT_EQ(TooLargeMessage(16u << 20), "inflates to more than 16 MiB");
    EXPECT_EQ(TooLargeMessage(1000), "inflates to more than 1000 bytes");
}

} // namespace
} // namespace ebook
