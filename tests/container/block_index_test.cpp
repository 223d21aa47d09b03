#include "container/block_index.h"
#include "container/block_name.h"
#include "container/block_caps.h"
#include "container/compression.h"
#include "container/errors.h"

#include <gtest/gtest.h>

#include <random>

namespace ebook {
namespace {

// Names that share prefixes, differ only in case or sit next to the separator
// byte, in an image full of chance markers: every lookup must give exactly
// the linear scan's answer.
TEST(BlockIndex, AnswersEqualTheLinearScan) {
    const std::vector<Bytes> names = {"a.htm",
                                      "A.HTML",
                                      "a.ht",
                                      "b1.qvoc",
                                      "B10.QVOC",
                                      "dir/a.htm",
                                      "DIR/A.HTM",
                                      "\xE7\x9B\xAE\xE5\xBD\x95/\xC3\xB6.htm",
                                      "\xD0\xB6.htm",
                                      "\xFF.htm",
                                      "\xFF"
                                      "6.htm",
                                      "#1!#.htm",
                                      "x!2!#y.htm",
                                      Bytes(5000, 'L')};
    std::mt19937 random(7);
    Bytes image = "ELF ... #1!# ... code";
    for (int round = 0; round < 3; ++round) {
        for (const Bytes &name : names) {
            Bytes payload;
            for (int i = 0; i < 64; ++i)
                payload += static_cast<char>(random());
            if (random() % 3 == 0)
                payload += "#1!#" + names[random() % names.size()]; // chance marker, no separator
            if (random() % 3 == 0)
                payload += "#1!#" + StoredName(names[random() % names.size()]) + "\xB6";
            if (random() % 5 == 0)
                image += "#1!#" + StoredName(name) + "\xB6" + "no end marker";
            else
                AppendBlock(image, name, payload);
        }
    }
    image += "#1!#TAIL.HTM"; // marker without separator at the very end

    const BlockIndex index(image);
    std::vector<Bytes> queries = names;
    for (const char *extra : {"TAIL.HTM", "none", "", "A.HTM\xB6", "6.htm", "\xFF"})
        queries.push_back(extra);
    for (const Bytes &query : queries) {
        const auto linear = LocateBlock(image, query);
        const auto indexed = index.Locate(query);
        ASSERT_EQ(indexed.has_value(), linear.has_value()) << query;
        if (!linear)
            continue;
        EXPECT_EQ(indexed->complete, linear->complete) << query;
        EXPECT_EQ(indexed->bytes.data(), linear->bytes.data()) << query;
        EXPECT_EQ(indexed->bytes.size(), linear->bytes.size()) << query;
    }
}

TEST(BlockIndex, EntriesHoldTheFirstBlockOfEachNameInImageOrder) {
    Bytes image = "reader";
    AppendBlock(image, "b.htm", "1");
    AppendBlock(image, "a.htm", "2");
    AppendBlock(image, "B.HTM", "3");
    const BlockIndex index(image);
    ASSERT_EQ(index.entries().size(), 2u);
    EXPECT_EQ(index.entries()[0].storedName, "B.HTM");
    EXPECT_EQ(index.PayloadOf(index.entries()[0]), "1");
    EXPECT_EQ(index.entries()[1].storedName, "A.HTM");
}

TEST(BlockIndex, GetDecompressesAndReportsDamage) {
    Bytes image;
    AppendBlock(image, "bad", "not zlib");
    const BlockIndex index(image);
    EXPECT_EQ(index.Get("missing"), "");
    try {
        index.Get("BAD");
        FAIL() << "no error";
    } catch (const DecompressionError &e) {
        EXPECT_STREQ(e.what(), "data error");
    }
}

TEST(BlockIndex, RunsOfMarkersWithoutSeparatorAreHarmless) {
    Bytes image;
    for (int i = 0; i < 100000; ++i)
        image += "#1!#";
    const BlockIndex index(image);
    EXPECT_TRUE(index.entries().empty());
    EXPECT_FALSE(index.Locate("#1!#").has_value());
}

// The eBook's own data blocks are read with a cap that no real book reaches:
// a bomb (here 17 MiB of zeros in 17 KiB) is refused, not inflated whole.
TEST(BlockIndex, DataBlocksPastTheirCapAreRefused) {
    Bytes image = "reader #1!# code";
    AppendBlock(image, "XSE1.QVOC", CompressBytes(Bytes((std::size_t{16} << 20) + 1, '\0'), 3));
    AppendBlock(image, "XSEI.QVOC", CompressBytes("3"));
    AppendBlock(image, "B1.QVOC", CompressBytes(Bytes(std::size_t{20} << 20, 'B')));
    AppendBlock(image, "PAGE.HTM", CompressBytes(Bytes(std::size_t{20} << 20, '\0')));
    const BlockIndex index(image);
    try {
        index.GetData("xse1.qvoc");
        FAIL() << "no error";
    } catch (const DecompressionError &e) {
        EXPECT_EQ(e.zlibCode(), kTooLargeCode);
        EXPECT_STREQ(e.what(), "inflates to more than 16 MiB");
    }
    EXPECT_EQ(index.GetData("XSEI.QVOC"), "3");
    EXPECT_EQ(index.GetData("B1.QVOC").size(), std::size_t{20} << 20); // pictures: 64 MiB
    EXPECT_EQ(index.GetData("MISSING.QVOC"), "");
    EXPECT_EQ(caps::DataBlockCap("xtoc.qvoc"), caps::kToc);
    EXPECT_EQ(caps::DataBlockCap("B10.QVOC"), caps::kPicture);
    EXPECT_EQ(caps::DataBlockCap("XSE0.QVOC"), caps::kPicture);
}

} // namespace
} // namespace ebook
