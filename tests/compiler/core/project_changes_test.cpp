// The change mark: what a save would write changes it, the lists' view
// state (selection, open folders) does not.
#include "compiler/core/project.h"
#include "compiler/core/project_changes.h"
#include "compiler/core/project_defaults.h"
#include "tests/support/fixtures.h"

#include <gtest/gtest.h>

namespace ebook::compiler {
namespace {

TEST(ProjectChanges, SavedContentCountsViewStateDoesNot) {
    test::TempFolder temp;
    test::WriteSite(temp / "site", {{"a.htm", "a"}, {"sub/b.htm", "b"}});
    Project project;
    ApplyDefaults(project);
    project.files.ChooseProjectFolder(project.record, (temp / "site").string());
    const std::uint64_t saved = ProjectFingerprint(project);

    for (TreeNode *node : project.files.tree().AllNodes()) {
        node->selected = true;
        node->expanded = !node->expanded;
    }
    EXPECT_EQ(ProjectFingerprint(project), saved);

    project.files.SetChecked(project.files.tree().AllNodes().back(), false);
    EXPECT_NE(ProjectFingerprint(project), saved);
    project.files.SetChecked(project.files.tree().AllNodes().back(), true);
    EXPECT_EQ(ProjectFingerprint(project), saved) << "undone is unchanged";

    project.record.vproject_title = "T";
    EXPECT_NE(ProjectFingerprint(project), saved);
    project.record.vproject_title.clear();
    project.toc.AddNewEntry();
    EXPECT_NE(ProjectFingerprint(project), saved);
}

} // namespace
} // namespace ebook::compiler
