#include "reader/core/page_reply.h"

#include "container/block_buffer.h"
#include "container/block_name.h"
#include "container/book_end.h"
#include "container/compression.h"
#include "reader/core/content_type.h"
#include "tests/support/fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace ebook::reader {
namespace {

using test::AssembleEbook;
using test::FakeReaderProgram;

Bytes Inflated(BytesView payload) {
    return DecompressBytes(payload);
}

// What a reply hands the view, whole.
Bytes Served(const PageReply &reply) {
    return Inflated(reply.payload);
}

// The sample book of the repository, as the compiler lays it out.
struct SampleBook {
    std::vector<std::pair<std::string, Bytes>> files;
    Bytes bytes;
    // Where each file's block ends (behind its end marker and name).
    std::vector<std::size_t> ends;
    std::vector<std::size_t> starts;

    SampleBook() {
        const std::filesystem::path folder = EBOOK_SAMPLE_BOOK;
        for (const std::string &name : test::FilesBelow(folder))
            files.emplace_back(name, test::ReadFile(folder / name));
        bytes = AssembleEbook(FakeReaderProgram(), files);
        const BlockIndex index(bytes);
        for (const auto &[name, content] : files) {
            const auto found = index.Locate(name);
            const std::size_t payload = std::size_t(found->bytes.data() - bytes.data());
            starts.push_back(payload - 1 - name.size() - kStartMarker.size());
            ends.push_back(payload + found->bytes.size() + kEndMarker.size() + name.size());
        }
    }
};

// Every boundary between blocks and the bytes beside it, and 25 places
// inside each block: a few hundred cuts.
std::vector<std::size_t> Cuts(const SampleBook &book) {
    std::vector<std::size_t> cuts;
    for (std::size_t i = 0; i < book.files.size(); ++i) {
        for (const std::size_t at : {book.starts[i], book.ends[i]})
            for (const std::size_t near : {at - 1, at, at + 1})
                cuts.push_back(near);
        const std::size_t length = book.ends[i] - book.starts[i];
        for (std::size_t k = 1; k < 25; ++k)
            cuts.push_back(book.starts[i] + length * k / 25);
    }
    cuts.push_back(book.bytes.size() - 1);
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    return cuts;
}

TEST(PageReply, EveryCutOfABookIsToldAndWholePagesStillShow) {
    const SampleBook book;
    ASSERT_GE(book.files.size(), 8u);
    EXPECT_EQ(CheckBookEnd(BlockIndex(book.bytes)), BookState::Whole);
    const std::vector<std::size_t> cuts = Cuts(book);
    EXPECT_GE(cuts.size(), 200u);
    for (const std::size_t cut : cuts) {
        const Bytes cutBook = book.bytes.substr(0, cut);
        const BlockIndex index(cutBook);
        // Cut before the name of its first block has ended, an eBook is a
        // bare reader program.
        const std::size_t firstName =
            book.starts.front() + kStartMarker.size() + book.files.front().first.size() + 1;
        const BookState state = cut < firstName ? BookState::NoBook : BookState::CutShort;
        EXPECT_EQ(CheckBookEnd(index), state) << "cut at " << cut;
        for (std::size_t i = 0; i < book.files.size(); ++i) {
            const auto &[name, content] = book.files[i];
            const PageReply reply = ReplyForPage(index, name);
            if (book.ends[i] <= cut) {
                ASSERT_EQ(reply.outcome, PageOutcome::Page) << name << " cut at " << cut;
                EXPECT_EQ(Served(reply), content) << name << " cut at " << cut;
            } else {
                EXPECT_TRUE(reply.outcome == PageOutcome::Missing ||
                            reply.outcome == PageOutcome::Damaged)
                    << name << " cut at " << cut;
            }
        }
    }
}

TEST(PageReply, OverwrittenBytesInsideABlockNameThatPage) {
    const SampleBook book;
    for (std::size_t i = 0; i < book.files.size(); ++i) {
        Bytes damaged = book.bytes;
        const std::size_t middle = (book.starts[i] + book.ends[i]) / 2;
        for (std::size_t at = middle; at < middle + 8; ++at)
            damaged[at] = static_cast<char>(damaged[at] ^ 0x5A);
        const BlockIndex index(damaged);
        EXPECT_EQ(CheckBookEnd(index), BookState::Whole);
        const PageReply reply = ReplyForPage(index, book.files[i].first);
        EXPECT_EQ(reply.outcome, PageOutcome::Damaged) << book.files[i].first;
        EXPECT_TRUE(reply.damage.has_value()) << book.files[i].first;
        // The other pages are untouched.
        const std::size_t other = (i + 1) % book.files.size();
        EXPECT_EQ(ReplyForPage(index, book.files[other].first).outcome, PageOutcome::Page);
    }
}

// An overwritten marker, name or separator hides a whole block from the
// index; the blocks around it no longer join up, so the book is told as
// damaged, and every other page still shows.
TEST(PageReply, AnOverwrittenBlockHeadIsToldAndTheOtherPagesStillShow) {
    const SampleBook book;
    const std::size_t middle = book.files.size() / 2;
    const std::size_t nameLength = book.files[middle].first.size();
    const struct {
        const char *what;
        std::size_t block;
        std::size_t offset; // from the block's start marker
    } rows[] = {
        {"first block's marker", 0, 0},
        {"first block's name", 0, kStartMarker.size()},
        {"middle block's marker", middle, 2},
        {"middle block's name", middle, kStartMarker.size() + nameLength - 1},
        {"middle block's separator", middle, kStartMarker.size() + nameLength},
    };
    for (const auto &row : rows) {
        Bytes damaged = book.bytes;
        damaged[book.starts[row.block] + row.offset] ^= 0x21;
        const BlockIndex index(damaged);
        EXPECT_EQ(CheckBookEnd(index), BookState::Damaged) << row.what;
        for (std::size_t i = 0; i < book.files.size(); ++i) {
            if (i == row.block)
                continue;
            const auto &[name, content] = book.files[i];
            const PageReply reply = ReplyForPage(index, name);
            ASSERT_EQ(reply.outcome, PageOutcome::Page) << name << ", " << row.what;
            EXPECT_EQ(Served(reply), content) << name << ", " << row.what;
        }
    }
}

TEST(PageReply, AStartMarkerInsideAPayloadIsNoBlock) {
    Bytes image = FakeReaderProgram();
    AppendBlock(image, "A.HTM", CompressBytes("<p>a</p>"));
    // Raw payloads may hold any bytes: here a whole false block head, and
    // one whose name runs on to the next block's separator.
    AppendBlock(image, "B.BIN", Bytes("x#1!#A.HTM\xB6y#1!#Cz", 18));
    AppendBlock(image, "C.HTM", CompressBytes("<p>c</p>"));
    image += BookEndBlock(image.size());
    EXPECT_EQ(CheckBookEnd(BlockIndex(image)), BookState::Whole);
}

TEST(PageReply, ABookWithoutBlocksIsNoBookAndAnEndOutOfPlaceIsACut) {
    EXPECT_EQ(CheckBookEnd(BlockIndex(FakeReaderProgram())), BookState::NoBook);
    // Machine code compares with the marker, and a separator byte follows
    // some way on: a real program is full of such chance starts.
    const Bytes code("\x48\x8d\x3d#1!#\x0f\x84\x00\x00\x90\xb6\xc3", 14);
    const Bytes program = FakeReaderProgram() + code + code;
    ASSERT_GE(BlockIndex(program).starts().size(), 3u);
    EXPECT_EQ(CheckBookEnd(BlockIndex(program)), BookState::NoBook);
    Bytes book = program;
    AppendBlock(book, "A.HTM", CompressBytes("<p>a</p>"));
    EXPECT_EQ(CheckBookEnd(BlockIndex(book)), BookState::CutShort);
    EXPECT_EQ(CheckBookEnd(BlockIndex(book + BookEndBlock(book.size()))), BookState::Whole);
    Bytes noEnd = FakeReaderProgram();
    AppendBlock(noEnd, "A.HTM", CompressBytes("<p>a</p>"));
    EXPECT_EQ(CheckBookEnd(BlockIndex(noEnd)), BookState::CutShort);
    // An end block that says more bytes came before it than did: a piece
    // was lost from the middle.
    Bytes shifted = noEnd + BookEndBlock(noEnd.size() + 100);
    EXPECT_EQ(CheckBookEnd(BlockIndex(shifted)), BookState::CutShort);
    EXPECT_EQ(CheckBookEnd(BlockIndex(noEnd + BookEndBlock(noEnd.size()))), BookState::Whole);
}

TEST(PageReply, DocumentsPastTheCapAreRefusedAndMediaStreamWithoutOne) {
    const Bytes big(4096, 'x');
    const Bytes image = AssembleEbook(FakeReaderProgram(), {{"big.htm", "<p>" + big},
                                                            {"big.css", big},
                                                            {"big.svg", "<svg>" + big},
                                                            {"big.png", big},
                                                            {"small.htm", "<p>ok</p>"}});
    const BlockIndex index(image);
    for (const char *name : {"big.htm", "big.css", "big.svg"}) {
        const PageReply reply = ReplyForPage(index, name, 4000);
        EXPECT_EQ(reply.outcome, PageOutcome::TooLarge) << name;
        EXPECT_TRUE(reply.payload.empty()) << name;
    }
    const PageReply picture = ReplyForPage(index, "big.png", 4000);
    EXPECT_EQ(picture.outcome, PageOutcome::Page);
    EXPECT_EQ(Served(picture), big);
    const PageReply small = ReplyForPage(index, "SMALL.HTM", 4000);
    EXPECT_EQ(small.outcome, PageOutcome::Page);
    EXPECT_EQ(Served(small), "<p>ok</p>");
    EXPECT_EQ(small.type, "text/html");
    EXPECT_EQ(ReplyForPage(index, "none.htm").outcome, PageOutcome::Missing);
}

struct CharsetRow {
    const char *what;
    const char *type;
    std::string text;
    const char *parameter;
};

class Charset : public ::testing::TestWithParam<CharsetRow> {};

TEST_P(Charset, NamedWhereTheEngineWouldReadItWrong) {
    const CharsetRow &row = GetParam();
    EXPECT_EQ(CharsetParameter(row.type, row.text, true), row.parameter);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, Charset,
    ::testing::Values(
        CharsetRow{"gbk_declared_reads_as_gb18030", "text/html",
                   "<meta charset='gbk'><p>\x81\x30\x84\x36</p>", "; charset=gb18030"},
        CharsetRow{"gb2312_declared_reads_as_gb18030", "text/html",
                   "<meta http-equiv='Content-Type' content='text/html; charset=gb2312'>",
                   "; charset=gb18030"},
        CharsetRow{"gb18030_declared_stays", "text/html", "<meta charset='gb18030'>", ""},
        CharsetRow{"undeclared_utf8_is_named", "text/html", "<p>\xe4\xb8\xad</p>",
                   "; charset=utf-8"},
        CharsetRow{"ascii_is_left_to_the_engine", "text/html", "<p>plain</p>", ""},
        CharsetRow{"declared_utf8_stays", "text/html", "<meta charset='utf-8'><p>\xe4\xb8\xad", ""},
        CharsetRow{"pictures_have_none", "image/png", "\xe4\xb8\xad", ""}),
    [](const ::testing::TestParamInfo<CharsetRow> &info) { return std::string(info.param.what); });

struct LocalFileRow {
    const char *what;
    const char *name;
    std::string head;
    bool misread;
};

class LocalFile : public ::testing::TestWithParam<LocalFileRow> {};

// Folder mode leaves to the engine only the files it types and decodes as
// memory mode serves them; the start of a file is read for a page only.
TEST_P(LocalFile, TheEngineReadsOnlyWhatItReadsRight) {
    const LocalFileRow &row = GetParam();
    bool read = false;
    EXPECT_EQ(EngineMisreadsLocalFile(row.name,
                                      [&] {
                                          read = true;
                                          return row.head;
                                      }),
              row.misread);
    EXPECT_EQ(read, ContentTypeOf(row.name) == "text/html");
}

INSTANTIATE_TEST_SUITE_P(
    Files, LocalFile,
    ::testing::Values(LocalFileRow{"server_page", "DOCS/PAGE.PHP", "<html><body>x", true},
                      LocalFileRow{"no_extension", "README", "Read me", true},
                      LocalFileRow{"unknown_extension", "DATA.XYZ", "x", true},
                      LocalFileRow{"gbk_page", "GBK.HTM", "<meta charset='gbk'>", true},
                      LocalFileRow{"gb2312_page", "A.SHTML", "<meta charset=\"gb2312\">", true},
                      LocalFileRow{"gb18030_page", "A.HTM", "<meta charset='gb18030'>", false},
                      LocalFileRow{"utf8_page", "A.HTML", "<p>\xe4\xb8\xad</p>", false},
                      LocalFileRow{"picture", "A.PNG", "", false},
                      LocalFileRow{"archive", "A.ZIP", "", false}),
    [](const ::testing::TestParamInfo<LocalFileRow> &info) {
        return std::string(info.param.what);
    });

} // namespace
} // namespace ebook::reader
