#include "reader/core/search_snippet.h"

#include "reader/core/page_charset.h"
#include "tests/reader/core/search_test_image.h"

#include <gtest/gtest.h>

namespace ebook::reader {
namespace {

std::vector<std::string> Marked(const Snippet &snippet) {
    std::vector<std::string> marked;
    for (const auto &[start, end] : snippet.marks)
        marked.push_back(snippet.text.substr(start, end - start));
    return marked;
}

TEST(SearchSnippet, VisibleTextDropsMarkupScriptsAndTheHead) {
    EXPECT_EQ(VisibleText("<html><head><title>T</title><style>p{}</style></head>"
                          "<body><!-- note --><p>One&nbsp;&amp;\n\n two</p>"
                          "<script>var x = '<p>';</script><header>Three</header></body></html>",
                          true),
              "One\xC2\xA0& two Three");
    EXPECT_EQ(VisibleText("a  <b>\tc", false), "a <b> c");
}

TEST(SearchSnippet, MarkedWordsKeepQuotedPhrases) {
    EXPECT_EQ(MarkedWords("  The \"Quick  Fox\" STRASSE "),
              (std::vector<std::string>{"the", "quick  fox", "strasse"}));
    EXPECT_TRUE(MarkedWords("   ").empty());
}

TEST(SearchSnippet, AroundTheFirstMatchWithEveryMatchInItMarked) {
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += "filler" + std::to_string(i) + " ";
    text += "the Quick fox met a QUICK hare ";
    for (int i = 0; i < 40; ++i)
        text += "tail" + std::to_string(i) + " ";
    const Snippet s = MakeSnippet(text, {"quick"}, 80);
    EXPECT_EQ(Marked(s), (std::vector<std::string>{"Quick", "QUICK"}));
    EXPECT_EQ(s.text.rfind("\xE2\x80\xA6", 0), 0u) << "cut at the front";
    EXPECT_EQ(s.text.substr(s.text.size() - 3), "\xE2\x80\xA6") << "and at the end";
    EXPECT_LE(s.text.size(), 80u + 6);
    EXPECT_NE(s.text.find(" the Quick"), std::string::npos) << "cut at a blank";
}

TEST(SearchSnippet, ALongPageGivesTheSnippetOfItsFirstMatch) {
    // Matches far into a long page, one just inside the snippet's end, one
    // past it, and folded letters whose text is longer than their folding.
    std::string filler;
    for (int i = 0; i < 3000; ++i)
        filler += "filler" + std::to_string(i) + " ";
    const std::string text = filler + "STRASSE Straße strasse xx straße" + filler + "Straße";
    const Snippet s = MakeSnippet(text, {"x", "strasse"}, 40);
    EXPECT_EQ(Marked(s), (std::vector<std::string>{"STRASSE", "Straße", "strasse", "x", "x"}));
    EXPECT_EQ(s.text.find("Straße filler"), std::string::npos);
    const Snippet end = MakeSnippet(filler + "Straße", {"strasse"}, 40);
    EXPECT_EQ(Marked(end), (std::vector<std::string>{"Straße"}));
}

TEST(SearchSnippet, FoldedLettersAndChineseMarkTheirOwnBytes) {
    const Snippet german = MakeSnippet("Die Straße ist lang", {"strasse"});
    EXPECT_EQ(Marked(german), (std::vector<std::string>{"Straße"}));
    EXPECT_EQ(german.text, "Die Straße ist lang");
    const Snippet chinese = MakeSnippet("快速的狐狸跳过", {"狐狸"});
    EXPECT_EQ(Marked(chinese), (std::vector<std::string>{"狐狸"}));
    EXPECT_TRUE(MakeSnippet("nothing here", {"zebra"}).text.empty());
}

TEST(SearchSnippet, APageReadOnlyAsFarAsItsSnippetNeedsGivesTheWholePagesSnippet) {
    // A UTF-8 page is read a stretch at a time (16 KiB, then four times
    // more): whatever is cut where a stretch ends (a tag, a character
    // reference, a UTF-8 sequence, a script) must not change the snippet.
    // The first match moves across the ends of the first two stretches; a
    // page that declares its charset only after the first stretch, one in
    // another charset and one whose word is only in its markup are read
    // further or whole.
    const std::string mixed = " word &CounterClockwiseContourIntegral; <b>bold</b> \xC3\xA9"
                              "\xE4\xB8\xAD&#0000000065; <script>var s = '<p>';</script>"
                              "&amp;&nbsp; <!-- note --> Needle ";
    std::string filler;
    while (filler.size() < 400 * 1024)
        filler += mixed;
    struct Case {
        std::size_t at;      // where the first match starts in the page
        std::string charset; // as declared
        bool visible = true; // the word shows in the text, not only in markup
        bool late = false;   // declared after the first stretch
    };
    std::vector<Case> cases;
    for (const std::size_t stretchEnd : {std::size_t(16384), std::size_t(65536)})
        for (std::size_t at = stretchEnd - 700; at <= stretchEnd + 40; at += 3)
            cases.push_back({at, "utf-8"});
    for (const std::size_t at : {std::size_t(1000), std::size_t(300 * 1024)})
        cases.push_back({at, "utf-8"});
    cases.push_back({40000, "utf-8", true, true});
    cases.push_back({16384 - 300, "windows-1252"});
    cases.push_back({16384 - 300, "utf-8", false});
    const std::vector<std::string> words = MarkedWords("needle");
    for (const Case &c : cases) {
        std::string page = "<html><head>";
        if (c.late)
            page += "<!--" + std::string(20000, '-') + "-->";
        page += "<meta charset=\"" + c.charset +
                "\"><title>needle</title></head><body><p class=\"needle\">";
        // Before the first match, and without one at all, the filler's word
        // is another.
        std::string before = filler.substr(0, c.at - page.size()), after = filler;
        for (std::string *text : {&before, &after})
            for (std::size_t at = text->find("Needle");
                 at != std::string::npos && (text == &before || !c.visible);
                 at = text->find("Needle", at))
                text->replace(at, 6, "thread");
        page += before + (c.visible ? "NEEDLE" : "") + after + "</p></body></html>";
        const Bytes image = MakeImage({{"PAGE.HTML", page}});
        const BlockIndex index(image);
        const Snippet read = PageSnippet(index, "PAGE.HTML", words);
        const Snippet whole = MakeSnippet(VisibleText(PageTextToUtf8(page, true), true), words);
        SCOPED_TRACE("match at " + std::to_string(c.at) + " in " + c.charset);
        EXPECT_EQ(read.text, whole.text);
        EXPECT_EQ(read.marks, whole.marks);
        EXPECT_EQ(read.text.empty(), !c.visible);
    }
}

} // namespace
} // namespace ebook::reader
