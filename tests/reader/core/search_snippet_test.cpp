#include "reader/core/search_snippet.h"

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

} // namespace
} // namespace ebook::reader
