#pragma once
// The fixture of the build tests: a project over a small site, a compiler
// file carrying a reader, and hooks that record what the window would show.
#include "compiler/core/build_pipeline.h"
#include "compiler/core/project.h"
#include "compiler/core/project_defaults.h"
#include "container/block_index.h"
#include "container/ebook_layout.h"
#include "tests/support/fixtures.h"

#include <gtest/gtest.h>

namespace ebook::compiler {

namespace fs = std::filesystem;
using test::ReadFile;
using test::TempFolder;
using test::WriteFile;

// Names of the blocks behind the reader program, in file order.
inline std::vector<std::string> BlockNames(const Bytes &ebook, std::size_t readerSize) {
    std::vector<std::string> names;
    const BlockIndex index(BytesView(ebook).substr(readerSize));
    for (const BlockIndex::Entry &e : index.entries())
        names.emplace_back(e.storedName);
    return names;
}

inline TreeNode *Node(Project &p, const std::string &name) {
    for (TreeNode *n : p.files.tree().AllNodes())
        if (n->data.Name == name)
            return n;
    ADD_FAILURE() << "no node " << name;
    return nullptr;
}

// A project over a small site, a compiler file carrying a reader, and hooks
// that record what the window would show.
class Build : public ::testing::Test {
  protected:
    void SetUp() override {
        reader = test::FakeReaderProgram();
        WriteFile(compilerFile(),
                  Bytes("compiler program code") + EncodeBlock(blocks::MainProgFile, reader));
        fs::create_directories(temp / "prog");
        fs::create_directories(temp / "out");
        test::WriteSite(site(), {{"index.htm", "<title>Home</title>home page"},
                                 {"a.htm", "<title>A</title>page a"},
                                 {"skip.htm", "not checked"},
                                 {"gone.htm", "deleted after the scan"},
                                 {"img/p.png", Bytes("\x89PNG picture bytes", 18)},
                                 {"sub/x.htm", "in a folder whose files are unchecked"}});
        ApplyDefaults(project);
        project.files.ChooseProjectFolder(project.record, site().string());
        project.record.vproject_homefile = "index.htm";
        project.record.Vcompile_file = "book";
        project.record.vSave_dir = (temp / "out").string() + "/";

        hooks.status = [this](const std::string &s) { statuses.push_back(s); };
        hooks.showFilesPageMessage = [this](const std::string &s) { messages.push_back(s); };
        hooks.confirm = [this](const std::string &q) {
            questions.push_back(q);
            return answer;
        };
    }
    fs::path site() const { return temp / "site"; }
    fs::path compilerFile() const { return temp / "prog" / "QCompiler"; }
    // A Linux eBook: named without ".exe".
    fs::path output() const { return temp / "out" / "book"; }
    BuildSettings Settings(unsigned workers = 0) const {
        BuildSettings s;
        s.compilerProgram = compilerFile();
        s.compilerFolder = temp / "prog";
        s.storeRoot = temp / "store";
        s.workers = workers;
        s.pauseMs = 0;
        return s;
    }
    BuildResult Run(BuildPipeline &pipeline) { return pipeline.Run(project, hooks); }
    BuildResult Run() {
        BuildPipeline pipeline(Settings());
        return Run(pipeline);
    }

    TempFolder temp;
    Bytes reader;
    Project project;
    BuildHooks hooks;
    std::vector<std::string> statuses, messages, questions;
    bool answer = false;
};

} // namespace ebook::compiler
