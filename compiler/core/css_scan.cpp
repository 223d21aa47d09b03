#include "compiler/core/css_scan.h"

#include "platform/ascii.h"
#include "platform/utf8.h"

namespace ebook::compiler {

namespace {

bool IsHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool IsNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || static_cast<unsigned char>(c) >= 0x80;
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

class CssScanner {
  public:
    CssScanner(std::string_view css, int firstLine, FoundAddresses &out)
        : s_(css), line_(firstLine), out_(out) {}

    void Run() {
        bool afterImport = false;
        while (p_ < s_.size()) {
            const char c = s_[p_];
            if (c == '/' && Peek(1) == '*') {
                const std::size_t end = s_.find("*/", p_ + 2);
                Advance(end == std::string_view::npos ? s_.size() : end + 2);
            } else if (c == '"' || c == '\'') {
                const int line = line_;
                std::string text = String(c);
                if (afterImport)
                    out_.push_back({std::move(text), line});
                afterImport = false;
            } else if (c == '@') {
                Advance(p_ + 1);
                afterImport = Name() == "import";
            } else if (IsNameChar(c) || (c == '\\' && Peek(1) != '\n' && Peek(1) != '\0')) {
                const std::string name = Name();
                if (name == "url" && Peek(0) == '(') {
                    Advance(p_ + 1);
                    Url();
                }
                afterImport = false;
            } else {
                if (!IsSpace(c))
                    afterImport = false;
                Advance(p_ + 1);
            }
        }
    }

  private:
    char Peek(std::size_t ahead) const { return p_ + ahead < s_.size() ? s_[p_ + ahead] : '\0'; }

    void Advance(std::size_t to) {
        for (; p_ < to; ++p_)
            if (s_[p_] == '\n')
                ++line_;
    }

    // After a backslash: the escaped code point, appended as UTF-8.
    void Escape(std::string &out) {
        if (p_ >= s_.size())
            return;
        if (!IsHex(s_[p_])) {
            out.push_back(s_[p_]);
            Advance(p_ + 1);
            return;
        }
        unsigned long cp = 0;
        std::size_t n = 0;
        for (; n < 6 && p_ < s_.size() && IsHex(s_[p_]); ++n, ++p_)
            cp =
                cp * 16 + static_cast<unsigned long>(IsHex(s_[p_]) && s_[p_] <= '9'
                                                         ? s_[p_] - '0'
                                                         : platform::AsciiLower(s_[p_]) - 'a' + 10);
        if (p_ < s_.size() && IsSpace(s_[p_]))
            Advance(p_ + 1);
        // A NUL reads as U+FFFD, as in a browser.
        platform::AppendUtf8(out, cp == 0 ? platform::kReplacementCharacter : char32_t(cp));
    }

    std::string Name() {
        std::string name;
        while (p_ < s_.size()) {
            const char c = s_[p_];
            if (c == '\\' && Peek(1) != '\n' && Peek(1) != '\0') {
                Advance(p_ + 1);
                Escape(name);
            } else if (IsNameChar(c)) {
                name.push_back(platform::AsciiLower(c));
                ++p_;
            } else {
                break;
            }
        }
        return name;
    }

    // A quoted string starting at the quote; an unescaped line end ends it.
    std::string String(char quote) {
        std::string text;
        Advance(p_ + 1);
        while (p_ < s_.size()) {
            const char c = s_[p_];
            if (c == quote) {
                ++p_;
                break;
            }
            if (c == '\n')
                break;
            if (c == '\\') {
                Advance(p_ + 1);
                if (Peek(0) == '\n')
                    Advance(p_ + 1); // a continued line
                else
                    Escape(text);
                continue;
            }
            text.push_back(c);
            ++p_;
        }
        return text;
    }

    // After "url(": a quoted or a bare address up to ")".
    void Url() {
        while (p_ < s_.size() && IsSpace(s_[p_]))
            Advance(p_ + 1);
        const int line = line_;
        std::string text;
        if (Peek(0) == '"' || Peek(0) == '\'') {
            text = String(s_[p_]);
        } else {
            while (p_ < s_.size() && s_[p_] != ')' && !IsSpace(s_[p_])) {
                if (s_[p_] == '\\') {
                    Advance(p_ + 1);
                    Escape(text);
                } else {
                    text.push_back(s_[p_++]);
                }
            }
        }
        out_.push_back({std::move(text), line});
    }

    std::string_view s_;
    std::size_t p_ = 0;
    int line_;
    FoundAddresses &out_;
};

} // namespace

void ScanCss(std::string_view css, int firstLine, FoundAddresses &out) {
    CssScanner(css, firstLine, out).Run();
}

} // namespace ebook::compiler
