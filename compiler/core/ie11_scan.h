#pragma once
// Script and style features that the Windows reader's engine (Internet
// Explorer 11's) cannot run: a page that uses them comes up blank or half
// styled there. Small tokenizers for JavaScript and CSS skip strings,
// comments, template text and regular expressions, so that a feature is
// only found where it is code.
#include <array>
#include <string>
#include <string_view>

namespace ebook::compiler {

enum class Ie11Feature {
    // JavaScript
    ArrowFunction,
    Class,
    TemplateLiteral,
    Destructuring,
    SpreadOrRest,
    AsyncAwait,
    Module,
    Fetch,
    Promise,
    OptionalChaining,
    NullishCoalescing,
    ForOf,
    ObjectAssign,
    ObjectEntries,
    ObjectValues,
    Symbol,
    // CSS
    CustomProperty,
    Grid,
    Gap,
    Sticky,
    ObjectFit,
    Count
};

// "arrow function": the words a finding names the feature with.
const char *Ie11FeatureName(Ie11Feature feature);

// The first line each feature is used on, over the scripts and styles of
// one file.
class Ie11Uses {
  public:
    void Add(Ie11Feature feature, int line);
    bool empty() const { return firstLine() == 0; }
    // The first line of any feature; 0 when there is none.
    int firstLine() const;
    // "arrow function at line 12, class at line 40", by line.
    std::string Text() const;

  private:
    std::array<int, static_cast<int>(Ie11Feature::Count)> first_{}; // 0: not used
};

// `firstLine` is the line the text starts on in its file.
void ScanScriptForIe11(std::string_view script, int firstLine, Ie11Uses &uses);
// A style sheet, a <style> element or the declarations of a style attribute.
void ScanStyleForIe11(std::string_view css, int firstLine, Ie11Uses &uses);

} // namespace ebook::compiler
