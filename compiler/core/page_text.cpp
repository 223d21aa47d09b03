#include "compiler/core/page_text.h"

#include "compiler/core/html_scan.h"
#include "compiler/core/utf8_text.h"

#include <cerrno>
#include <iconv.h>

namespace ebook::compiler {

namespace {

std::string Lower(std::string text) {
    for (char &c : text)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return text;
}

// A page's label as the converter knows it. Labels map as browsers map them:
// gb2312 and gbk read as GB18030, latin1 and ascii as windows-1252, and so on.
std::string ConverterName(const std::string &label) {
    const std::string l = Lower(label);
    struct Alias {
        const char *label;
        const char *name;
    };
    static constexpr Alias kAliases[] = {
        {"utf-8", "UTF-8"},           {"utf8", "UTF-8"},
        {"unicode-1-1-utf-8", "UTF-8"}, {"gb2312", "GB18030"},
        {"gbk", "GB18030"},           {"x-gbk", "GB18030"},
        {"gb18030", "GB18030"},       {"chinese", "GB18030"},
        {"big5", "BIG5-HKSCS"},       {"big5-hkscs", "BIG5-HKSCS"},
        {"shift_jis", "CP932"},       {"sjis", "CP932"},
        {"windows-31j", "CP932"},     {"x-sjis", "CP932"},
        {"euc-kr", "CP949"},          {"ks_c_5601-1987", "CP949"},
        {"iso-8859-1", "WINDOWS-1252"}, {"latin1", "WINDOWS-1252"},
        {"us-ascii", "WINDOWS-1252"}, {"ascii", "WINDOWS-1252"},
        {"iso-8859-9", "WINDOWS-1254"},
    };
    for (const Alias &a : kAliases)
        if (l == a.label)
            return a.name;
    return label;
}

} // namespace

std::string ToUtf8(const std::string &bytes, const std::string &charset) {
    const std::string name = ConverterName(charset);
    if (name == "UTF-8")
        return bytes;
    iconv_t cd = iconv_open("UTF-8", name.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1))
        return bytes;
    std::string out;
    out.reserve(bytes.size() * 3 / 2 + 16);
    char buffer[4096];
    char *in = const_cast<char *>(bytes.data());
    std::size_t inLeft = bytes.size();
    while (inLeft > 0) {
        char *o = buffer;
        std::size_t oLeft = sizeof buffer;
        const std::size_t rc = iconv(cd, &in, &inLeft, &o, &oLeft);
        out.append(buffer, sizeof buffer - oLeft);
        if (rc == static_cast<std::size_t>(-1) && errno != E2BIG) {
            // A malformed or cut-off sequence: one replacement, one byte on.
            AppendUtf8(out, 0xFFFD);
            ++in;
            --inLeft;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    iconv_close(cd);
    return out;
}

PageText DecodePage(std::string bytes) {
    auto starts = [&](const char *mark, std::size_t n) { return bytes.compare(0, n, mark, n) == 0; };
    if (starts("\xEF\xBB\xBF", 3))
        return {bytes.substr(3), "UTF-8"};
    if (starts("\xFF\xFE", 2))
        return {ToUtf8(bytes.substr(2), "UTF-16LE"), "UTF-16LE"};
    if (starts("\xFE\xFF", 2))
        return {ToUtf8(bytes.substr(2), "UTF-16BE"), "UTF-16BE"};
    std::string declared =
        ConverterName(ScanHtml(std::string_view(bytes).substr(0, 1024)).declaredCharset);
    // A page that says UTF-16 in an ASCII-readable <meta> is not UTF-16.
    if (Lower(declared).rfind("utf-16", 0) == 0)
        declared = "UTF-8";
    if (declared.empty())
        declared = IsUtf8(bytes) ? "UTF-8" : "WINDOWS-1252";
    if (declared == "UTF-8")
        return {std::move(bytes), declared};
    return {ToUtf8(bytes, declared), declared};
}

} // namespace ebook::compiler
