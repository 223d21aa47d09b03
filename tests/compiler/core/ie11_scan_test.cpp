// What the Windows reader's engine cannot run, one row per feature, and the
// look-alikes in comments, strings, regular expressions and template text
// that must not be taken for it.
#include "compiler/core/ie11_scan.h"

#include <gtest/gtest.h>

namespace ebook::compiler {
namespace {

// Chooses which of the two scanners a case runs through.
enum class Language { Script, Style };

// found is the whole Ie11Uses::Text() result: each feature once with its first line, joined by ",
// ".
struct ScanCase {
    const char *name;
    Language language;
    const char *text;
    const char *found; // Ie11Uses::Text(): "" when nothing is
};

class Ie11ScanTest : public ::testing::TestWithParam<ScanCase> {};

TEST_P(Ie11ScanTest, NamesEachFeatureAtItsFirstLine) {
    const ScanCase &c = GetParam();
    Ie11Uses uses;
    if (c.language == Language::Script)
        ScanScriptForIe11(c.text, 1, uses);
    else
        ScanStyleForIe11(c.text, 1, uses);
    EXPECT_EQ(uses.Text(), c.found) << c.text;
    EXPECT_EQ(uses.empty(), std::string(c.found).empty());
}

// Short names to keep the case tables readable.
constexpr Language kJs = Language::Script;
constexpr Language kCss = Language::Style;

const ScanCase kFeatures[] = {
    {"Arrow", kJs, "var a = 1;\nlist.map((x, y) => x);", "arrow function at line 2"},
    {"ArrowBareParameter", kJs, "var f = x => x + 1;", "arrow function at line 1"},
    {"Class", kJs, "class Book extends Base {}", "class at line 1"},
    {"ClassExpression", kJs, "var B = class {};", "class at line 1"},
    {"Template", kJs, "var s = `a ${b} c`;", "template literal at line 1"},
    {"DestructuringObject", kJs, "var {a, b} = o;", "destructuring at line 1"},
    {"DestructuringArray", kJs, "const [x, y] = pair;", "destructuring at line 1"},
    {"Spread", kJs, "f(...args);", "spread or rest (...) at line 1"},
    {"AsyncFunction", kJs, "async function load() {}", "async/await at line 1"},
    {"AsyncArrow", kJs, "var f = async () => 1;",
     "arrow function at line 1, async/await at line 1"},
    {"AsyncMethod", kJs, "var o = {\n  async load() {}\n};", "async/await at line 2"},
    {"Await", kJs, "x = await y;", "async/await at line 1"},
    {"Import", kJs, "import { a } from './a.js';", "ES module (import/export) at line 1"},
    {"DynamicImport", kJs, "import('./a.js').then(go);", "ES module (import/export) at line 1"},
    {"Export", kJs, "export default go;", "ES module (import/export) at line 1"},
    {"Fetch", kJs, "fetch('data.json').then(show);", "fetch() at line 1"},
    {"FetchOfWindow", kJs, "window.fetch('data.json');", "fetch() at line 1"},
    {"NewPromise", kJs, "new Promise(function (ok) { ok(); });", "Promise at line 1"},
    {"PromiseMember", kJs, "Promise.resolve(1);", "Promise at line 1"},
    {"OptionalChaining", kJs, "var n = a?.b;", "optional chaining (?.) at line 1"},
    {"Nullish", kJs, "var n = a ?\? b;", "nullish coalescing (?\?) at line 1"},
    {"ForOf", kJs, "for (var x of list) {}", "for...of at line 1"},
    {"ForOfPattern", kJs, "for (const [k, v] of pairs) {}",
     "destructuring at line 1, for...of at line 1"},
    {"ObjectAssign", kJs, "Object.assign({}, a);", "Object.assign at line 1"},
    {"ObjectEntries", kJs, "Object.entries(a);", "Object.entries at line 1"},
    {"ObjectValues", kJs, "Object.values(a);", "Object.values at line 1"},
    {"Symbol", kJs, "var s = Symbol('x');", "Symbol at line 1"},
    {"FirstLineOfEach", kJs, "var f = x => x;\nvar g = y => y;\nclass A {}",
     "arrow function at line 1, class at line 3"},
    {"CustomPropertyDeclared", kCss, ":root {\n  --main: red;\n}",
     "CSS custom property (--name, "
     "var()) at line 2"},
    {"CustomPropertyUsed", kCss, "a { color: var(--main); }",
     "CSS custom property (--name, var()) at line 1"},
    {"CustomPropertyInAttribute", kCss, "color: red; --x: 1",
     "CSS custom property (--name, var()) at line 1"},
    {"DisplayGrid", kCss, "div {\n  display: grid;\n}", "CSS grid layout at line 2"},
    {"GridProperty", kCss, ".g { grid-template-columns: 1fr 1fr; }", "CSS grid layout at line 1"},
    {"Gap", kCss, ".f { display: flex; gap: 1em; }", "CSS gap at line 1"},
    {"Sticky", kCss, "h1 { position: sticky; top: 0; }", "position: sticky at line 1"},
    {"ObjectFit", kCss, "@media print {\n img { object-fit: cover; } }", "object-fit at line 2"},
};
// Test names come from each row's name field.
INSTANTIATE_TEST_SUITE_P(Features, Ie11ScanTest, ::testing::ValuesIn(kFeatures),
                         [](const auto &info) { return std::string(info.param.name); });

const ScanCase kLookAlikes[] = {
    {"LetAndConstRunInIe11", kJs, "let a = 1; const b = 2;\nfor (let i = 0; i < 3; i++) {}", ""},
    {"ArrowInLineComment", kJs, "// a => b\nvar x = 1;", ""},
    {"ArrowInBlockComment", kJs, "/* () => {}\n class A {} */ var x = 1;", ""},
    {"ArrowInString", kJs, "var s = 'x => y' + \"...z\";", ""},
    {"BacktickInString", kJs, "var s = \"`\";", ""},
    {"BacktickInRegex", kJs, "var r = /`/g;", ""},
    {"BacktickInRegexClass", kJs, "var r = /[/`]/; var s = 1;", ""},
    {"GreaterOrEqual", kJs, "if (a >= b) {}", ""},
    {"TernaryWithDecimal", kJs, "var n = a?.5:1;", ""},
    {"DivisionIsNoRegex", kJs, "var h = w / 2; f(x => x) / 3;", "arrow function at line 1"},
    {"QuoteInRegex", kJs, "var r = /'/; var f = x => x;", "arrow function at line 1"},
    {"UnterminatedStringEndsWithItsLine", kJs, "var s = 'abc\nvar f = x => x;",
     "arrow function at line 2"},
    {"TemplateText", kJs, "var s = `${ {a: 1}.a } x => y`;", "template literal at line 1"},
    {"TemplateSubstitution", kJs, "var s = `${ list.map(x => x) }`;",
     "arrow function at line 1, template literal at line 1"},
    {"LinesInsideTemplates", kJs, "var s = `a\nb`;\nvar f = x => x;",
     "template literal at line 1, arrow function at line 3"},
    {"HtmlCommentsInScript", kJs, "<!-- x => y\nvar a = 1;\n--> x => y", ""},
    {"PropertyNames", kJs,
     "el.class = 'x'; o.import(1); var p = {class: 1, import: 2, async: false};", ""},
    {"MethodsOfOtherObjects", kJs, "model.fetch(); q.Promise(1); a.Object.assign(b);", ""},
    {"TestedBeforeUse", kJs, "if (typeof Promise !== 'undefined') { Promise.resolve(); }", ""},
    {"TestedWithIn", kJs, "if ('fetch' in window) { fetch('x'); }", ""},
    {"Polyfilled", kJs,
     "if (!Object.assign) { Object.assign = function (t) { return t; }; }\nObject.assign({}, a);",
     ""},
    {"ForIn", kJs, "for (var k in o) {}\nfor (var of = 0; of < 2; of++) {}", ""},
    {"AwaitAsAName", kJs, "var await = 1; f(await);", ""},
    {"CssCommentHoldsCustomProperty", kCss, "/* --main: red; display: grid */ a { color: red; }",
     ""},
    {"CssStringHoldsGrid", kCss, "a::after { content: 'display: grid; --x: 1'; }", ""},
    {"CustomElementSelector", kCss, "grid-item:hover { color: red; }", ""},
    {"ClassSelectorWithDashes", kCss, ".--wide:hover { color: red; }", ""},
    {"IeOwnGrid", kCss, ".g { display: -ms-grid; -ms-grid-columns: 1fr; }", ""},
    {"UrlHoldsDashes", kCss, "a { background: url(x--y:1.png); }", ""},
    {"CdoAndCdc", kCss, "<!-- a { display: flex; } -->", ""},
};
// The look-alike table runs through the same test as the features.
INSTANTIATE_TEST_SUITE_P(LookAlikes, Ie11ScanTest, ::testing::ValuesIn(kLookAlikes),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(Ie11Uses, LinesCountFromWhereTheTextStartsAndTheFirstUseCounts) {
    Ie11Uses uses;
    ScanScriptForIe11("\nvar f = x => x;", 10, uses);
    ScanStyleForIe11("a { --x: 1 }", 4, uses);
    ScanScriptForIe11("var g = y => y;", 2, uses);
    EXPECT_EQ(uses.firstLine(), 2);
    EXPECT_EQ(uses.Text(),
              "arrow function at line 2, CSS custom property (--name, var()) at line 4");
}

} // namespace
} // namespace ebook::compiler
