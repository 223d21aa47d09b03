#include "reader/core/html_entities.h"

#include <gtest/gtest.h>

namespace ebook::reader {
namespace {

struct ReferenceCase {
    const char *name;
    const char *text;
    const char *decoded;
};

class CharacterReferenceTest : public testing::TestWithParam<ReferenceCase> {};

TEST_P(CharacterReferenceTest, DecodesAsBrowsers) {
    EXPECT_EQ(DecodeCharacterReferences(GetParam().text), GetParam().decoded);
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
        ReferenceCase{"no_double_decoding", "&amp;lt;", "&lt;"}),
    [](const testing::TestParamInfo<ReferenceCase> &info) { return info.param.name; });

} // namespace
} // namespace ebook::reader
