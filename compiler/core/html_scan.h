#pragma once
// What a page refers to, found by an HTML tokenizer that follows the HTML
// standard's tokenization: comments, raw-text elements (script, style,
// noscript as a scripting browser reads it, ...), quoting, duplicate
// attributes and character references in attribute values. The check needs
// tags and attributes only, never the tree, so it skips tree construction
// and reads a large book several times faster than a full parser would.
#include "compiler/core/found_address.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ebook::compiler {

struct HtmlScan {
    // href, src, srcset, poster, background, object data, form action, meta
    // refresh, and url()/@import of <style> elements and style attributes.
    FoundAddresses addresses;
    // Fragment targets: every id, and the name of every <a>.
    std::vector<std::string> anchors;
    // The first <base href>, when there is one.
    std::optional<std::string> baseHref;
    // The address of the first refresh that names one: the reader goes on
    // to that page.
    std::optional<std::string> refresh;
    // The page has a script (its own code may handle fragments).
    bool hasScript = false;

    // Script and style written in the page itself, as places in the text
    // scanned: <script> elements of a JavaScript type, <style> elements and
    // style attributes.
    struct Code {
        enum class Language { Script, Style };
        Language language = Language::Script;
        std::size_t offset = 0;
        std::size_t size = 0;
        int line = 0; // of its first byte
    };
    std::vector<Code> code;
    // The lines of <script type="module"> elements.
    std::vector<int> moduleScripts;
    // A <script nomodule> runs where modules do not.
    bool moduleFallback = false;
};

// `html` is UTF-8.
HtmlScan ScanHtml(std::string_view html);

} // namespace ebook::compiler
