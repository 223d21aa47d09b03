/*
 * Scans UTF-8 HTML in one forward pass and records into an `HtmlScan` the addresses, anchors, base
 * and refresh targets, and script or style spans that a page holds. `HtmlScanner::Run` jumps from
 * one '<' to the next and hands each construct to `MarkupDeclaration` or `Tag`. `Tag` keeps only
 * the known attributes of one tag, in fixed arrays indexed by `AttrId`, and `StartTag` then turns
 * them into results. `LineCounter` must be asked for positions in increasing order, so attributes
 * are visited in written order and raw text is skipped forward. `foreignDepth_` tracks open
 * svg/math elements, where CDATA is skipped and raw-text handling is off.
 */
#include "compiler/core/html_scan.h"

#include "compiler/core/css_scan.h"
#include "platform/ascii.h"
#include "reader/core/html_entities.h"

#include <cstdint>
#include <cstring>

namespace ebook::compiler {

namespace {

// HTML's ASCII whitespace: form feed counts, vertical tab does not.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Attribute values, with the references read as browsers read them there.
std::string DecodeReferences(std::string_view value) {
    return reader::DecodeCharacterReferences(value, reader::ReferenceSite::AttributeValue);
}

// Character classes of the tokenizer's hot loops.
enum : unsigned char { kBlank = 1, kEndsTagName = 2, kEndsAttrName = 4, kEndsBareValue = 8 };

// The table is built at compile time; every byte not set here has class 0, so letters, quotes and
// non-ASCII bytes stop none of the loops.
struct CharClasses {
    unsigned char of[256] = {};
    constexpr CharClasses() {
        for (unsigned char c : {' ', '\t', '\n', '\r', '\f'})
            of[c] = kBlank | kEndsTagName | kEndsAttrName | kEndsBareValue;
        // '/' ends names but not an unquoted value, so `href=a/b` keeps "a/b" whole.
        of[static_cast<unsigned char>('/')] = kEndsTagName | kEndsAttrName;
        of[static_cast<unsigned char>('>')] = kEndsTagName | kEndsAttrName | kEndsBareValue;
        // '=' ends only an attribute name; in an unquoted value it is ordinary text.
        of[static_cast<unsigned char>('=')] = kEndsAttrName;
    }
};
constexpr CharClasses kClasses;

// Line numbers for positions met in increasing order.
class LineCounter {
  public:
    explicit LineCounter(std::string_view text) : text_(text) {}
    // Counts the '\n' bytes between the last position asked and `pos`, so a run of increasing
    // calls costs one pass over the text in all. For example, in "a\nb\nc", At(2) finds the
    // newline at 1 and returns 2, and a later At(4) scans only [2,4) and returns 3.
    int At(std::size_t pos) {
        // Going backwards gives the right answer, but it rescans from the start.
        if (pos < pos_) { // not expected; count again from the start
            pos_ = 0;
            line_ = 1;
        }
        const char *p = text_.data() + pos_;
        const char *end = text_.data() + pos;
        // An empty text may have no storage at all: memchr must not see it.
        while (p < end && (p = static_cast<const char *>(std::memchr(p, '\n', end - p)))) {
            ++line_;
            ++p;
        }
        pos_ = pos;
        return line_;
    }

  private:
    std::string_view text_;
    std::size_t pos_ = 0;
    int line_ = 1;
};

// The tags and attributes the check reads; all others are skipped unread.
enum class TagId {
    Other,
    A,
    Base,
    Link,
    Meta,
    Object,
    Form,
    Svg,
    Math,
    Script,
    Style,
    Raw,
    PlainText
};
// Each value is a bit position in the 32-bit `seen_` and an index into `attributes_`, so
// `kAttrCount` (18 here) must stay at most 32. `kNoAttr` lies outside both and is tested for
// before any use.
enum AttrId : int {
    kHref,
    kSrc,
    kPoster,
    kBackground,
    kXlinkHref,
    kFormAction,
    kData,
    kAction,
    kSrcset,
    kImageSrcset,
    kStyle,
    kId,
    kName,
    kHttpEquiv,
    kContent,
    kRel,
    kType,
    kNoModule,
    kAttrCount,
    kNoAttr = kAttrCount
};

// Lower-cases a name of at most 15 bytes into `buffer`; longer names are
// none the check reads.
std::string_view LowerName(std::string_view name, char (&buffer)[16]) {
    // A name of 16 bytes or more gives an empty view, and that view matches no table entry because
    // the sizes are compared first.
    if (name.size() >= sizeof buffer)
        return {};
    for (std::size_t i = 0; i < name.size(); ++i)
        buffer[i] = platform::AsciiLower(name[i]);
    return std::string_view(buffer, name.size());
}

// Matches names without regard to case. `Raw` groups elements whose content is read as text up to
// the matching end tag, and `PlainText` means the rest of the file is text.
TagId TagIdOf(std::string_view name) {
    char buffer[16];
    const std::string_view n = LowerName(name, buffer);
    static constexpr std::pair<std::string_view, TagId> kTags[] = {
        {"a", TagId::A},         {"base", TagId::Base},     {"link", TagId::Link},
        {"meta", TagId::Meta},   {"object", TagId::Object}, {"form", TagId::Form},
        {"svg", TagId::Svg},     {"math", TagId::Math},     {"script", TagId::Script},
        {"style", TagId::Style}, {"xmp", TagId::Raw},       {"iframe", TagId::Raw},
        {"noembed", TagId::Raw}, {"noframes", TagId::Raw},  {"noscript", TagId::Raw},
        {"title", TagId::Raw},   {"textarea", TagId::Raw},  {"plaintext", TagId::PlainText},
    };
    // The size test comes first, so `n[0]` is read only for a non-empty name, and the first-byte
    // test rejects most names before the full compare.
    for (const auto &[tag, id] : kTags)
        if (n.size() == tag.size() && n[0] == tag[0] && n == tag)
            return id;
    return TagId::Other;
}

AttrId AttrIdOf(std::string_view name) {
    char buffer[16];
    const std::string_view n = LowerName(name, buffer);
    static constexpr std::string_view kNames[kAttrCount] = {
        "href", "src",        "poster",  "background",  "xlink:href", "formaction",
        "data", "action",     "srcset",  "imagesrcset", "style",      "id",
        "name", "http-equiv", "content", "rel",         "type",       "nomodule",
    };
    for (int i = 0; i < kAttrCount; ++i)
        if (n.size() == kNames[i].size() && n[0] == kNames[i][0] && n == kNames[i])
            return static_cast<AttrId>(i);
    return kNoAttr;
}

// rel values of <link> that make the web view load the address; the others
// (next, canonical, author, ...) only describe it.
bool LinkLoads(std::string_view rel) {
    // For example, "alternate stylesheet" loads, because any whitespace-separated token that
    // matches one of these (ignoring case) is enough.
    static constexpr std::string_view kLoaded[] = {"stylesheet",    "icon",     "preload",
                                                   "modulepreload", "prefetch", "manifest"};
    std::size_t i = 0;
    // Trailing blanks leave an empty last token, which matches nothing in the list.
    while (i < rel.size()) {
        while (i < rel.size() && IsSpace(rel[i]))
            ++i;
        const std::size_t start = i;
        while (i < rel.size() && !IsSpace(rel[i]))
            ++i;
        const std::string_view token = rel.substr(start, i - start);
        for (std::string_view loaded : kLoaded)
            if (platform::EqualsIgnoringCase(token, loaded))
                return true;
    }
    return false;
}

// The script types a browser runs as classic scripts (the HTML standard's
// JavaScript MIME types, and no type at all); others are data or templates.
bool IsClassicScript(std::string_view type) {
    // The empty entry makes `type=""` or a type of blanks alone a classic script; a missing `type`
    // attribute is handled by the caller.
    static constexpr std::string_view kJavaScript[] = {
        "",
        "text/javascript",
        "application/javascript",
        "application/ecmascript",
        "application/x-ecmascript",
        "application/x-javascript",
        "text/ecmascript",
        "text/javascript1.0",
        "text/javascript1.1",
        "text/javascript1.2",
        "text/javascript1.3",
        "text/javascript1.4",
        "text/javascript1.5",
        "text/jscript",
        "text/livescript",
        "text/x-ecmascript",
        "text/x-javascript",
    };
    // Leading and trailing HTML whitespace is trimmed, so " text/javascript " still matches.
    while (!type.empty() && IsSpace(type.front()))
        type.remove_prefix(1);
    while (!type.empty() && IsSpace(type.back()))
        type.remove_suffix(1);
    for (std::string_view js : kJavaScript)
        if (platform::EqualsIgnoringCase(type, js))
            return true;
    return false;
}

// `value` is a view into the page, still undecoded; `valuePos` is the offset of its first byte,
// used for line numbers and code spans. An attribute written without '=' keeps an empty value.
struct Attribute {
    std::string_view value;
    std::size_t valuePos = 0;
};

// Used once per page. It holds a view of the page text, so the text must outlive `Run`, and it
// appends every result to `out`.
class HtmlScanner {
  public:
    HtmlScanner(std::string_view html, HtmlScan &out) : s_(html), lines_(html), out_(out) {}

    // Each turn moves `p_` just past the next '<'. When no recognised construct follows, as in "a
    // < b", that '<' is plain text and the search goes on from there.
    void Run() {
        while (p_ < s_.size()) {
            const void *lt = std::memchr(s_.data() + p_, '<', s_.size() - p_);
            if (!lt)
                return;
            p_ = static_cast<const char *>(lt) - s_.data() + 1;
            const char c = Peek(0);
            if (c == '!') {
                MarkupDeclaration();
            } else if (c == '/') {
                // "</>" is dropped entirely; "</" followed by anything other than a letter or '>'
                // is skipped as a comment up to the next '>'.
                ++p_;
                if (platform::IsAsciiLetter(Peek(0)))
                    Tag(/*start=*/false);
                else if (Peek(0) == '>')
                    ++p_;
                else
                    SkipPast('>'); // a bogus comment
            } else if (c == '?') {
                SkipPast('>');
            } else if (platform::IsAsciiLetter(c)) {
                Tag(/*start=*/true);
            }
        }
    }

  private:
    // Returns '\0' past the end, so lookahead needs no bounds check of its own.
    char Peek(std::size_t ahead) const { return p_ + ahead < s_.size() ? s_[p_ + ahead] : '\0'; }
    // An unmatched construct swallows the rest of the text; `p_` becomes the end, which ends
    // `Run`.
    void SkipPast(char c) {
        const void *at = std::memchr(s_.data() + p_, c, s_.size() - p_);
        p_ = at ? static_cast<const char *>(at) - s_.data() + 1 : s_.size();
    }
    void SkipPast(std::string_view text) {
        const std::size_t at = s_.find(text, p_);
        p_ = at == std::string_view::npos ? s_.size() : at + text.size();
    }

    // After "<!".
    void MarkupDeclaration() {
        ++p_;
        if (s_.substr(p_, 2) == "--") {
            p_ += 2;
            // "<!-->" and "<!--->" are whole (empty) comments.
            if (Peek(0) == '>') {
                ++p_;
                return;
            }
            if (Peek(0) == '-' && Peek(1) == '>') {
                p_ += 2;
                return;
            }
            // Each "--" found, plus any further dashes, ends the comment if '>' or "!>" follows.
            // For example, "<!-- a -- b -->" passes the first "--" (a blank follows it) and ends
            // at "-->".
            for (;;) {
                const std::size_t dashes = s_.find("--", p_);
                if (dashes == std::string_view::npos) {
                    p_ = s_.size();
                    return;
                }
                p_ = dashes + 2;
                while (Peek(0) == '-')
                    ++p_;
                if (Peek(0) == '>') {
                    ++p_;
                    return;
                }
                if (Peek(0) == '!' && Peek(1) == '>') {
                    p_ += 2;
                    return;
                }
            }
        }
        // CDATA sections exist only inside svg/math. In HTML content, "<![CDATA[" is a bogus
        // comment that ends at the first '>'.
        if (foreignDepth_ > 0 && s_.substr(p_, 7) == "[CDATA[") {
            SkipPast("]]>");
            return;
        }
        SkipPast('>'); // doctype or bogus comment
    }

    // The first position from p_ on whose class has one of `stops`.
    std::size_t Until(unsigned char stops) const {
        std::size_t i = p_;
        while (i < s_.size() && !(kClasses.of[static_cast<unsigned char>(s_[i])] & stops))
            ++i;
        return i;
    }
    void SkipBlanks() {
        while (p_ < s_.size() && (kClasses.of[static_cast<unsigned char>(s_[p_])] & kBlank))
            ++p_;
    }

    // At the first letter of the tag name.
    void Tag(bool start) {
        // The name runs to a blank, '/' or '>' and is kept as written, because `EndTagAt` later
        // needs it.
        const std::size_t nameStart = p_;
        p_ = Until(kEndsTagName);
        tagName_ = s_.substr(nameStart, p_ - nameStart);
        const TagId tag = TagIdOf(tagName_);
        // Clears the per-tag state, so `Find` and `order_` see only this tag's attributes.
        seen_ = 0;
        count_ = 0;
        bool selfClosing = false;
        for (;;) {
            // The flag survives only when '/' comes right before '>': "<svg/>" is self-closing,
            // while in "<svg / >" the final blank clears it.
            while (p_ < s_.size() && (IsSpace(s_[p_]) || s_[p_] == '/')) {
                selfClosing = s_[p_] == '/';
                ++p_;
            }
            if (p_ >= s_.size())
                return; // a tag cut off by the end of the file is dropped
            if (s_[p_] == '>') {
                ++p_;
                break;
            }
            selfClosing = false;
            // The attribute's name; a leading "=" belongs to it.
            const std::size_t attrStart = p_++;
            p_ = Until(kEndsAttrName);
            const std::string_view name = s_.substr(attrStart, p_ - attrStart);
            SkipBlanks();
            Attribute a;
            // Blanks are allowed on both sides of '='.
            if (Peek(0) == '=') {
                ++p_;
                SkipBlanks();
                const char q = Peek(0);
                if (q == '"' || q == '\'') {
                    const std::size_t valueStart = ++p_;
                    const void *end = std::memchr(s_.data() + p_, q, s_.size() - p_);
                    if (!end) { // the rest of the file is the value of a tag never ended
                        p_ = s_.size();
                        return;
                    }
                    p_ = static_cast<const char *>(end) - s_.data();
                    a.value = s_.substr(valueStart, p_ - valueStart);
                    a.valuePos = valueStart;
                    ++p_;
                } else {
                    // An unquoted value ends only at a blank or '>', so in "<a href=x/>" the value
                    // is "x/".
                    const std::size_t valueStart = p_;
                    p_ = Until(kEndsBareValue);
                    a.value = s_.substr(valueStart, p_ - valueStart);
                    a.valuePos = valueStart;
                }
            }
            // The first of duplicate attributes counts.
            const AttrId id = start ? AttrIdOf(name) : kNoAttr;
            // The `seen_` bit drops later duplicates. `order_` keeps the written order, so that
            // `StartTag` asks `LineCounter` for growing positions. End tags reach here as
            // `kNoAttr`, so their attributes are parsed only to be skipped.
            if (id != kNoAttr && !(seen_ & (1u << id))) {
                seen_ |= 1u << id;
                attributes_[id] = a;
                order_[count_++] = id;
            }
        }
        // An end tag matters only for closing svg/math nesting; raw-text elements are closed by
        // `EndTagAt` instead.
        if (!start) {
            // Guarded so that a stray "</svg>" outside foreign content cannot make the depth
            // negative.
            if (foreignDepth_ > 0 && (tag == TagId::Svg || tag == TagId::Math))
                --foreignDepth_;
            return;
        }
        StartTag(tag, selfClosing);
    }

    // Null when the current tag lacks the attribute. The pointer is into `attributes_` and holds
    // only until the next `Tag`.
    const Attribute *Find(AttrId id) const {
        return (seen_ & (1u << id)) ? &attributes_[id] : nullptr;
    }

    // The value is decoded, and its line is the line of the value's first byte.
    void Address(const Attribute &a) {
        out_.addresses.push_back({DecodeReferences(a.value), lines_.At(a.valuePos)});
    }

    // The attributes in the order written, so that line numbers only grow.
    void StartTag(TagId tag, bool selfClosing) {
        const Attribute *equiv = Find(kHttpEquiv);
        // Worked out before the loop, because `http-equiv` may be written after `content`.
        const bool refresh =
            tag == TagId::Meta && equiv && platform::EqualsIgnoringCase(equiv->value, "refresh");
        const Attribute *rel = Find(kRel);
        // True for every tag except `<link>`, whose `href` counts only when `rel` names a loading
        // relation; a `<link>` without `rel` loads nothing.
        const bool loads = tag != TagId::Link || (rel && LinkLoads(rel->value));
        for (int k = 0; k < count_; ++k) {
            const AttrId id = order_[k];
            const Attribute &a = attributes_[id];
            switch (id) {
            case kHref:
                // Only the first `<base href>` is kept, and it is not itself recorded as an
                // address.
                if (tag == TagId::Base) {
                    if (!out_.baseHref)
                        out_.baseHref = DecodeReferences(a.value);
                } else if (loads) {
                    Address(a);
                }
                break;
            // These attributes count on any tag.
            case kSrc:
            case kPoster:
            case kBackground:
            case kXlinkHref:
            case kFormAction:
                Address(a);
                break;
            case kData:
                if (tag == TagId::Object)
                    Address(a);
                break;
            case kAction:
                if (tag == TagId::Form)
                    Address(a);
                break;
            case kSrcset:
            case kImageSrcset:
                SourceSet(a);
                break;
            // The address scan gets the decoded value. The code record keeps the raw, undecoded
            // span, so its offset and size are places in the page text.
            case kStyle: {
                // The line is taken before `ScanCss` runs, so the counter still sees growing
                // positions.
                const int line = lines_.At(a.valuePos);
                ScanCss(DecodeReferences(a.value), line, out_.addresses);
                out_.code.push_back(
                    {HtmlScan::Code::Language::Style, a.valuePos, a.value.size(), line});
                break;
            }
            case kType:
                // "module" must match the whole value (ignoring case), with no trimming.
                if (tag == TagId::Script && platform::EqualsIgnoringCase(a.value, "module"))
                    out_.moduleScripts.push_back(lines_.At(a.valuePos));
                break;
            case kNoModule:
                // Once any `<script nomodule>` is seen, the flag stays set.
                out_.moduleFallback = out_.moduleFallback || tag == TagId::Script;
                break;
            case kId:
                // An empty `id` names no fragment target.
                if (!a.value.empty())
                    out_.anchors.push_back(DecodeReferences(a.value));
                break;
            case kName:
                if (tag == TagId::A && !a.value.empty())
                    out_.anchors.push_back(DecodeReferences(a.value));
                break;
            case kContent:
                if (refresh)
                    Refresh(a);
                break;
            default:
                break;
            }
        }
        // A self-closing svg/math opens no nesting. Inside open foreign content the raw-text
        // branch below is skipped, so `<style>` or `<script>` there is read as markup.
        if (tag == TagId::Svg || tag == TagId::Math) {
            if (!selfClosing)
                ++foreignDepth_;
            return;
        }
        if (foreignDepth_ > 0)
            return;
        // Everything after `<plaintext>` is text, so the scan stops.
        if (tag == TagId::PlainText) {
            p_ = s_.size();
        } else if (tag == TagId::Script || tag == TagId::Style || tag == TagId::Raw) {
            // Any `<script>` outside foreign content counts, whatever its type.
            out_.hasScript = out_.hasScript || tag == TagId::Script;
            const std::size_t textStart = p_;
            // The content ends at the matching end tag, or at the end of the file. `p_` moves
            // there so that `Run` then reads that end tag normally.
            const std::size_t textEnd = EndTagAt(textStart);
            if (tag == TagId::Style) {
                const int line = lines_.At(textStart);
                // Raw text holds no character references, so the CSS scan gets the text undecoded.
                ScanCss(s_.substr(textStart, textEnd - textStart), line, out_.addresses);
                out_.code.push_back(
                    {HtmlScan::Code::Language::Style, textStart, textEnd - textStart, line});
            } else if (tag == TagId::Script) {
                const Attribute *type = Find(kType);
                // No `type` attribute means a classic script; module and data scripts get no code
                // entry.
                if (!type || IsClassicScript(type->value))
                    out_.code.push_back({HtmlScan::Code::Language::Script, textStart,
                                         textEnd - textStart, lines_.At(textStart)});
            }
            p_ = textEnd;
        }
    }

    // Where the end tag of the current element is: "</" and its name, then
    // a blank, "/" or ">". The end of the file when there is none.
    std::size_t EndTagAt(std::size_t textStart) const {
        char buffer[16];
        // Raw-text tag names are at most 9 bytes, so the lower-cased copy is never empty here.
        const std::string_view name = LowerName(tagName_, buffer);
        // After a miss the search steps past that "</" and goes on.
        for (std::size_t at = textStart;; at += 2) {
            at = s_.find("</", at);
            if (at == std::string_view::npos)
                return s_.size();
            const std::size_t after = at + 2 + name.size();
            // A following character is required, so "</styles>" does not end `<style>`, and
            // neither does "</style" at the very end of the file.
            if (after < s_.size() &&
                platform::EqualsIgnoringCase(s_.substr(at + 2, name.size()), name) &&
                (IsSpace(s_[after]) || s_[after] == '/' || s_[after] == '>'))
                return at;
        }
    }

    // "5; url=next.htm": the page a refresh goes to, if it names one.
    void Refresh(const Attribute &content) {
        // Skips blanks, the delay (digits and dots), one ';' or ',' and an optional "url ="
        // prefix. For example, "5; url='next.htm'" gives next.htm.
        const std::string v = DecodeReferences(content.value);
        std::size_t i = 0;
        while (i < v.size() && IsSpace(v[i]))
            ++i;
        while (i < v.size() && (IsDigit(v[i]) || v[i] == '.'))
            ++i;
        while (i < v.size() && IsSpace(v[i]))
            ++i;
        if (i < v.size() && (v[i] == ';' || v[i] == ','))
            ++i;
        while (i < v.size() && IsSpace(v[i]))
            ++i;
        // A content of only a delay, such as "5", names no page and records nothing.
        if (i >= v.size())
            return;
        // "url" without a following '=' stays part of the address: "0; urlpage.htm" gives
        // "urlpage.htm".
        if (platform::EqualsIgnoringCase(std::string_view(v).substr(i, 3), "url")) {
            std::size_t j = i + 3;
            while (j < v.size() && IsSpace(v[j]))
                ++j;
            if (j < v.size() && v[j] == '=') {
                i = j + 1;
                while (i < v.size() && IsSpace(v[i]))
                    ++i;
            }
        }
        std::string url = v.substr(i);
        // With no closing quote, the address runs to the end of the value.
        if (!url.empty() && (url[0] == '"' || url[0] == '\'')) {
            const std::size_t end = url.find(url[0], 1);
            url = url.substr(1, end == std::string::npos ? std::string::npos : end - 1);
        }
        // `refresh` keeps only the first target, but every refresh address is added to the list.
        if (!out_.refresh)
            out_.refresh = url;
        out_.addresses.push_back({url, lines_.At(content.valuePos)});
    }

    // "a.png 1x, b.png 2x": every candidate's address.
    void SourceSet(const Attribute &a) {
        // For example, "a.png 1x, b.png 2x" yields a.png, then skips " 1x" up to the comma, then
        // yields b.png.
        const std::string v = DecodeReferences(a.value);
        const int line = lines_.At(a.valuePos);
        std::size_t i = 0;
        while (i < v.size()) {
            while (i < v.size() && (IsSpace(v[i]) || v[i] == ','))
                ++i;
            const std::size_t start = i;
            while (i < v.size() && !IsSpace(v[i]))
                ++i;
            std::size_t end = i;
            // A token written as "a.png," is a candidate with no descriptors, so the descriptor
            // skip is left out for it.
            const bool commaEnded = end > start && v[end - 1] == ',';
            while (end > start && v[end - 1] == ',')
                --end;
            if (end > start)
                out_.addresses.push_back({v.substr(start, end - start), line});
            if (commaEnded)
                continue;
            // Descriptors up to the next comma outside parentheses.
            int depth = 0;
            for (; i < v.size(); ++i) {
                if (v[i] == '(')
                    ++depth;
                else if (v[i] == ')' && depth > 0)
                    --depth;
                else if (v[i] == ',' && depth == 0)
                    break;
            }
        }
    }

    std::string_view s_;
    std::size_t p_ = 0;
    LineCounter lines_;
    HtmlScan &out_;
    // The number of open svg/math elements.
    int foreignDepth_ = 0;
    std::string_view tagName_; // of the current tag, as written
    std::uint32_t seen_ = 0;   // AttrId bits of the current tag
    // The number of entries filled in `order_` for the current tag.
    int count_ = 0;
    // Only the entries whose `seen_` bit is set belong to the current tag; the others may be left
    // over from earlier tags.
    Attribute attributes_[kAttrCount];
    AttrId order_[kAttrCount] = {};
};

} // namespace

// Builds a fresh scan for each call; the results hold copies, not views of `html`.
HtmlScan ScanHtml(std::string_view html) {
    HtmlScan scan;
    HtmlScanner(html, scan).Run();
    return scan;
}

} // namespace ebook::compiler
