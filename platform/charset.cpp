/*
 * Turns a charset label into one canonical name, and bytes in that charset into UTF-8. ToUtf8
 * trims and lowercases the label, finds it in kLabels, and drops a byte-order mark that belongs to
 * the result. It then decodes UTF-8, UTF-16 and windows-1252 itself and passes every other
 * canonical name to detail::SystemToUtf8 through its kSystemCharsets entry. The two tables are
 * tied only by exact, case-sensitive equality of the canonical strings, so a name in kLabels with
 * no matching kSystemCharsets entry makes ToUtf8 return nothing. DetectCharset and BomCharset
 * guess a charset from the bytes alone.
 */
#include "platform/charset.h"

#include "platform/ascii.h"
#include "platform/charset_system.h"
#include "platform/utf8.h"

#include <algorithm>
#include <array>

namespace ebook::platform {
namespace {

using detail::SystemCharset;

// The canonical names decoded in this file. ToUtf8 picks a decoder by comparing the canonical
// string with these, so kLabels must spell them the same way.
constexpr const char *kUtf8 = "UTF-8";
constexpr const char *kUtf16Le = "UTF-16LE";
constexpr const char *kUtf16Be = "UTF-16BE";
constexpr const char *kWindows1252 = "windows-1252";
constexpr const char *kGbk = "GBK";

// Labels of the web's charsets (the common ones of each), lower case.
struct Label {
    // The lookup key, matched only after the input has been trimmed and lowercased, so a key with
    // an upper-case letter would never match.
    const char *label;
    const char *canonical;
};
// Searched front to back, and the first equal label wins. Several labels share one canonical name,
// e.g. "latin1", "cp1252" and "ascii" all give windows-1252.
constexpr Label kLabels[] = {
    {"utf-8", kUtf8},
    {"utf8", kUtf8},
    {"unicode-1-1-utf-8", kUtf8},
    {"utf-16", kUtf16Le},
    {"utf-16le", kUtf16Le},
    {"unicode", kUtf16Le},
    {"ucs-2", kUtf16Le},
    {"utf-16be", kUtf16Be},
    {"unicodefffe", kUtf16Be},
    {"windows-1252", kWindows1252},
    {"cp1252", kWindows1252},
    {"x-cp1252", kWindows1252},
    {"iso-8859-1", kWindows1252},
    {"iso8859-1", kWindows1252},
    {"iso_8859-1", kWindows1252},
    {"latin1", kWindows1252},
    {"l1", kWindows1252},
    {"cp819", kWindows1252},
    {"ibm819", kWindows1252},
    {"us-ascii", kWindows1252},
    {"ascii", kWindows1252},
    {"ansi_x3.4-1968", kWindows1252},
    {"x-user-defined", kWindows1252},
    {"gbk", kGbk},
    {"gb2312", kGbk},
    {"gb_2312", kGbk},
    {"gb_2312-80", kGbk},
    {"csgb2312", kGbk},
    {"x-gbk", kGbk},
    {"chinese", kGbk},
    {"iso-ir-58", kGbk},
    {"cp936", kGbk},
    {"windows-936", kGbk},
    {"ms936", kGbk},
    {"gb18030", "gb18030"},
    {"big5", "Big5"},
    {"big5-hkscs", "Big5"},
    {"cn-big5", "Big5"},
    {"x-x-big5", "Big5"},
    {"csbig5", "Big5"},
    {"cp950", "Big5"},
    {"shift_jis", "Shift_JIS"},
    {"shift-jis", "Shift_JIS"},
    {"sjis", "Shift_JIS"},
    {"x-sjis", "Shift_JIS"},
    {"ms_kanji", "Shift_JIS"},
    {"windows-31j", "Shift_JIS"},
    {"ms932", "Shift_JIS"},
    {"cp932", "Shift_JIS"},
    {"csshiftjis", "Shift_JIS"},
    {"euc-jp", "EUC-JP"},
    {"x-euc-jp", "EUC-JP"},
    {"cseucpkdfmtjapanese", "EUC-JP"},
    {"iso-2022-jp", "ISO-2022-JP"},
    {"csiso2022jp", "ISO-2022-JP"},
    {"euc-kr", "EUC-KR"},
    {"ks_c_5601-1987", "EUC-KR"},
    {"ks_c_5601-1989", "EUC-KR"},
    {"windows-949", "EUC-KR"},
    {"cp949", "EUC-KR"},
    {"korean", "EUC-KR"},
    {"cseuckr", "EUC-KR"},
    {"iso-8859-2", "ISO-8859-2"},
    {"latin2", "ISO-8859-2"},
    {"l2", "ISO-8859-2"},
    {"iso-8859-3", "ISO-8859-3"},
    {"iso-8859-4", "ISO-8859-4"},
    {"iso-8859-5", "ISO-8859-5"},
    {"cyrillic", "ISO-8859-5"},
    {"iso-8859-6", "ISO-8859-6"},
    {"arabic", "ISO-8859-6"},
    {"iso-8859-7", "ISO-8859-7"},
    {"greek", "ISO-8859-7"},
    {"iso-8859-8", "ISO-8859-8"},
    {"hebrew", "ISO-8859-8"},
    {"iso-8859-10", "ISO-8859-10"},
    {"iso-8859-13", "ISO-8859-13"},
    {"iso-8859-14", "ISO-8859-14"},
    {"iso-8859-15", "ISO-8859-15"},
    {"latin9", "ISO-8859-15"},
    {"l9", "ISO-8859-15"},
    {"iso-8859-16", "ISO-8859-16"},
    {"koi8-r", "KOI8-R"},
    {"koi8", "KOI8-R"},
    {"koi", "KOI8-R"},
    {"koi8-u", "KOI8-U"},
    {"windows-874", "windows-874"},
    {"tis-620", "windows-874"},
    {"iso-8859-11", "windows-874"},
    {"windows-1250", "windows-1250"},
    {"cp1250", "windows-1250"},
    {"windows-1251", "windows-1251"},
    {"cp1251", "windows-1251"},
    {"windows-1253", "windows-1253"},
    {"cp1253", "windows-1253"},
    {"windows-1254", "windows-1254"},
    {"cp1254", "windows-1254"},
    {"iso-8859-9", "windows-1254"},
    {"latin5", "windows-1254"},
    {"windows-1255", "windows-1255"},
    {"cp1255", "windows-1255"},
    {"windows-1256", "windows-1256"},
    {"cp1256", "windows-1256"},
    {"windows-1257", "windows-1257"},
    {"cp1257", "windows-1257"},
    {"windows-1258", "windows-1258"},
    {"cp1258", "windows-1258"},
    {"ibm866", "IBM866"},
    {"cp866", "IBM866"},
    {"866", "IBM866"},
    {"macintosh", "macintosh"},
    {"mac", "macintosh"},
    {"x-mac-roman", "macintosh"},
    {"x-mac-cyrillic", "x-mac-cyrillic"},
};

// The charsets left to the system. GBK reads as GB18030, its superset, as
// browsers do; Big5 with the Hong Kong additions; Shift_JIS and EUC-KR in
// their Windows forms.
constexpr SystemCharset kSystemCharsets[] = {
    {kGbk, "GB18030", 54936},
    {"gb18030", "GB18030", 54936},
    {"Big5", "BIG5-HKSCS", 950},
    {"Shift_JIS", "CP932", 932},
    {"EUC-JP", "EUC-JP", 20932},
    {"ISO-2022-JP", "ISO-2022-JP", 50220},
    {"EUC-KR", "CP949", 949},
    {"ISO-8859-2", "ISO-8859-2", 28592},
    {"ISO-8859-3", "ISO-8859-3", 28593},
    {"ISO-8859-4", "ISO-8859-4", 28594},
    {"ISO-8859-5", "ISO-8859-5", 28595},
    {"ISO-8859-6", "ISO-8859-6", 28596},
    {"ISO-8859-7", "ISO-8859-7", 28597},
    {"ISO-8859-8", "ISO-8859-8", 28598},
    {"ISO-8859-10", "ISO-8859-10", 0},
    {"ISO-8859-13", "ISO-8859-13", 28603},
    {"ISO-8859-14", "ISO-8859-14", 0},
    {"ISO-8859-15", "ISO-8859-15", 28605},
    {"ISO-8859-16", "ISO-8859-16", 0},
    {"KOI8-R", "KOI8-R", 20866},
    {"KOI8-U", "KOI8-U", 21866},
    {"windows-874", "CP874", 874},
    {"windows-1250", "CP1250", 1250},
    {"windows-1251", "CP1251", 1251},
    {"windows-1253", "CP1253", 1253},
    {"windows-1254", "CP1254", 1254},
    {"windows-1255", "CP1255", 1255},
    {"windows-1256", "CP1256", 1256},
    {"windows-1257", "CP1257", 1257},
    {"windows-1258", "CP1258", 1258},
    {"IBM866", "IBM866", 866},
    {"macintosh", "MACINTOSH", 10000},
    {"x-mac-cyrillic", "MAC-CYRILLIC", 10007},
};

// Exactly these five ASCII blanks are trimmed from a label; any other character, such as a
// vertical tab, stays and makes the label unknown.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// A mark is removed only when it agrees with the canonical charset, so a UTF-8 mark in front of
// bytes labelled windows-1252 stays and is decoded as three characters.
std::string_view StripBom(std::string_view bytes, const std::string &canonical) {
    if (canonical == kUtf8 && bytes.substr(0, 3) == "\xEF\xBB\xBF")
        bytes.remove_prefix(3);
    else if ((canonical == kUtf16Le && bytes.substr(0, 2) == "\xFF\xFE") ||
             (canonical == kUtf16Be && bytes.substr(0, 2) == "\xFE\xFF"))
        bytes.remove_prefix(2);
    return bytes;
}

std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian) {
    std::string out;
    // Reserved at the input size, which is twice what ASCII text needs but less than text mostly
    // above U+07FF takes, so the string may still grow.
    out.reserve(bytes.size());
    const auto unit = [&](std::size_t i) -> char32_t {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        // Example: the bytes 0x41 0x00 give 0x0041 little-endian and 0x4100 big-endian.
        return bigEndian ? char32_t(a << 8 | b) : char32_t(b << 8 | a);
    };
    std::size_t i = 0;
    for (; i + 1 < bytes.size(); i += 2) {
        char32_t c = unit(i);
        // A high surrogate is joined only when a whole second unit follows it and that unit is a
        // low surrogate; otherwise it is passed on alone.
        if (c >= 0xD800 && c <= 0xDBFF && i + 3 < bytes.size()) {
            const char32_t low = unit(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // Example: D83D then DE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, and both
                // units are consumed.
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        AppendUtf8(out, c); // a lone surrogate becomes U+FFFD
    }
    // An odd byte count leaves one byte without a partner, and it becomes a single replacement
    // character.
    if (i < bytes.size())
        AppendUtf8(out, kReplacementCharacter);
    return out;
}

std::string Windows1252ToUtf8(std::string_view bytes) {
    std::string out;
    // Every byte becomes exactly one code point, so this never fails. The extra eighth is headroom
    // for bytes above 0x7F, which take more than one UTF-8 byte.
    out.reserve(bytes.size() + bytes.size() / 8);
    for (const char c : bytes)
        AppendUtf8(out, Windows1252CodePoint(static_cast<unsigned char>(c)));
    return out;
}

// GBK's structure: lead 0x81-0xFE, then a trail 0x40-0x7E or 0x80-0xFE, or
// (GB18030's four-byte form) 0x30-0x39, 0x81-0xFE, 0x30-0x39. Chinese text
// draws most characters from the GB2312 area, whose trail bytes lie above
// 0x7F; Western text read as GBK pairs an accented letter with the ASCII
// letter after it, a trail below 0x80. A few stray bytes (a page cut off)
// are forgiven.
bool LooksLikeGbk(std::string_view bytes) {
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    // pairs counts characters of two or four bytes, highTrails counts those shaped like Chinese
    // text, and invalid counts bytes that fit no GBK pattern.
    std::size_t pairs = 0, highTrails = 0, invalid = 0;
    for (std::size_t i = 0; i < bytes.size();) {
        const unsigned char lead = at(i);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // 0x80 and 0xFF never begin a character, and a lead byte with nothing after it is a
        // cut-off character; each costs one invalid byte.
        if (lead == 0x80 || lead == 0xFF || i + 1 >= bytes.size()) {
            ++invalid;
            ++i;
            continue;
        }
        const unsigned char trail = at(i + 1);
        // The four-byte form is tried first. Its second byte, 0x30-0x39, could not pass as a
        // two-byte trail anyway, and the whole form counts as one high-trail character.
        if (trail >= 0x30 && trail <= 0x39 && i + 3 < bytes.size() && at(i + 2) >= 0x81 &&
            at(i + 2) <= 0xFE && at(i + 3) >= 0x30 && at(i + 3) <= 0x39) {
            ++pairs;
            ++highTrails;
            i += 4;
        } else if ((trail >= 0x40 && trail <= 0x7E) || (trail >= 0x80 && trail <= 0xFE)) {
            ++pairs;
            highTrails += trail >= 0x80;
            i += 2;
        } else {
            ++invalid;
            ++i;
        }
    }
    // Example: 100 characters with 60 high trails pass the majority test (120 > 100) and allow 2
    // invalid bytes (100 <= 100), but 3 would fail (150 > 100). Pure ASCII gives no pairs, and so
    // false.
    return pairs > 0 && highTrails * 2 > pairs && invalid * 50 <= pairs;
}

} // namespace

char32_t Windows1252CodePoint(unsigned char byte) {
    static constexpr std::array<char16_t, 32> kC1 = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    // Only 0x80-0x9F go through the table, indexed from 0x80. Every other byte is its own code
    // point, e.g. 0x41 is U+0041 and 0xE9 is U+00E9.
    return byte >= 0x80 && byte < 0xA0 ? kC1[byte - 0x80] : byte;
}

std::string CanonicalCharset(std::string_view label) {
    // Blanks are trimmed before lowercasing, so ' Utf8 ' becomes 'utf8' and maps to UTF-8. An
    // empty or all-blank label matches nothing and yields an empty name.
    while (!label.empty() && IsBlank(label.front()))
        label.remove_prefix(1);
    while (!label.empty() && IsBlank(label.back()))
        label.remove_suffix(1);
    const std::string lower = AsciiLower(label);
    for (const Label &known : kLabels)
        if (lower == known.label)
            return known.canonical;
    return {};
}

std::optional<std::string> ToUtf8(std::string_view bytes, std::string_view label) {
    const std::string canonical = CanonicalCharset(label);
    if (canonical.empty())
        return std::nullopt;
    // The mark is stripped after canonicalising, because which mark counts depends on the charset,
    // and before decoding, so that it never reaches the output.
    bytes = StripBom(bytes, canonical);
    if (canonical == kUtf8)
        return RepairUtf8(bytes);
    if (canonical == kUtf16Le || canonical == kUtf16Be)
        return Utf16ToUtf8(bytes, canonical == kUtf16Be);
    if (canonical == kWindows1252)
        return Windows1252ToUtf8(bytes);
    // Any other canonical name is looked up by exact string comparison.
    const auto system =
        std::find_if(std::begin(kSystemCharsets), std::end(kSystemCharsets),
                     [&](const SystemCharset &known) { return canonical == known.canonical; });
    std::string out;
    // A missing entry, or a charset the system cannot convert, gives nothing. out starts empty
    // because SystemToUtf8 appends to it.
    if (system == std::end(kSystemCharsets) || !detail::SystemToUtf8(bytes, *system, out))
        return std::nullopt;
    return out;
}

std::string BomCharset(std::string_view bytes) {
    // Each prefix is compared only up to the input's length, so shorter input simply fails to
    // match. The two UTF-16 marks differ in their first byte, so their order here does not matter.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        return "UTF-8";
    if (bytes.substr(0, 2) == "\xFF\xFE")
        return "UTF-16LE";
    if (bytes.substr(0, 2) == "\xFE\xFF")
        return "UTF-16BE";
    return {};
}

std::string DetectCharset(std::string_view bytes) {
    // Only bytes that fail UTF-8 validation reach the GBK test. Whatever fails that test too is
    // reported as windows-1252, which decodes any byte.
    if (IsValidUtf8(bytes))
        return kUtf8;
    return LooksLikeGbk(bytes) ? kGbk : kWindows1252;
}

} // namespace ebook::platform
