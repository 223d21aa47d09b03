/*
 * Finds JavaScript and CSS features that Internet Explorer 11 lacks, and records the first line on
 * which each is seen. Each language is scanned in two passes. A tokenizer cuts the text into
 * string_view tokens, each tagged with its line by a shared line-counting Cursor. A feature pass
 * then reads those tokens, looking a few tokens ahead or behind to tell a real use from a
 * look-alike. Tokens point into the caller's text, so that text must outlive a scan; Ie11Uses
 * gathers results over any number of scans and keeps the lowest line per feature.
 */
#include "compiler/core/ie11_scan.h"

#include "platform/ascii.h"

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

namespace ebook::compiler {

namespace {

// Indexed by the Ie11Feature value, so the order here must follow the enum's; the assertion below
// checks only the count.
constexpr const char *kFeatureNames[] = {
    "arrow function",
    "class",
    "template literal",
    "destructuring",
    "spread or rest (...)",
    "async/await",
    "ES module (import/export)",
    "fetch()",
    "Promise",
    "optional chaining (?.)",
    "nullish coalescing (?\?)",
    "for...of",
    "Object.assign",
    "Object.entries",
    "Object.values",
    "Symbol",
    "CSS custom property (--name, var())",
    "CSS grid layout",
    "CSS gap",
    "position: sticky",
    "object-fit",
};
static_assert(std::size(kFeatureNames) == static_cast<std::size_t>(Ie11Feature::Count),
              "one name per feature");

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
// Bytes of 0x80 and up count as name characters, so a name holding non-ASCII text stays one token.
bool IsNonAscii(char c) {
    return static_cast<unsigned char>(c) >= 0x80;
}
// Newline is left out because each tokenizer handles it itself; the JavaScript one uses it to
// reset its line-start flag.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}
// A cursor over one text that counts lines as it moves.
class Cursor {
  public:
    // firstLine is the number given to the text's first line, so text cut from a larger file
    // reports lines of that file.
    Cursor(std::string_view text, int firstLine) : s_(text), line_(firstLine) {}

    bool AtEnd() const { return p_ >= s_.size(); }
    // Returns '\0' past the end, so look-ahead never reads outside the text and callers can
    // compare without checking AtEnd first.
    char Peek(std::size_t ahead = 0) const {
        return p_ + ahead < s_.size() ? s_[p_ + ahead] : '\0';
    }
    // substr clamps at the end, so a text that would run past the end compares unequal.
    bool LooksAt(std::string_view text) const { return s_.substr(p_, text.size()) == text; }
    // The only step that counts lines; at the end it does nothing, so Skip and SkipPast can
    // overrun safely in count.
    void Next() {
        if (p_ >= s_.size())
            return;
        if (s_[p_] == '\n')
            ++line_;
        ++p_;
    }
    void Skip(std::size_t n) {
        for (std::size_t i = 0; i < n && !AtEnd(); ++i)
            Next();
    }
    // Up to the line's end, which stays for the caller.
    void SkipToLineEnd() {
        // Moves p_ directly without counting lines, which holds because it halts before any '\n'.
        while (!AtEnd() && Peek() != '\n')
            ++p_;
    }
    // Past the next `end`, or to the end of the text.
    void SkipPast(std::string_view end) {
        // An unclosed block comment runs to the end of the text.
        while (!AtEnd() && !LooksAt(end))
            Next();
        Skip(end.size());
    }
    // A quoted string from its opening quote; it ends at its quote or,
    // unterminated, before the line's end.
    void SkipQuoted() {
        const char quote = Peek();
        // The opening quote is passed without Next because it is never a newline.
        ++p_;
        while (!AtEnd()) {
            const char c = Peek();
            if (c == quote) {
                ++p_;
                return;
            }
            // A raw newline ends an unterminated string and is left for the caller, so a missing
            // quote misreads one line at most.
            if (c == '\n')
                return;
            // A backslash hides the next character, so in "a\"b" the escaped quote does not end
            // the string; for a line continuation the '\r' of a CRLF is passed here and Next then
            // takes the '\n' and counts the line.
            if (c == '\\') {
                ++p_;
                if (Peek() == '\r' && Peek(1) == '\n')
                    ++p_;
            }
            Next();
        }
    }
    std::size_t pos() const { return p_; }
    int line() const { return line_; }
    // The text between start and the current position, as a view into the scanned text.
    std::string_view From(std::size_t start) const { return s_.substr(start, p_ - start); }

  private:
    std::string_view s_;
    std::size_t p_ = 0;
    int line_;
};

// --- JavaScript -------------------------------------------------------

enum class Js { Name, Number, String, Template, Regex, Punct };

// text is a view into the script; line is the line of the token's first character.
struct JsToken {
    Js type;
    std::string_view text;
    int line;
};

bool IsNameStart(char c) {
    // A backslash starts an escape inside a name; the name loop in Run passes it two characters at
    // a time.
    return platform::IsAsciiLetter(c) || c == '_' || c == '$' || c == '\\' || IsNonAscii(c);
}
bool IsNamePart(char c) {
    return IsNameStart(c) || IsDigit(c);
}

// Longest first, so that ">=" is never read as "=>" and "===" never as "==".
constexpr std::string_view kPunctuators[] = {
    ">>>=", "...", "===", "!==", "**=", "<<=", ">>=", ">>>", "&&=", "||=", "?\?=",
    "=>",   "==",  "!=",  "<=",  ">=",  "&&",  "||",  "?\?", "?.",  "++",  "--",
    "+=",   "-=",  "*=",  "/=",  "%=",  "&=",  "|=",  "^=",  "<<",  ">>",  "**",
};

// Names after which a "/" starts a regular expression, not a division.
constexpr std::string_view kBeforeExpression[] = {
    "return", "typeof", "instanceof", "in", "of",   "new",   "delete",
    "void",   "throw",  "case",       "do", "else", "yield", "await",
};

// A linear search; the lists are short.
template <std::size_t N> bool OneOf(std::string_view text, const std::string_view (&list)[N]) {
    return std::find(std::begin(list), std::end(list), text) != std::end(list);
}

// Tokens of a script: names, numbers, punctuators; strings, template text,
// regular expressions and comments as single tokens or nothing, so that what
// they hold is never taken for code. A string or regular expression left
// open ends with its line, so a misread costs one line at most.
class JsTokenizer {
  public:
    JsTokenizer(std::string_view script, int firstLine) : c_(script, firstLine) {}

    // Characters are consumed in a single left-to-right pass, and each branch pushes at most one
    // token whose text runs from start to where the branch stopped.
    std::vector<JsToken> Run() {
        bool lineStart = true; // only blanks and comments since the line began
        while (!c_.AtEnd()) {
            const char ch = c_.Peek();
            if (ch == '\n') {
                c_.Next();
                lineStart = true;
                continue;
            }
            if (IsBlank(ch)) {
                c_.Next();
                continue;
            }
            // "<!--" anywhere and "-->" at a line's start are line comments
            // in scripts, left from hiding them from very old browsers.
            if (c_.LooksAt("//") || c_.LooksAt("<!--") || (lineStart && c_.LooksAt("-->"))) {
                c_.SkipToLineEnd();
                continue;
            }
            // A block comment leaves lineStart as it was, even when it spans lines.
            if (c_.LooksAt("/*")) {
                c_.Skip(2);
                c_.SkipPast("*/");
                continue;
            }
            // Any real token ends the line start, so a "-->" after code is read as the punctuator
            // "--" followed by ">".
            lineStart = false;
            // Position and line are taken before anything is consumed, so a token spanning lines
            // reports its first line.
            const std::size_t start = c_.pos();
            const int line = c_.line();
            if (ch == '"' || ch == '\'') {
                c_.SkipQuoted();
                Push(Js::String, start, line);
            } else if (ch == '`') {
                c_.Next();
                Push(Js::Template, start, line);
                TemplateText();
            } else if (IsDigit(ch) || (ch == '.' && IsDigit(c_.Peek(1)))) {
                Number();
                Push(Js::Number, start, line);
            } else if (IsNameStart(ch)) {
                while (!c_.AtEnd() && IsNamePart(c_.Peek()))
                    c_.Skip(c_.Peek() == '\\' ? 2 : 1);
                Push(Js::Name, start, line);
            } else if (ch == '/' && RegexAllowed()) {
                Regex();
                Push(Js::Regex, start, line);
            } else if (ch == '}' && !substitutions_.empty() && substitutions_.back() == depth_) {
                // The end of a template's ${...}: its text goes on.
                substitutions_.pop_back();
                c_.Next();
                Push(Js::Template, start, line);
                TemplateText();
            } else {
                // depth_ stops at zero, so a stray "}" cannot make it negative and break the
                // comparison with substitutions_.
                if (ch == '{')
                    ++depth_;
                else if (ch == '}' && depth_ > 0)
                    --depth_;
                Punctuator();
                Push(Js::Punct, start, line);
            }
        }
        return std::move(tokens_);
    }

  private:
    // Every token's text is a view from start to the cursor's current position.
    void Push(Js type, std::size_t start, int line) {
        tokens_.push_back({type, c_.From(start), line});
    }

    // Template text up to its closing "`" or to a "${", whose code the
    // main loop reads.
    void TemplateText() {
        while (!c_.AtEnd()) {
            const char ch = c_.Peek();
            // Skipping the escaped character keeps "\`" and "\${" from ending or interrupting the
            // text.
            if (ch == '\\') {
                c_.Skip(2);
            } else if (ch == '`') {
                c_.Next();
                return;
            } else if (ch == '$' && c_.Peek(1) == '{') {
                c_.Skip(2);
                // Recording the current brace depth lets Run tell the "}" that closes this
                // substitution from the braces of blocks inside it; nested templates stack further
                // entries.
                substitutions_.push_back(depth_);
                return;
            } else {
                c_.Next();
            }
        }
    }

    // Name characters and dots are taken greedily, so "0x1F", "1e5" and "10n" each stay one token.
    void Number() {
        const bool hex = c_.Peek() == '0' && (c_.Peek(1) == 'x' || c_.Peek(1) == 'X');
        char last = '\0';
        while (!c_.AtEnd()) {
            const char ch = c_.Peek();
            // A sign directly after e or E continues a decimal, as in "1e-5"; in hex "0xE-1" the
            // '-' ends the number.
            const bool exponentSign =
                (ch == '+' || ch == '-') && !hex && (last == 'e' || last == 'E');
            if (!IsNamePart(ch) && ch != '.' && !exponentSign)
                break;
            last = ch;
            c_.Next();
        }
    }

    // Nothing before means a script's opening "/" is a regular expression.
    bool RegexAllowed() const {
        if (tokens_.empty())
            return true;
        const JsToken &t = tokens_.back();
        switch (t.type) {
        case Js::Name:
            // Only the listed keywords allow one, so in "x / 2" the slash divides while in "return
            // /a/" it begins a pattern.
            return OneOf(t.text, kBeforeExpression);
        case Js::Punct:
            // After "}" a statement is far likelier than a division.
            return t.text != ")" && t.text != "]" && t.text != "++" && t.text != "--";
        // After a number, string, template part or regular expression the slash is taken as
        // division.
        default:
            return false;
        }
    }

    void Regex() {
        // Passes the opening slash.
        c_.Next();
        bool inClass = false;
        while (!c_.AtEnd()) {
            const char ch = c_.Peek();
            // An unterminated pattern ends at the newline, which stays for the main loop.
            if (ch == '\n')
                return;
            if (ch == '\\') {
                if (c_.Peek(1) == '\n')
                    return;
                c_.Skip(2);
                continue;
            }
            c_.Next();
            // Inside a character class a slash does not close the pattern, so /[/]/ is read whole.
            if (ch == '[')
                inClass = true;
            else if (ch == ']')
                inClass = false;
            else if (ch == '/' && !inClass)
                break;
        }
        // Flags such as "gi" after the closing slash belong to the same token.
        while (!c_.AtEnd() && IsNamePart(c_.Peek()))
            c_.Next();
    }

    void Punctuator() {
        // The first match in the longest-first list wins; when none matches, one character is
        // taken alone.
        for (std::string_view p : kPunctuators) {
            if (!c_.LooksAt(p))
                continue;
            // "a?.5:1" is a choice between a decimal and 1.
            if (p == "?." && IsDigit(c_.Peek(2)))
                continue;
            c_.Skip(p.size());
            return;
        }
        c_.Next();
    }

    Cursor c_;
    std::vector<JsToken> tokens_;
    // Counts only braces of code, not those inside strings, templates or comments, since those
    // never reach the punctuator branch.
    int depth_ = 0;                  // open braces of code
    std::vector<int> substitutions_; // the depth each open ${ began at
};

// Global objects and functions IE11 lacks. A script that tests for one
// (typeof, "name" in window) or assigns it (a polyfill) takes care of it.
struct GlobalUse {
    std::string_view object;
    // Entries are told apart by their address, which JsFeatures uses as the key of its guard set.
    std::string_view member; // empty: the object itself
    Ie11Feature feature;
};
// fetch, Promise and Symbol count on their own; the Object entries count only with their member.
constexpr GlobalUse kGlobals[] = {
    {"fetch", "", Ie11Feature::Fetch},
    {"Promise", "", Ie11Feature::Promise},
    {"Symbol", "", Ie11Feature::Symbol},
    {"Object", "assign", Ie11Feature::ObjectAssign},
    {"Object", "entries", Ie11Feature::ObjectEntries},
    {"Object", "values", Ie11Feature::ObjectValues},
};

// How far a bracket's partner is looked for: heads of for loops and the
// parameters of arrow functions are far shorter.
constexpr std::size_t kBracketReach = 256;

// Keeps references to the tokens and to the result collector, so both must outlive Run.
class JsFeatures {
  public:
    JsFeatures(const std::vector<JsToken> &tokens, Ie11Uses &uses) : t_(tokens), uses_(uses) {}

    void Run() {
        // Guards are collected before any use is judged, so a test or polyfill anywhere in the
        // script, even after a use, exempts every use of that global.
        FindGuards();
        for (std::size_t i = 0; i < t_.size(); ++i) {
            const JsToken &k = t_[i];
            // Both the opening backtick and each resumption after "}" are Template tokens; only
            // the lowest line is kept.
            if (k.type == Js::Template)
                Use(Ie11Feature::TemplateLiteral, i);
            else if (k.type == Js::Punct)
                Punctuator(i);
            else if (k.type == Js::Name && !AfterDot(i))
                Name(i);
        }
    }

  private:
    bool Is(std::size_t i, Js type, std::string_view text = {}) const {
        // An index past the end is never a match, so look-ahead needs no bounds check; empty text
        // matches any token of the type.
        return i < t_.size() && t_[i].type == type && (text.empty() || t_[i].text == text);
    }
    bool IsPunct(std::size_t i, std::string_view text) const { return Is(i, Js::Punct, text); }
    bool AfterDot(std::size_t i) const {
        return i > 0 && (IsPunct(i - 1, ".") || IsPunct(i - 1, "?."));
    }
    bool SameLine(std::size_t a, std::size_t b) const {
        // False when b is past the end.
        return b < t_.size() && t_[a].line == t_[b].line;
    }
    void Use(Ie11Feature feature, std::size_t i) { uses_.Add(feature, t_[i].line); }

    void Punctuator(std::size_t i) {
        const std::string_view p = t_[i].text;
        if (p == "=>")
            Use(Ie11Feature::ArrowFunction, i);
        else if (p == "...")
            Use(Ie11Feature::SpreadOrRest, i);
        else if (p == "?.")
            Use(Ie11Feature::OptionalChaining, i);
        else if (p == "?\?" || p == "?\?=")
            Use(Ie11Feature::NullishCoalescing, i);
    }

    void Name(std::size_t i) {
        const std::string_view n = t_[i].text;
        const std::size_t next = i + 1;
        // A name before ":" is a property of an object literal.
        if (IsPunct(next, ":"))
            return;
        if (n == "class") {
            // "class Foo" or an anonymous "class {".
            if (Is(next, Js::Name) || IsPunct(next, "{"))
                Use(Ie11Feature::Class, i);
        } else if (n == "var" || n == "let" || n == "const") {
            // "let [a, b] = pair" or "const {x} = o".
            if (IsPunct(next, "{") || IsPunct(next, "["))
                Use(Ie11Feature::Destructuring, i);
        } else if (n == "async") {
            if (AsyncFunction(i))
                Use(Ie11Feature::AsyncAwait, i);
        } else if (n == "await") {
            // The operand must follow on the same line and may not be "in", "instanceof" or "of",
            // so "var await = 1" and "await in x", which use the word as an ordinary name, are not
            // counted.
            const bool operand = (Is(next, Js::Name) && t_[next].text != "in" &&
                                  t_[next].text != "instanceof" && t_[next].text != "of") ||
                                 Is(next, Js::Number) || Is(next, Js::String) ||
                                 Is(next, Js::Template) || IsPunct(next, "(") || IsPunct(next, "[");
            if (operand && SameLine(i, next))
                Use(Ie11Feature::AsyncAwait, i);
        } else if (n == "import") {
            // Covers "import x from", "import 'm'", "import {a}", "import * as", a dynamic
            // "import(" and "import.meta".
            if (Is(next, Js::Name) || Is(next, Js::String) || IsPunct(next, "{") ||
                IsPunct(next, "*") || IsPunct(next, "(") || IsPunct(next, "."))
                Use(Ie11Feature::Module, i);
        } else if (n == "export") {
            if (Is(next, Js::Name) || IsPunct(next, "{") || IsPunct(next, "*"))
                Use(Ie11Feature::Module, i);
        } else if (n == "for") {
            if (IsPunct(next, "(") && ForOf(next))
                Use(Ie11Feature::ForOf, i);
        } else {
            // Any other name may be a global this scan looks for.
            Global(i);
        }
    }

    // The closing bracket of the one at `open`, looked for within a few
    // hundred tokens; the end of the tokens when there is none.
    std::size_t Closing(std::size_t open) const {
        // Counting starts at `open`, which raises depth to 1; any kind of bracket counts, and no
        // check is made that kinds match.
        int depth = 0;
        // With open at 10, tokens 10 to 265 are searched.
        const std::size_t end = std::min(t_.size(), open + kBracketReach);
        for (std::size_t j = open; j < end; ++j) {
            if (t_[j].type != Js::Punct || t_[j].text.size() != 1)
                continue;
            const char c = t_[j].text[0];
            if (c == '(' || c == '[' || c == '{')
                ++depth;
            else if ((c == ')' || c == ']' || c == '}') && --depth == 0)
                return j;
        }
        // The end of the tokens makes a caller's look at the next index fail.
        return t_.size();
    }

    // "async function", "async name(" (a method), "async x =>", "async (...) =>".
    bool AsyncFunction(std::size_t i) const {
        const std::size_t next = i + 1;
        // When the next token starts a new line, "async" is taken as a plain name.
        if (!SameLine(i, next))
            return false;
        if (Is(next, Js::Name, "function"))
            return true;
        if (Is(next, Js::Name))
            return IsPunct(next + 1, "=>") || IsPunct(next + 1, "(");
        if (IsPunct(next, "("))
            return IsPunct(Closing(next) + 1, "=>");
        return false;
    }

    // "for (const x of xs)": "of" in the head, after the name or pattern.
    bool ForOf(std::size_t open) const {
        // The head is scanned from just after "(" up to its closing bracket or the reach.
        const std::size_t close = std::min(Closing(open), open + kBracketReach);
        int depth = 0;
        for (std::size_t j = open + 1; j < close && j < t_.size(); ++j) {
            if (t_[j].type == Js::Punct && t_[j].text.size() == 1) {
                const char c = t_[j].text[0];
                depth += (c == '(' || c == '[' || c == '{') ? 1 : 0;
                depth -= (c == ')' || c == ']' || c == '}') ? 1 : 0;
                // A top-level ";" marks a three-part for loop, which never holds "of".
                if (c == ';' && depth == 0)
                    return false;
            }
            // In "for (let of of xs)" the first "of" follows "let" and is rejected; the second
            // follows the name "of" and is accepted.
            if (depth == 0 && j > open + 1 && Is(j, Js::Name, "of")) {
                const JsToken &before = t_[j - 1];
                if ((before.type == Js::Name && before.text != "var" && before.text != "let" &&
                     before.text != "const") ||
                    (before.type == Js::Punct && (before.text == "]" || before.text == "}")))
                    return true;
            }
        }
        return false;
    }

    // The global a name at `i` stands for: "Promise", "Object.assign"; a
    // "window." before it is left out. Empty when it is none of kGlobals.
    const GlobalUse *GlobalAt(std::size_t i, std::size_t &after) const {
        // after is set to the index just past the matched global, whether name or member.
        if (!Is(i, Js::Name))
            return nullptr;
        for (const GlobalUse &g : kGlobals) {
            if (t_[i].text != g.object)
                continue;
            if (g.member.empty()) {
                after = i + 1;
                return &g;
            }
            // "Object.keys" matches no entry, so the loop ends with nullptr.
            if (IsPunct(i + 1, ".") && Is(i + 2, Js::Name, g.member)) {
                after = i + 3;
                return &g;
            }
        }
        return nullptr;
    }
    std::size_t SkipGlobalObject(std::size_t i) const {
        // Turns "window.fetch" into the index of "fetch"; any other name is returned as is.
        if (Is(i, Js::Name) && IsPunct(i + 1, ".") &&
            (t_[i].text == "window" || t_[i].text == "self" || t_[i].text == "globalThis"))
            return i + 2;
        return i;
    }

    void FindGuards() {
        for (std::size_t i = 0; i < t_.size(); ++i) {
            std::size_t after = 0;
            // Covers "typeof fetch", "typeof window.Promise" and "typeof Object.assign".
            if (Is(i, Js::Name, "typeof")) {
                if (const GlobalUse *g = GlobalAt(SkipGlobalObject(i + 1), after))
                    guarded_.insert(g);
            } else if (Is(i, Js::String) && Is(i + 1, Js::Name, "in") && t_[i].text.size() >= 2) {
                const std::string_view name = t_[i].text.substr(1, t_[i].text.size() - 2);
                for (const GlobalUse &g : kGlobals)
                    if (g.member.empty() ? name == g.object : name == g.member)
                        guarded_.insert(&g);
            } else if (!AfterDot(i)) {
                // An assignment such as "Promise = ..." or "window.fetch = ..." counts as a
                // polyfill; "==" is a token of its own and so never matches "=".
                const GlobalUse *g = GlobalAt(SkipGlobalObject(i), after);
                if (g && IsPunct(after, "="))
                    guarded_.insert(g);
            }
        }
    }

    // A call, a construction or a member of a global IE11 lacks.
    void Global(std::size_t i) {
        // Run reaches "window" in "window.fetch(" and checks fetch from here; "fetch" itself comes
        // after a dot and is skipped, so the use is counted once.
        const std::size_t at = SkipGlobalObject(i);
        std::size_t after = 0;
        const GlobalUse *g = GlobalAt(at, after);
        if (!g || guarded_.count(g))
            return;
        // "function fetch(" or "var Promise" names a local, not the global; for "window.fetch" the
        // token before is "." and this never holds.
        const bool declared = at > 0 && Is(at - 1, Js::Name) &&
                              (t_[at - 1].text == "function" || t_[at - 1].text == "var" ||
                               t_[at - 1].text == "let" || t_[at - 1].text == "const");
        if (declared)
            return;
        // A bare global counts when called, followed by "." as in "Promise.resolve", or after
        // "new"; a member counts only when called, as in "Object.assign(". "var p = Promise;"
        // counts as nothing.
        const bool used = g->member.empty() ? IsPunct(after, "(") || IsPunct(after, ".") ||
                                                  (at > 0 && Is(at - 1, Js::Name, "new"))
                                            : IsPunct(after, "(");
        if (used)
            Use(g->feature, at);
    }

    const std::vector<JsToken> &t_;
    Ie11Uses &uses_;
    std::set<const GlobalUse *> guarded_;
};

// --- CSS --------------------------------------------------------------

enum class Css { Ident, Function, AtKeyword, Hash, String, Number, Url, Delim };

// Delim tokens always hold exactly one character.
struct CssToken {
    Css type;
    std::string_view text; // a function's without its "("
    int line;
};

// Neither '-' nor a digit starts a name; Run lets "-x" and "--x" begin names itself.
bool IsCssNameStart(char c) {
    return platform::IsAsciiLetter(c) || c == '_' || c == '\\' || IsNonAscii(c);
}
bool IsCssNamePart(char c) {
    return IsCssNameStart(c) || IsDigit(c) || c == '-';
}

class CssTokenizer {
  public:
    CssTokenizer(std::string_view css, int firstLine) : c_(css, firstLine) {}

    std::vector<CssToken> Run() {
        while (!c_.AtEnd()) {
            const char ch = c_.Peek();
            // All whitespace, newlines included, is skipped.
            if (ch == '\n' || IsBlank(ch)) {
                c_.Next();
                continue;
            }
            if (c_.LooksAt("/*")) {
                c_.Skip(2);
                c_.SkipPast("*/");
                continue;
            }
            // HTML comment markers inside a style are skipped like blanks; the text between them
            // is still read.
            if (c_.LooksAt("<!--") || c_.LooksAt("-->")) {
                c_.Skip(ch == '<' ? 4 : 3);
                continue;
            }
            const std::size_t start = c_.pos();
            const int line = c_.line();
            if (ch == '"' || ch == '\'') {
                c_.SkipQuoted();
                Push(Css::String, start, line);
            } else if (ch == '#' || ch == '@') {
                c_.Next();
                Name();
                Push(ch == '#' ? Css::Hash : Css::AtKeyword, start, line);
            } else if (IsDigit(ch) ||
                       ((ch == '.' || ch == '+' || ch == '-') &&
                        (IsDigit(c_.Peek(1)) || (c_.Peek(1) == '.' && IsDigit(c_.Peek(2)))))) {
                c_.Next();
                while (!c_.AtEnd() && (IsDigit(c_.Peek()) || c_.Peek() == '.'))
                    c_.Next();
                // A unit after the digits joins the token, so "10px" is one Number, while "50%"
                // gives "50" and a Delim "%".
                Name();
                Push(Css::Number, start, line);
            } else if (IsCssNameStart(ch) ||
                       (ch == '-' && (IsCssNameStart(c_.Peek(1)) || c_.Peek(1) == '-'))) {
                Name();
                const std::string_view name = c_.From(start);
                if (c_.Peek() != '(') {
                    tokens_.push_back({Css::Ident, name, line});
                } else if (platform::EqualsIgnoringCase(name, "url") && !QuotedArgument()) {
                    c_.SkipPast(")");
                    tokens_.push_back({Css::Url, name, line});
                } else {
                    // The "(" is consumed, so a Function token's text holds only the name.
                    c_.Next();
                    tokens_.push_back({Css::Function, name, line});
                }
            } else {
                // Every other character, including ":", ";", "{", "}", "(" and ")", becomes a
                // one-character Delim.
                c_.Next();
                Push(Css::Delim, start, line);
            }
        }
        return std::move(tokens_);
    }

  private:
    void Push(Css type, std::size_t start, int line) {
        tokens_.push_back({type, c_.From(start), line});
    }
    void Name() {
        while (!c_.AtEnd() && IsCssNamePart(c_.Peek()))
            c_.Skip(c_.Peek() == '\\' ? 2 : 1);
    }
    // At "(": whether url( holds a quoted string (an ordinary function then).
    bool QuotedArgument() const {
        // Starts past the "(" and skips whitespace; Peek gives '\0' at the end, so url( at the end
        // of the text is not quoted.
        std::size_t i = 1;
        while (IsBlank(c_.Peek(i)) || c_.Peek(i) == '\n')
            ++i;
        return c_.Peek(i) == '"' || c_.Peek(i) == '\'';
    }

    Cursor c_;
    std::vector<CssToken> tokens_;
};

class CssFeatures {
  public:
    CssFeatures(const std::vector<CssToken> &tokens, Ie11Uses &uses) : t_(tokens), uses_(uses) {}

    void Run() {
        // True at the start and after "{", ";" or "}", so only the first token of a statement is
        // tried as a property; in "a { color: red }" that is "color".
        bool statementStart = true;
        for (std::size_t i = 0; i < t_.size(); ++i) {
            const CssToken &k = t_[i];
            // var( counts wherever it appears, including inside values.
            if (k.type == Css::Function && platform::EqualsIgnoringCase(k.text, "var"))
                uses_.Add(Ie11Feature::CustomProperty, k.line);
            if (statementStart && k.type == Css::Ident && IsDelim(i + 1, ':'))
                Declaration(i);
            // Set after token i is handled, so it governs token i + 1.
            statementStart = IsDelim(i, '{') || IsDelim(i, ';') || IsDelim(i, '}');
        }
    }

  private:
    bool IsDelim(std::size_t i, char c) const {
        return i < t_.size() && t_[i].type == Css::Delim && t_[i].text[0] == c;
    }

    // A property, unless a "{" comes before the statement ends: then
    // "a:hover" was a selector.
    void Declaration(std::size_t i) {
        // The value starts after the ":" and runs to ";", "}" or the end of the tokens.
        std::size_t end = i + 2;
        while (end < t_.size() && !IsDelim(end, ';') && !IsDelim(end, '}')) {
            // "a:hover {" or "li:first-child {" reaches "{" first and is a selector, not a
            // declaration.
            if (IsDelim(end, '{'))
                return;
            ++end;
        }
        const std::string_view property = t_[i].text;
        const int line = t_[i].line;
        // Matches any Ident of the value against a or, when given, b, ignoring case.
        auto valueHas = [&](std::string_view a, std::string_view b) {
            for (std::size_t j = i + 2; j < end; ++j)
                if (t_[j].type == Css::Ident &&
                    (platform::EqualsIgnoringCase(t_[j].text, a) ||
                     (!b.empty() && platform::EqualsIgnoringCase(t_[j].text, b))))
                    return true;
            return false;
        };
        // A custom property definition such as "--main: red".
        if (property.substr(0, 2) == "--")
            uses_.Add(Ie11Feature::CustomProperty, line);
        else if (platform::EqualsIgnoringCase(property, "grid") ||
                 platform::StartsWithIgnoringCase(property, 0, "grid-"))
            uses_.Add(Ie11Feature::Grid, line);
        else if (platform::EqualsIgnoringCase(property, "gap") ||
                 platform::EqualsIgnoringCase(property, "row-gap") ||
                 platform::EqualsIgnoringCase(property, "column-gap"))
            uses_.Add(Ie11Feature::Gap, line);
        else if (platform::EqualsIgnoringCase(property, "object-fit"))
            uses_.Add(Ie11Feature::ObjectFit, line);
        else if (platform::EqualsIgnoringCase(property, "display") &&
                 valueHas("grid", "inline-grid"))
            uses_.Add(Ie11Feature::Grid, line);
        else if (platform::EqualsIgnoringCase(property, "position") && valueHas("sticky", {}))
            uses_.Add(Ie11Feature::Sticky, line);
    }

    const std::vector<CssToken> &t_;
    Ie11Uses &uses_;
};

} // namespace

const char *Ie11FeatureName(Ie11Feature feature) {
    const auto i = static_cast<std::size_t>(feature);
    // Values outside the list give an empty name.
    return i < std::size(kFeatureNames) ? kFeatureNames[i] : "";
}

void Ie11Uses::Add(Ie11Feature feature, int line) {
    int &first = first_[static_cast<std::size_t>(feature)];
    // first_ holds 0 for a feature not seen; lines of 0 or less are ignored, and the lowest line
    // wins: adding 12, then 5, then 9 keeps 5.
    if (line > 0 && (first == 0 || line < first))
        first = line;
}

int Ie11Uses::firstLine() const {
    // The lowest recorded line over all features, or 0 when none was recorded.
    int first = 0;
    for (int line : first_)
        if (line > 0 && (first == 0 || line < first))
            first = line;
    return first;
}

std::string Ie11Uses::Text() const {
    std::vector<std::pair<int, std::size_t>> used; // line, feature
    for (std::size_t f = 0; f < first_.size(); ++f)
        if (first_[f] > 0)
            used.emplace_back(first_[f], f);
    std::sort(used.begin(), used.end());
    std::string text;
    for (const auto &[line, feature] : used)
        text += (text.empty() ? "" : ", ") + std::string(kFeatureNames[feature]) + " at line " +
                std::to_string(line);
    // Empty when nothing was recorded.
    return text;
}

void ScanScriptForIe11(std::string_view script, int firstLine, Ie11Uses &uses) {
    // The token vector lives to the end of this function, which covers the feature pass holding a
    // reference to it.
    const std::vector<JsToken> tokens = JsTokenizer(script, firstLine).Run();
    JsFeatures(tokens, uses).Run();
}

void ScanStyleForIe11(std::string_view css, int firstLine, Ie11Uses &uses) {
    // As for scripts, the tokens point into css and are used before it can go away.
    const std::vector<CssToken> tokens = CssTokenizer(css, firstLine).Run();
    CssFeatures(tokens, uses).Run();
}

} // namespace ebook::compiler
