#include "compiler/core/html_scan.h"

#include "compiler/core/css_scan.h"
#include "compiler/core/utf8_text.h"

#include <cstring>

namespace ebook::compiler {

namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}
bool IsAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}
bool EqualsLower(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (Lower(text[i]) != lower[i])
            return false;
    return true;
}

// Character references inside an attribute value. Numeric ones are decoded
// whole; of the named ones the few that occur in addresses and names are.
// An unknown name stays as written, as does a named reference without ";"
// that runs on into a letter, digit or "=" (the rule for attribute values).
std::string DecodeReferences(std::string_view v) {
    static constexpr std::pair<std::string_view, std::string_view> kNamed[] = {
        {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}, {"nbsp", "\xC2\xA0"},
    };
    std::string out;
    out.reserve(v.size());
    for (std::size_t i = 0; i < v.size();) {
        if (v[i] != '&') {
            out.push_back(v[i++]);
            continue;
        }
        std::size_t j = i + 1;
        if (j < v.size() && v[j] == '#') {
            ++j;
            const bool hex = j < v.size() && (v[j] == 'x' || v[j] == 'X');
            if (hex)
                ++j;
            unsigned long cp = 0;
            const std::size_t digits = j;
            for (; j < v.size(); ++j) {
                const char c = Lower(v[j]);
                int d = IsDigit(c) ? c - '0' : (hex && c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
                if (d < 0)
                    break;
                if (cp <= 0x10FFFF)
                    cp = cp * (hex ? 16 : 10) + static_cast<unsigned long>(d);
            }
            if (j == digits) {
                out.push_back(v[i++]);
                continue;
            }
            if (j < v.size() && v[j] == ';')
                ++j;
            AppendUtf8(out, cp);
            i = j;
            continue;
        }
        bool decoded = false;
        for (const auto &[name, text] : kNamed) {
            if (v.substr(j, name.size()) != name)
                continue;
            std::size_t end = j + name.size();
            if (end < v.size() && v[end] == ';') {
                ++end;
            } else if (end < v.size() && (IsAlpha(v[end]) || IsDigit(v[end]) || v[end] == '=')) {
                continue;
            }
            out += text;
            i = end;
            decoded = true;
            break;
        }
        if (!decoded)
            out.push_back(v[i++]);
    }
    return out;
}

// Line numbers for positions met in increasing order.
class LineCounter {
  public:
    explicit LineCounter(std::string_view text) : text_(text) {}
    int At(std::size_t pos) {
        if (pos < pos_) { // not expected; count again from the start
            pos_ = 0;
            line_ = 1;
        }
        const char *p = text_.data() + pos_;
        const char *end = text_.data() + pos;
        while ((p = static_cast<const char *>(std::memchr(p, '\n', end - p))) != nullptr) {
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

struct Attribute {
    std::string_view value;
    std::size_t valuePos = 0;
};

// How the text after a start tag is tokenized.
enum class TextMode { Data, RawText, Script, PlainText };

TextMode ModeOf(std::string_view tag) {
    static constexpr std::string_view kRaw[] = {"style",   "xmp",      "iframe",   "noembed",
                                                "noframes", "noscript", "title",   "textarea"};
    if (tag == "script")
        return TextMode::Script;
    if (tag == "plaintext")
        return TextMode::PlainText;
    for (std::string_view raw : kRaw)
        if (tag == raw)
            return TextMode::RawText;
    return TextMode::Data;
}

class HtmlScanner {
  public:
    HtmlScanner(std::string_view html, HtmlScan &out) : s_(html), lines_(html), out_(out) {}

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
                ++p_;
                if (IsAlpha(Peek(0)))
                    Tag(/*start=*/false);
                else if (Peek(0) == '>')
                    ++p_;
                else
                    SkipPast('>'); // a bogus comment
            } else if (c == '?') {
                SkipPast('>');
            } else if (IsAlpha(c)) {
                Tag(/*start=*/true);
            }
        }
    }

  private:
    char Peek(std::size_t ahead) const {
        return p_ + ahead < s_.size() ? s_[p_ + ahead] : '\0';
    }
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
        if (foreignDepth_ > 0 && s_.substr(p_, 7) == "[CDATA[") {
            SkipPast("]]>");
            return;
        }
        SkipPast('>'); // doctype or bogus comment
    }

    // At the first letter of the tag name.
    void Tag(bool start) {
        name_.clear();
        while (p_ < s_.size() && !IsSpace(s_[p_]) && s_[p_] != '/' && s_[p_] != '>')
            name_.push_back(Lower(s_[p_++]));
        attributes_.clear();
        names_.clear();
        bool selfClosing = false;
        for (;;) {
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
            const std::size_t nameStart = p_++;
            while (p_ < s_.size() && !IsSpace(s_[p_]) && s_[p_] != '/' && s_[p_] != '>' &&
                   s_[p_] != '=')
                ++p_;
            const std::string_view name = s_.substr(nameStart, p_ - nameStart);
            Attribute a;
            while (p_ < s_.size() && IsSpace(s_[p_]))
                ++p_;
            if (Peek(0) == '=') {
                ++p_;
                while (p_ < s_.size() && IsSpace(s_[p_]))
                    ++p_;
                const char q = Peek(0);
                if (q == '"' || q == '\'') {
                    const std::size_t valueStart = ++p_;
                    const void *end = std::memchr(s_.data() + p_, q, s_.size() - p_);
                    if (!end)
                        return;
                    p_ = static_cast<const char *>(end) - s_.data();
                    a.value = s_.substr(valueStart, p_ - valueStart);
                    a.valuePos = valueStart;
                    ++p_;
                } else {
                    const std::size_t valueStart = p_;
                    while (p_ < s_.size() && !IsSpace(s_[p_]) && s_[p_] != '>')
                        ++p_;
                    a.value = s_.substr(valueStart, p_ - valueStart);
                    a.valuePos = valueStart;
                }
            }
            AddAttribute(name, a);
        }
        if (!start) {
            if (foreignDepth_ > 0 && (name_ == "svg" || name_ == "math"))
                --foreignDepth_;
            return;
        }
        StartTag(selfClosing);
    }

    // Keeps the first of duplicate attributes, as the standard does.
    void AddAttribute(std::string_view name, const Attribute &a) {
        std::string lower(name);
        for (char &c : lower)
            c = Lower(c);
        for (const std::string &seen : names_)
            if (seen == lower)
                return;
        names_.push_back(std::move(lower));
        attributes_.push_back(a);
    }

    const Attribute *Find(std::string_view name) const {
        for (std::size_t i = 0; i < names_.size(); ++i)
            if (names_[i] == name)
                return &attributes_[i];
        return nullptr;
    }

    void Address(const Attribute &a) {
        out_.addresses.push_back({DecodeReferences(a.value), lines_.At(a.valuePos)});
    }

    void StartTag(bool selfClosing) {
        for (std::size_t i = 0; i < names_.size(); ++i) {
            const std::string &n = names_[i];
            const Attribute &a = attributes_[i];
            if (n == "href") {
                if (name_ == "base") {
                    if (!out_.baseHref)
                        out_.baseHref = DecodeReferences(a.value);
                } else {
                    Address(a);
                }
            } else if (n == "src" || n == "poster" || n == "background" || n == "xlink:href" ||
                       n == "formaction" || (n == "data" && name_ == "object") ||
                       (n == "action" && name_ == "form")) {
                Address(a);
            } else if (n == "srcset" || n == "imagesrcset") {
                SourceSet(a);
            } else if (n == "style") {
                ScanCss(DecodeReferences(a.value), lines_.At(a.valuePos), out_.addresses);
            } else if (n == "id" || (n == "name" && name_ == "a")) {
                if (!a.value.empty())
                    out_.anchors.push_back(DecodeReferences(a.value));
            }
        }
        if (name_ == "meta")
            Meta();
        if (name_ == "svg" || name_ == "math") {
            if (!selfClosing)
                ++foreignDepth_;
            return;
        }
        if (foreignDepth_ > 0)
            return;
        switch (ModeOf(name_)) {
        case TextMode::Data:
            return;
        case TextMode::PlainText:
            p_ = s_.size();
            return;
        case TextMode::RawText:
        case TextMode::Script: {
            const std::size_t textStart = p_;
            const std::size_t textEnd = EndTagAt(name_);
            if (name_ == "style")
                ScanCss(s_.substr(textStart, textEnd - textStart), lines_.At(textStart),
                        out_.addresses);
            p_ = textEnd;
            return;
        }
        }
    }

    // Where "</name" followed by a space, "/" or ">" starts; the end of the
    // text when there is none.
    std::size_t EndTagAt(const std::string &name) const {
        std::size_t at = p_;
        for (;;) {
            at = s_.find("</", at);
            if (at == std::string_view::npos)
                return s_.size();
            const std::size_t after = at + 2 + name.size();
            if (after < s_.size() && EqualsLower(s_.substr(at + 2, name.size()), name) &&
                (IsSpace(s_[after]) || s_[after] == '/' || s_[after] == '>'))
                return at;
            at += 2;
        }
    }

    void Meta() {
        const Attribute *equiv = Find("http-equiv");
        const Attribute *content = Find("content");
        if (const Attribute *charset = Find("charset")) {
            if (out_.declaredCharset.empty())
                out_.declaredCharset = Trim(DecodeReferences(charset->value));
        } else if (equiv && content && EqualsLower(equiv->value, "content-type")) {
            if (out_.declaredCharset.empty())
                out_.declaredCharset = CharsetOfContentType(DecodeReferences(content->value));
        }
        if (equiv && content && EqualsLower(equiv->value, "refresh"))
            Refresh(*content);
    }

    static std::string Trim(std::string text) {
        std::size_t b = 0, e = text.size();
        while (b < e && IsSpace(text[b]))
            ++b;
        while (e > b && IsSpace(text[e - 1]))
            --e;
        return text.substr(b, e - b);
    }

    static std::string CharsetOfContentType(const std::string &value) {
        std::string lower(value);
        for (char &c : lower)
            c = Lower(c);
        std::size_t at = lower.find("charset");
        if (at == std::string::npos)
            return {};
        at += 7;
        while (at < value.size() && IsSpace(value[at]))
            ++at;
        if (at >= value.size() || value[at] != '=')
            return {};
        ++at;
        while (at < value.size() && IsSpace(value[at]))
            ++at;
        if (at < value.size() && (value[at] == '"' || value[at] == '\'')) {
            const std::size_t end = value.find(value[at], at + 1);
            return end == std::string::npos ? std::string() : value.substr(at + 1, end - at - 1);
        }
        std::size_t end = at;
        while (end < value.size() && !IsSpace(value[end]) && value[end] != ';')
            ++end;
        return value.substr(at, end - at);
    }

    // "5; url=next.htm": the page a refresh goes to, if it names one.
    void Refresh(const Attribute &content) {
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
        if (i >= v.size())
            return;
        if (EqualsLower(std::string_view(v).substr(i, 3), "url")) {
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
        if (!url.empty() && (url[0] == '"' || url[0] == '\'')) {
            const std::size_t end = url.find(url[0], 1);
            url = url.substr(1, end == std::string::npos ? std::string::npos : end - 1);
        }
        out_.addresses.push_back({url, lines_.At(content.valuePos)});
    }

    // "a.png 1x, b.png 2x": every candidate's address.
    void SourceSet(const Attribute &a) {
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
    int foreignDepth_ = 0;
    std::string name_;
    std::vector<Attribute> attributes_;
    std::vector<std::string> names_;
};

} // namespace

HtmlScan ScanHtml(std::string_view html) {
    HtmlScan scan;
    HtmlScanner(html, scan).Run();
    return scan;
}

} // namespace ebook::compiler
