// The link check's tokenizer against a full HTML5 parser (gumbo): on markup
// that trips simple readers, both must find the same addresses and anchors.
// The tokenizer skips tree construction for speed; this keeps it honest.
#include "compiler/core/html_scan.h"

#include <gtest/gtest.h>
#include <gumbo.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace ebook::compiler {
namespace {

struct Found {
    std::vector<std::string> addresses;
    std::vector<std::string> anchors;
};

bool LinkLoads(std::string rel) {
    std::transform(rel.begin(), rel.end(), rel.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    std::istringstream words(rel);
    for (std::string w; words >> w;)
        if (w == "stylesheet" || w == "icon" || w == "preload" || w == "modulepreload" ||
            w == "prefetch" || w == "manifest")
            return true;
    return false;
}

// The same attributes the tokenizer reads, taken from gumbo's tree. Scripts
// run in the reader, so <noscript> holds text, not elements; gumbo parses as
// if they did not, so its subtree is skipped.
void Walk(const GumboNode *node, Found &found) {
    if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_TEMPLATE)
        return;
    const GumboElement &e = node->v.element;
    const std::string tag = e.tag == GUMBO_TAG_UNKNOWN ? "" : gumbo_normalized_tagname(e.tag);
    if (tag == "noscript")
        return;
    for (unsigned i = 0; i < e.attributes.length; ++i) {
        const auto *a = static_cast<const GumboAttribute *>(e.attributes.data[i]);
        std::string name = a->name;
        if (a->attr_namespace == GUMBO_ATTR_NAMESPACE_XLINK)
            name = "xlink:" + name;
        if (name == "href") {
            const GumboAttribute *rel = gumbo_get_attribute(&e.attributes, "rel");
            if (tag != "base" && (tag != "link" || (rel && LinkLoads(rel->value))))
                found.addresses.push_back(a->value);
        } else if (name == "src" || name == "poster" || name == "background" ||
                   name == "xlink:href" || name == "formaction" ||
                   (name == "data" && tag == "object") || (name == "action" && tag == "form")) {
            found.addresses.push_back(a->value);
        } else if ((name == "id" || (name == "name" && tag == "a")) && *a->value) {
            found.anchors.push_back(a->value);
        }
    }
    for (unsigned i = 0; i < e.children.length; ++i)
        Walk(static_cast<const GumboNode *>(e.children.data[i]), found);
}

Found ByGumbo(const std::string &html) {
    GumboOutput *out = gumbo_parse_with_options(&kGumboDefaultOptions, html.data(), html.size());
    Found found;
    Walk(out->root, found);
    gumbo_destroy_output(&kGumboDefaultOptions, out);
    return found;
}

Found ByTokenizer(const std::string &html) {
    HtmlScan scan = ScanHtml(html);
    Found found;
    for (FoundAddress &a : scan.addresses)
        found.addresses.push_back(std::move(a.address));
    found.anchors = std::move(scan.anchors);
    return found;
}

void ExpectSame(const std::string &html, const std::string &what) {
    Found mine = ByTokenizer(html);
    Found theirs = ByGumbo(html);
    // Tree construction may move elements (a table's stray content goes
    // before it), so the order is not compared.
    for (Found *f : {&mine, &theirs}) {
        std::sort(f->addresses.begin(), f->addresses.end());
        std::sort(f->anchors.begin(), f->anchors.end());
    }
    EXPECT_EQ(mine.addresses, theirs.addresses) << what;
    EXPECT_EQ(mine.anchors, theirs.anchors) << what;
}

// Tree construction also drops a few tags of invalid markup (an <img> inside
// <select>, a <frameset> after body content) that the tokenizer reads as
// written; such pages are not in the table.
TEST(HtmlScanOracle, TrickyMarkup) {
    const char *const cases[] = {
        "<a href=a.htm id=x>t</a><A HREF='B.HTM' NAME=y>",
        "<img src=a.png src=b.png><img\nsrc\n=\n'c.png'\nalt=x>",
        "<a href=\"x&amp;y&#47;z&#x2F;&lt;&gt;&quot;&apos;&nbsp;\">",
        "<a href='?a=1&copy=2&amp=3&ampx'>",
        "<a href=x/>a</a><a href=y//>b</a><img alt='x'src='s.png'>",
        "<!--><img src=a.png><!---><img src=b.png><!-- <img src=c.png> --!><img src=d.png>",
        "<!-- a -- b --><img src=e.png><!----><img src=f.png><!--->--><img src=g.png>",
        "<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01//EN\" \"x>y\"><img src=a.png>",
        "<? pi <img src=x.png> ?><img src=a.png></ bogus <img src=b.png>><img src=c.png>",
        "<script>var a = '</scr' + 'ipt><img src=x.png>';</script><img src=a.png>",
        "<script type=text/template><img src=t.png></script><img src=a.png>",
        "<style>p{}</style ><title><img src=x.png></title><textarea><a href=y></textarea>",
        "<iframe src=f.htm><img src=x.png></iframe><xmp><img src=y.png></xmp><img src=a.png>",
        "<noembed><a href=n></noembed><noframes><a href=m></noframes><a href=k>",
        "<table><a href=t.htm>x</a><tr><td background=bg.png><img src=c.png></td></tr></table>",
        "<svg><image xlink:href=i.png /><a xlink:href=#s><title><a href=in.htm></title></a>"
        "<![CDATA[<image href=c.png>]]></svg><![CDATA[ x ]]><img src=h.png>",
        "<math><mi id=m>x</mi></math><form action=f.htm><button formaction=b.htm></form>",
        "<object data=o.swf><param name=p value=v></object><p data=x action=y>",
        "<video poster=p.png src=v.mp4><source src=s.webm><track src=t.vtt></video>",
        "<link rel=stylesheet href=a.css><link rel=next href=n.htm><link rel='SHORTCUT icon' "
        "href=i.ico><link href=r.css rel=stylesheet>",
        "<template><img src=t.png></template><base href=x/><a href=y.htm>",
        "<a href=\"unterminated><img src=never.png>",
        "<p <img src=a.png> <a =x href=b.htm> <a href=c.htm\"d>",
        "<a href='a'href='b'><div id=\"\" id=second>",
        "<IMG SRC=A.PNG><img / src=b.png><a/href=c.htm><a\thref = \"d.htm\" ><a "
        "href=&quot;e&quot;>",
        "<p id='x&amp;y'><a name=&#35;z>",
        "<frameset cols=50%,50%><frame src=f.htm><frame src=g.htm></frameset>",
        "<body background=b.png><select><option id=o>x</select><a href=after.htm>",
    };
    for (const char *html : cases)
        ExpectSame(html, html);
}

TEST(HtmlScanOracle, SampleBookPages) {
    int pages = 0;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(EBOOK_SAMPLE)) {
        if (entry.path().extension() != ".htm")
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        ExpectSame(text.str(), entry.path().string());
        ++pages;
    }
    EXPECT_GT(pages, 0);
}

} // namespace
} // namespace ebook::compiler
