// The collation ebook-compile sorts names with, through the file list that
// decides the block order and a table of contents made from it.
#include "compiler/cli/icu_name_collator.h"
#include "compiler/core/file_list_model.h"
#include "compiler/core/project.h"
#include "compiler/core/project_defaults.h"
#include "tests/support/fixtures.h"

#include <gtest/gtest.h>

namespace ebook::compiler {
namespace {

namespace fs = std::filesystem;

struct Row {
    const char *name;
    const char *locale;
    std::vector<std::string> names; // in the expected order
};

class NameOrder : public ::testing::TestWithParam<Row> {};

TEST_P(NameOrder, FileListFollowsTheLanguage) {
    const Row &row = GetParam();
    test::TempFolder temp;
    std::vector<std::pair<std::string, std::string>> files;
    for (auto it = row.names.rbegin(); it != row.names.rend(); ++it)
        files.emplace_back(*it, "x");
    test::WriteSite(temp / "site", files);

    Project project;
    project.files.SetCollator(std::make_shared<cli::IcuNameCollator>(row.locale));
    ApplyDefaults(project);
    project.files.ChooseProjectFolder(project.record, (temp / "site").string());
    std::vector<std::string> shown;
    for (const auto &child : project.files.tree().roots().front()->children)
        shown.push_back(child->data.Name);
    EXPECT_EQ(shown, row.names);
}

INSTANTIATE_TEST_SUITE_P(
    Languages, NameOrder,
    ::testing::Values(
        Row{"ChineseInPinyinOrder",
            "zh_CN.UTF-8",
            // di er, di san, di yi
            {"第二章.htm", "第三章.htm", "第一章.htm"}},
        Row{"AccentsBesideTheirLetterNumbersByValue",
            "en_US.UTF-8",
            {"chapter2.htm", "chapter10.htm", "eagle.htm", "éclair.htm", "egg.htm", "zebra.htm"}},
        Row{"PlainCLocaleStillCollates",
            "C",
            {"a1.htm", "a2.htm", "a10.htm", "Über.htm", "zoo.htm"}},
        // Canonically equal spellings tie in the collation; their bytes decide.
        Row{"TiesOrderedByBytes", "en_US.UTF-8", {"cafe\xcc\x81.htm", "caf\xc3\xa9.htm"}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(IcuLocaleName, FromPosixNames) {
    EXPECT_EQ(cli::IcuLocaleName("zh_CN.UTF-8"), "zh_CN");
    EXPECT_EQ(cli::IcuLocaleName("de_DE@euro"), "de_DE");
    EXPECT_EQ(cli::IcuLocaleName("POSIX"), "en");
    EXPECT_EQ(cli::IcuLocaleName(""), "en");
}

} // namespace
} // namespace ebook::compiler
