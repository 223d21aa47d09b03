// Program icon of a built eBook: .ico reading and writing, the PE resource
// patch against real 32-bit programs made by mingw-w64 (tests/data/pe-icon),
// and the Linux form (an ICON.QVOC block).
#include "compiler/core/ebook_icon.h"
#include "compiler/core/icon_file.h"
#include "compiler/core/res_tree.h"
#include "container/block_buffer.h"
#include "container/compression.h"
#include "container/ebook_layout.h"
#include "tests/support/fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>

namespace ebook::compiler {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::TempFolder;
using test::WriteFile;

// Fixture folder; the assertion in SetUp points to make-fixtures.sh in this folder when
// reader-icon.exe is missing.
const fs::path kData = fs::path(EBOOK_TEST_DATA) / "pe-icon";
// Size of one 32×32 8-bit icon image: a 40-byte bitmap header, a 256-entry palette of 4 bytes
// (1024), one byte per pixel (1024), and a 1-bit mask of 32 rows padded to 4 bytes (128), so 40 +
// 1024 + 1024 + 128 = 2216.
constexpr std::size_t kImageSize = 2216;

// Reads a little-endian 32-bit value at bytes at..at+3, starting from the most significant byte
// and shifting it up. For example, bytes 28 00 00 00 give 40.
std::uint32_t U32(const Bytes &b, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = v << 8 | static_cast<std::uint8_t>(b[at + static_cast<std::size_t>(i)]);
    return v;
}
// Writes v little-endian into bytes at..at+3, the inverse of U32; the bytes must already exist.
void PutU32(Bytes &b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Offset of the resource entry of a PE32 program's data directory.
std::size_t ResourceDirectoryEntry(const Bytes &exe) {
    // Offset 60 holds the PE header's file offset. Adding 24 skips the 4-byte signature and the
    // 20-byte COFF header, 96 skips the PE32 optional header fields, and 16 skips the 8-byte
    // export and import entries. The result points at the resource entry's address, followed by
    // its size.
    return U32(exe, 60) + 24 + 96 + 16;
}

// Builds a row-major w×h 32-bit picture of a disc of radius w/2 around (w/2, h/2). Pixels outside
// the disc are 0 and marked transparent; pixels inside are colour(x, y) with full alpha. For
// 32×32, corner (0,0) gives 256 + 256 > 256, so it is clear.
IconImage Image(int w, int h, const std::function<std::uint32_t(int, int)> &colour) {
    IconImage image;
    image.width = w;
    image.height = h;
    image.bitCount = 32;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool clear =
                (x - w / 2) * (x - w / 2) + (y - h / 2) * (y - h / 2) > (w / 2) * (w / 2);
            // The alpha byte is set here, so colour only has to supply the low 24 bits.
            image.pixels.push_back(clear ? 0 : 0xFF000000u | colour(x, y));
            image.transparent.push_back(clear);
        }
    return image;
}

// A true-colour picture with far more than 256 colours.
IconImage Gradient(int size) {
    // Red rises with x, green with y and blue with x + y, each scaled to 0..255. For size 32, x =
    // 31 gives 31*255/31 = 255. Size must be above 1, or the divisors are zero.
    return Image(size, size, [size](int x, int y) {
        return static_cast<std::uint32_t>(x * 255 / (size - 1)) << 16 |
               static_cast<std::uint32_t>(y * 255 / (size - 1)) << 8 |
               static_cast<std::uint32_t>((x + y) * 255 / (2 * size - 2));
    });
}

// An .ico holding several images (each given as a one-image .ico).
Bytes JoinIcons(const std::vector<Bytes> &icons) {
    // Icon header: reserved 0, type 1, then the image count as a little-endian 16-bit value, of
    // which only the low byte is taken from icons.size().
    Bytes dir("\0\0\1\0", 4);
    dir += static_cast<char>(icons.size());
    dir += '\0';
    Bytes images;
    // Images follow the 6-byte header and one 16-byte directory entry per icon. With two icons the
    // first image starts at 38.
    std::size_t offset = 6 + 16 * icons.size();
    for (const Bytes &ico : icons) {
        // Each input is a one-image .ico: its entry is bytes 6..21 and its image starts at 22. The
        // entry's image-offset field at byte 12 is rewritten for its place in the joined file.
        Bytes entry = ico.substr(6, 16);
        const Bytes image = ico.substr(22);
        PutU32(entry, 12, static_cast<std::uint32_t>(offset));
        dir += entry;
        images += image;
        offset += image.size();
    }
    return dir + images;
}

// SetUp loads the real program and finds where its built-in 32-pixel icon image lies by searching
// for icon32.ico's image bytes. It then appends a compressed INDEX.HTM block and writes the result
// as book.exe in a temporary folder.
class ProgramIcon : public ::testing::Test {
  protected:
    void SetUp() override {
        original = ReadFile(kData / "reader-icon.exe");
        ASSERT_FALSE(original.empty())
            << "fixture missing: run tests/data/pe-icon/make-fixtures.sh";
        // Dropping the 22 bytes of header and single entry leaves the bare image as stored in the
        // resource.
        const Bytes builtIn = ReadFile(kData / "icon32.ico").substr(22);
        ASSERT_EQ(builtIn.size(), kImageSize);
        // File offset of the icon resource data; the patch tests require every byte outside
        // [iconAt, iconAt + kImageSize) to stay as it was.
        iconAt = original.find(builtIn);
        ASSERT_NE(iconAt, Bytes::npos);
        // An eBook: the program with blocks behind it.
        ebookBytes = original + EncodeBlock("INDEX.HTM", CompressBytes("<p>page</p>"));
        WriteFile(exe(), ebookBytes);
    }
    fs::path exe() const { return temp / "book.exe"; }
    fs::path WriteIcon(const std::string &name, const Bytes &ico) const {
        WriteFile(temp / name, ico);
        return temp / name;
    }

    TempFolder temp;
    Bytes original;
    Bytes ebookBytes;
    std::size_t iconAt = 0;
};

// A 32-bit gradient with many colours must be reduced to the 8-bit, 2216-byte form of the built-in
// icon. The new form has to fit exactly in the existing resource slot, because the file is patched
// without moving anything.
TEST_F(ProgramIcon, TrueColourIconIsConvertedToTheSameSizeImageAndPatchedInPlace) {
    const IconImage picture = Gradient(32);
    const fs::path ico = WriteIcon("new.ico", EncodeIconFile(picture, 4));

    ASSERT_TRUE(ReplaceEbookIcon(exe(), ico));

    const Bytes patched = ReadFile(exe());
    // An unchanged size shows that nothing was inserted or removed.
    ASSERT_EQ(patched.size(), ebookBytes.size());
    EXPECT_EQ(patched.substr(0, iconAt), ebookBytes.substr(0, iconAt));
    EXPECT_EQ(patched.substr(iconAt + kImageSize), ebookBytes.substr(iconAt + kImageSize))
        << "blocks behind kept";
    const Bytes image = patched.substr(iconAt, kImageSize);
    EXPECT_NE(image, original.substr(iconAt, kImageSize));
    // Bitmap header fields: size 40 at offset 0; height at 8, which counts the colour rows plus
    // the mask rows; bit count at 14.
    EXPECT_EQ(U32(image, 0), 40u);
    EXPECT_EQ(U32(image, 8), 64u) << "height doubled";
    EXPECT_EQ(image[14], 8) << "256 colours";

    // Read back, the picture is close to the original with a mask intact.
    const Bytes wrapped =
        EncodeIconFile(Image(32, 32, [](int, int) { return 0u; }), 2).substr(0, 22) + image;
    const IconImage back = ReadIconImage(wrapped, "patched");
    double error = 0;
    // Transparency must match pixel for pixel. Colour error is the sum of absolute differences of
    // the low three bytes, and alpha is ignored.
    for (std::size_t i = 0; i < back.pixels.size(); ++i) {
        ASSERT_EQ(back.transparent[i], picture.transparent[i]);
        for (int shift : {0, 8, 16})
            error += std::abs(static_cast<int>((back.pixels[i] >> shift) & 0xFF) -
                              static_cast<int>((picture.pixels[i] >> shift) & 0xFF));
    }
    // For 1024 pixels the total may stay under 6 × 3 × 1024 = 18432.
    EXPECT_LT(error / (3.0 * static_cast<double>(back.pixels.size())), 6.0)
        << "mean error per channel";
}

// One refusal case. damageProgram may be empty, meaning the intact eBook. icon builds the chosen
// .ico. The message must start with messageStart and end with messageEnd, where the text $exe is
// replaced by the output program's path before comparing.
struct IconFailure {
    const char *name;
    std::function<void(Bytes &exe)> damageProgram;
    std::function<Bytes()> icon;
    IconErrorKind kind;
    std::string messageStart;
    std::string messageEnd;
};

// Deriving from ProgramIcon runs its SetUp first, so book.exe and ebookBytes exist before each
// case overwrites the program.
class IconFailures : public ProgramIcon, public ::testing::WithParamInterface<IconFailure> {};

TEST_P(IconFailures, RaiseTheirMessageAndLeaveTheOutputUnchanged) {
    const IconFailure &c = GetParam();
    Bytes program = ebookBytes;
    // Damage goes to a copy, so the expected unchanged file is the damaged program, not
    // ebookBytes.
    if (c.damageProgram)
        c.damageProgram(program);
    WriteFile(exe(), program);
    const fs::path ico = WriteIcon("chosen.ico", c.icon());

    try {
        ReplaceEbookIcon(exe(), ico);
        // Reached only if no exception is thrown; an exception of another type escapes the catch
        // and also fails the test.
        FAIL() << "no error";
    } catch (const IconError &e) {
        EXPECT_EQ(e.kind(), c.kind);
        const std::string message = e.what();
        // For an empty messageEnd the suffix check always passes, so that case checks only the
        // start.
        const std::string end = c.messageEnd == "$exe" ? exe().string() : c.messageEnd;
        EXPECT_EQ(message.substr(0, c.messageStart.size()), c.messageStart) << message;
        // Guards the substr below: without it, message.size() - end.size() would wrap around for a
        // short message.
        ASSERT_GE(message.size(), end.size());
        EXPECT_EQ(message.substr(message.size() - end.size()), end) << message;
    }
    // A refused replacement must leave the file byte for byte as written.
    EXPECT_EQ(ReadFile(exe()), program);
}

// A valid 32-pixel icon, shared by the cases whose fault lies in the program.
Bytes TrueColour32() {
    return EncodeIconFile(Gradient(32), 4);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IconFailures,
    ::testing::Values(IconFailure{"OnlySixteenPixels",
                                  {},
                                  [] { return EncodeIconFile(Gradient(16), 4); },
                                  IconErrorKind::NoMatchingIcon,
                                  "没有匹配的图标在\n",
                                  "TempIcon.ico"},
                      IconFailure{"NoResources",
                                  [](Bytes &exe) {
                                      // Zeroing the resource entry's address and its size leaves
                                      // the program with no resources at all.
                                      PutU32(exe, ResourceDirectoryEntry(exe), 0);
                                      PutU32(exe, ResourceDirectoryEntry(exe) + 4, 0);
                                  },
                                  TrueColour32, IconErrorKind::NoResourceSection,
                                  "没有资源区段在\n", "$exe"},
                      IconFailure{"ResourcesAfterSectionStart",
                                  [](Bytes &exe) {
                                      // Moving the resource address 16 bytes further keeps the
                                      // section but no longer starts the resources at its
                                      // beginning.
                                      const std::size_t at = ResourceDirectoryEntry(exe);
                                      PutU32(exe, at, U32(exe, at) + 16);
                                  },
                                  TrueColour32, IconErrorKind::ResourceNotAtSectionStart,
                                  "资源不在区段的开始！", ""},
                      IconFailure{"NotAProgram", [](Bytes &exe) { exe[0] = 'X'; }, TrueColour32,
                                  IconErrorKind::NoResourceSection, "没有资源区段在\n", "$exe"}),
    [](const auto &info) { return std::string(info.param.name); });

// The directory entry of ico claims 2216 bytes, but the cut file keeps only 1000 of them. The
// program is both source and destination, and it must be left as it was.
TEST_F(ProgramIcon, IconFileEndingEarlyGivesCopyError) {
    // The directory promises a 2216-byte image; the file ends before.
    const Bytes ico = EncodeIconFile(Gradient(32), 2);
    ASSERT_EQ(ico.size(), 22 + kImageSize);
    const fs::path cut = WriteIcon("cut.ico", ico.substr(0, 22 + 1000));
    try {
        ReplaceIconResource(exe(), exe(), cut, 1);
        FAIL() << "no error";
    } catch (const IconError &e) {
        EXPECT_EQ(e.kind(), IconErrorKind::CopyFailed);
        EXPECT_STREQ(e.what(), "复制图标时出错。");
    }
    EXPECT_EQ(ReadFile(exe()), ebookBytes);
}

// two-langs.exe holds two icon data entries with the same id 1 in different languages. Only the
// first may be patched.
TEST_F(ProgramIcon, FirstOfSeveralLanguagesIsReplaced) {
    const Bytes program = ReadFile(kData / "two-langs.exe");
    std::ifstream in(kData / "two-langs.exe", std::ios::binary);
    const ResourceSection section = FindResourceSection(in, "two-langs.exe");
    // The tree is read from the start of the resource section's raw data in the file.
    TResTree tree(in, section.rawDataPointer, "two-langs.exe");
    tree.Read();
    ASSERT_EQ(tree.dataEntries().size(), 2u);
    const TResData &first = *tree.dataEntries()[0];
    const TResData &second = *tree.dataEntries()[1];
    EXPECT_EQ(first.resourceId, 1u);
    EXPECT_EQ(second.resourceId, 1u);
    EXPECT_NE(first.languageId, second.languageId);
    // Turns a data entry's virtual address into a file offset by its distance from the section
    // start. For example, 0x3010 in a section at 0x3000 with raw data at 0x400 gives 0x410.
    auto offsetOf = [&](const TResData &d) {
        return d.dataAddress - section.virtualAddress + section.rawDataPointer;
    };

    // Replaces the fixture's eBook with the plain two-language program.
    WriteFile(exe(), program);
    const fs::path ico = WriteIcon("new.ico", EncodeIconFile(Gradient(32), 2));
    ReplaceIconResource(exe(), exe(), ico, 1);

    const Bytes patched = ReadFile(exe());
    EXPECT_EQ(patched.substr(offsetOf(first), kImageSize), ReadFile(ico).substr(22));
    EXPECT_EQ(patched.substr(offsetOf(second), kImageSize),
              program.substr(offsetOf(second), kImageSize));
}

// A file starting with the ELF signature is handled as the Linux reader. There the .ico is stored
// whole as the Icon block, so an icon without a 32-pixel image is accepted unchanged, and the
// existing INDEX.HTM block stays readable.
TEST_F(ProgramIcon, LinuxReaderCarriesTheIconAsDataBlock) {
    const Bytes elf = Bytes("\x7F"
                            "ELF",
                            4) +
                      test::FakeReaderProgram();
    WriteFile(exe(), elf + EncodeBlock("INDEX.HTM", CompressBytes("x")));
    const Bytes ico = JoinIcons({EncodeIconFile(Gradient(16), 4), EncodeIconFile(Gradient(48), 4)});
    ASSERT_TRUE(ReplaceEbookIcon(exe(), WriteIcon("any-size.ico", ico)));

    BlockBuffer book(ReadFile(exe()));
    EXPECT_EQ(book.GetBlock(blocks::Icon), ico);
    EXPECT_EQ(book.GetBlock("INDEX.HTM"), "x");
}

// Among 16, 32 (two encodings) and 48 pixels, the 32-pixel image with the higher bit count wins.
TEST(IconFile, ChoosesTheThirtyTwoPixelImageWithMostColours) {
    const Bytes ico = JoinIcons({EncodeIconFile(Gradient(16), 4), EncodeIconFile(Gradient(32), 1),
                                 EncodeIconFile(Gradient(32), 4), EncodeIconFile(Gradient(48), 4)});
    const IconImage chosen = ReadIconImage(ico, "several.ico");
    EXPECT_EQ(chosen.width, 32);
    EXPECT_EQ(chosen.height, 32);
    EXPECT_EQ(chosen.bitCount, 32);

    // With no 32-pixel image, 16 and 48 both lie 16 pixels away, and the earlier directory entry
    // wins the tie.
    const IconImage nearest = ReadIconImage(
        JoinIcons({EncodeIconFile(Gradient(16), 4), EncodeIconFile(Gradient(48), 4)}), "no32.ico");
    EXPECT_EQ(nearest.width, 16) << "as near as 48, 16 comes first";
}

// Fixes the byte layout that the program patch relies on.
TEST(IconFile, EightBitLayoutOfThirtyTwoPixels) {
    const Bytes ico = EncodeIconFile(Gradient(32), 2);
    ASSERT_EQ(ico.size(), 22 + kImageSize);
    // Reserved 0, type 1, one image.
    EXPECT_EQ(ico.substr(0, 6), Bytes("\0\0\1\0\1\0", 6));
    EXPECT_EQ(static_cast<std::uint8_t>(ico[6]), 32);
    EXPECT_EQ(static_cast<std::uint8_t>(ico[7]), 32);
    // Offsets 14 and 18 are the entry's byte-count and image-offset fields (6 + 8 and 6 + 12).
    EXPECT_EQ(U32(ico, 14), kImageSize);
    EXPECT_EQ(U32(ico, 18), 22u);
    // Inside the bitmap header, offset 20 is the colour data size, 32 × 32 at one byte each, and
    // offset 32 is the number of palette colours.
    EXPECT_EQ(U32(ico, 22 + 20), 1024u) << "colour image size";
    EXPECT_EQ(U32(ico, 22 + 32), 256u) << "colours used";
}

TEST(IconFile, UnreadableIconIsAnError) {
    // An empty file, a header announcing one image with no directory entry, and plain text all
    // give the same message.
    for (const Bytes &bad : {Bytes(), Bytes("\0\0\1\0\1\0", 6), Bytes("not an icon at all")}) {
        try {
            ReadIconImage(bad, "bad.ico");
            FAIL() << "no error";
        } catch (const IconError &e) {
            EXPECT_EQ(e.kind(), IconErrorKind::BadIconFile);
            EXPECT_STREQ(e.what(), "cannot read an icon image in bad.ico");
        }
    }
}

// Results of WriteIconFile: -1 for a name not ending in .ico, -2 for an empty image, -4 when the
// folder does not exist, and 0 on success, which writes the 2216-byte image behind its 22-byte
// header.
TEST(IconFile, WriteIconFileResults) {
    TempFolder temp;
    const IconImage picture = Gradient(32);
    EXPECT_EQ(WriteIconFile("a.i", picture, 2), -1);
    EXPECT_EQ(WriteIconFile(temp / "x.ico", IconImage{}, 2), -2);
    EXPECT_EQ(WriteIconFile(temp / "no" / "such" / "x.ico", picture, 2), -4);
    EXPECT_EQ(WriteIconFile(temp / "x.ico", picture, 2), 0);
    EXPECT_EQ(ReadFile(temp / "x.ico").size(), 22 + kImageSize);
}

TEST(IconFile, PaletteKeepsExactColoursAndSplitsMany) {
    // Red appears twice, so the exact palette holds three colours, and each input colour maps back
    // to itself.
    const std::vector<std::uint32_t> few = {0xFF0000, 0x00FF00, 0xFF0000, 0x0000FF};
    const auto exact = MakePalette(few, 256);
    EXPECT_EQ(exact.size(), 3u);
    for (std::uint32_t c : few)
        EXPECT_EQ(exact[NearestPaletteIndex(exact, c)], c);

    std::vector<std::uint32_t> many;
    // 4096 distinct colours, one 4-bit value in the high nibble of each channel, so the palette
    // must be cut down to exactly its limit.
    for (std::uint32_t i = 0; i < 4096; ++i)
        many.push_back((i & 0xF) << 20 | ((i >> 4) & 0xF) << 12 | ((i >> 8) & 0xF) << 4);
    EXPECT_EQ(MakePalette(many, 256).size(), 256u);
    EXPECT_EQ(MakePalette(many, 16).size(), 16u);
}

// The extension check is case-sensitive: only ".ico" passes; ".ICO", another extension or none
// throws NotIconFile.
TEST(IconFile, OnlyLowerCaseIcoExtensionIsAccepted) {
    EXPECT_NO_THROW(CheckIconFileName("/x/book.ico"));
    for (const std::string name : {"/x/book.ICO", "/x/book.png", "/x/book"}) {
        try {
            CheckIconFileName(name);
            FAIL() << name;
        } catch (const IconError &e) {
            EXPECT_EQ(e.kind(), IconErrorKind::NotIconFile);
            EXPECT_EQ(std::string(e.what()), name + " 不是图标文件。");
        }
    }
}

// Byte 14 of the 16-byte directory header is the low byte of its id-entry count. Each 8-byte entry
// has id 3 and offset 0x80000000, whose high bit marks a subdirectory at offset 0, which is the
// root itself. Read must end this cycle with BadProgramFile.
TEST(ResourceTree, DirectoriesPointingAtEachOtherEndWithAnError) {
    // A root directory whose 200 icon-type entries all lead back to itself.
    Bytes dir(16, '\0');
    dir[14] = static_cast<char>(200);
    for (int i = 0; i < 200; ++i)
        dir += Bytes("\x03\0\0\0\0\0\0\x80", 8);
    std::istringstream in(dir);
    TResTree tree(in, 0, "loop.exe");
    try {
        tree.Read();
        FAIL() << "no error";
    } catch (const IconError &e) {
        EXPECT_EQ(e.kind(), IconErrorKind::BadProgramFile);
        EXPECT_STREQ(e.what(), "damaged resource directory in loop.exe");
    }
}

} // namespace
} // namespace ebook::compiler
