#include "reader/core/html_entities.h"

#include <gtest/gtest.h>

namespace ebook::reader {
namespace {

struct ReferenceCase {
    const char *name;
    const char *text;
    const char *decoded;
    ReferenceSite site = ReferenceSite::Text;
};

class CharacterReferenceTest : public testing::TestWithParam<ReferenceCase> {};

TEST_P(CharacterReferenceTest, DecodesAsBrowsers) {
    EXPECT_EQ(DecodeCharacterReferences(GetParam().text, GetParam().site), GetParam().decoded);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CharacterReferenceTest,
    testing::Values(
        ReferenceCase{"common_names", "&lt;b&gt; Tom &amp; Jerry &quot;x&quot; &apos;",
                      "<b> Tom & Jerry \"x\" '"},
        ReferenceCase{"names_are_case_sensitive", "&AMP; &Eacute;&eacute; &EACUTE;",
                      "& Éé &EACUTE;"},
        ReferenceCase{"names_beyond_latin", "&hellip;&mdash;&euro;&rarr;&alpha;&Omega;", "…—€→αΩ"},
        ReferenceCase{"two_code_point_value", "&NotNestedGreaterGreater;", "⪢̸"},
        ReferenceCase{"old_names_without_semicolon", "&copy2024 &amp&lt;", "©2024 &<"},
        ReferenceCase{"longest_old_name_wins", "&notit; &notin;", "¬it; ∉"},
        ReferenceCase{"newer_names_need_semicolon", "&hellip &hellip;", "&hellip …"},
        ReferenceCase{"decimal_and_hex", "&#20013;&#x6587;&#X6587&#65x", "中文文Ax"},
        ReferenceCase{"numbers_browsers_replace", "&#0;&#xD800;&#x110000;&#99999999999999;",
                      "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        ReferenceCase{"c1_numbers_as_windows_1252", "&#128;&#x93;&#x81;", "€“\xC2\x81"},
        ReferenceCase{"not_references", "& &; &#; &#x; &unknown; a&", "& &; &#; &#x; &unknown; a&"},
        ReferenceCase{"no_double_decoding", "&amp;lt;", "&lt;"},
        // In an attribute value an old name without ";" before a letter, digit
        // or "=" stays as written; everything else reads as in text.
        ReferenceCase{"attribute_old_name_before_letter_digit_or_equals_stays",
                      "&copy2024 &notit; ?a=1&copy=2", "&copy2024 &notit; ?a=1&copy=2",
                      ReferenceSite::AttributeValue},
        ReferenceCase{"attribute_old_name_before_other_marks_decoded", "&amp&lt; &copy/ &lt",
                      "&< ©/ <", ReferenceSite::AttributeValue},
        ReferenceCase{"attribute_names_with_semicolon_decoded", "&notin;&amp;x &hellip;", "∉&x …",
                      ReferenceSite::AttributeValue},
        ReferenceCase{"attribute_numbers_as_in_text", "&#0;&#x0;&#xDFFF;&#x110000;&#128;&#47",
                      "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD€/",
                      ReferenceSite::AttributeValue},
        ReferenceCase{"attribute_not_references", "& &; &#; &unknown; a&", "& &; &#; &unknown; a&",
                      ReferenceSite::AttributeValue}),
    [](const testing::TestParamInfo<ReferenceCase> &info) { return info.param.name; });

} // namespace
} // namespace ebook::reader
