// ebook-compile: builds an eBook from a project file or straight from a folder,
// with the same pipeline as the compiler window, and checks its links.
// Progress, the check's summary and its problems go to stderr; the exit status
// is 0 on success, 1 when the build fails, 2 for a wrong command, 3 when
// --strict is given and the check finds a problem.
#include "compiler/cli/cli_options.h"
#include "compiler/cli/cli_text.h"
#include "compiler/cli/signal_watch.h"
#include "compiler/cli/user_name_collator.h"
#include "compiler/core/build_pipeline.h"
#include "compiler/core/ebook_icon.h"
#include "compiler/core/link_check.h"
#include "compiler/core/output_name.h"
#include "compiler/core/project.h"
#include "compiler/core/project_defaults.h"
#include "compiler/core/project_file.h"
#include "compiler/core/version.h"
#include "container/file_io.h"
#include "container/safe_name.h"
#include "platform/console.h"
#include "platform/interrupts.h"
#include "platform/own_program.h"

#include <algorithm>
#include <cstring>
#include <cstdio>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>

namespace {

namespace fs = std::filesystem;
using namespace ebook::compiler;

[[noreturn]] void Fail(const std::string &message) {
    throw std::runtime_error(message);
}

// In the generic form: the logic layer joins and compares paths as texts
// with "/" separators, and Windows takes those as well as its own "\".
fs::path Absolute(const fs::path &p) {
    std::error_code ec;
    const fs::path a = fs::absolute(p, ec);
    return fs::u8path((ec ? p : a.lexically_normal()).generic_u8string());
}

// A path in a message, with the system's own separators.
std::string Shown(fs::path p) {
    return p.make_preferred().string();
}

void OpenProject(Project &project, const fs::path &file) {
    const OpenOutcome outcome = Open_qvoFile(project, file);
    if (outcome.refused)
        Fail("cannot build project " + file.string() + ": " + ebook::cli::CliText(outcome.message));
    std::error_code ec;
    if (!project.record.vproject_dir.empty() && !fs::is_directory(project.record.vproject_dir, ec))
        Fail("the project folder " + project.record.vproject_dir + " of " + file.string() +
             " does not exist");
}

void ProjectFromFolder(Project &project, const ebook::cli::Options &o) {
    ApplyDefaults(project);
    const fs::path dir = Absolute(*o.folder);
    std::error_code ec;
    if (!fs::is_directory(dir, ec))
        Fail("the folder " + o.folder->string() + " does not exist");
    ProjectRecord &r = project.record;
    project.files.ChooseProjectFolder(r, dir.string());
    // Warned even with --quiet: the eBook would lack their files.
    for (const UnreadableFolder &f : project.files.unreadableFolders())
        std::fprintf(stderr,
                     "ebook-compile: warning: cannot read folder %s: %s; its files are left out\n",
                     f.path.c_str(), f.reason.c_str());
    if (!project.files.unreadableFolders().empty() && !o.keepGoing)
        Fail("some folders of " + dir.string() +
             " cannot be read (--keep-going builds without their files)");
    if (!fs::is_regular_file(dir / fs::u8path(o.home), ec))
        Fail("the home page " + o.home + " is not a file in " + dir.string());
    r.vproject_homefile = fs::u8path(o.home).lexically_normal().generic_u8string();
    if (o.title)
        r.vproject_title = *o.title;
    if (o.enumber)
        r.vEnumber = *o.enumber;
    if (o.toc) {
        r.UseTOC = true;
        r.UseTOCauto = o.showToc;
        project.toc.AddHtmlFiles(project.files, r.vproject_dir, {}, r.vproject_homefile);
    }
    if (o.folderMode)
        r.pageSource.Check(PageSource::Load_fromFile);
    if (o.lastPage)
        r.startPage.Check(StartPage::BookLast_yes);
}

// Checks the file --output names; the build writes it exactly so named.
fs::path CheckOutput(ProjectRecord record, const fs::path &output) {
    const fs::path file = Absolute(output);
    std::error_code ec;
    if (file.filename().empty())
        Fail("--output needs a file name, not a folder: " + output.string());
    if (!fs::is_directory(file.parent_path(), ec))
        Fail("the output folder " + file.parent_path().string() + " does not exist");
    if (const auto refused = ApplyOutputFileChoice(record, file))
        Fail(ebook::cli::CliText(*refused) + " (" + file.string() + ")");
    return file;
}

// Progress as a percentage: rewritten in place on a terminal, every tenth
// otherwise.
class ProgressLine {
  public:
    explicit ProgressLine(bool quiet)
        : quiet_(quiet), terminal_(ebook::platform::ErrorStreamIsTerminal()) {}
    void Maximum(int maximum) { maximum_ = maximum; }
    void Position(int position) {
        if (quiet_ || maximum_ <= 0)
            return;
        const int percent = static_cast<int>(100LL * position / maximum_);
        if (percent == shown_ || (!terminal_ && percent / 10 == shown_ / 10))
            return;
        shown_ = percent;
        std::fprintf(stderr, terminal_ ? "\r%3d%%" : "%3d%%\n", percent);
        open_ = terminal_;
    }
    void Line(const std::string &text) {
        if (quiet_)
            return;
        End();
        std::fprintf(stderr, "%s\n", text.c_str());
    }
    void End() {
        if (open_)
            std::fputc('\n', stderr);
        open_ = false;
    }

  private:
    bool quiet_;
    bool terminal_;
    bool open_ = false;
    int maximum_ = 0;
    int shown_ = -1;
};

// The check's summary and problems on stderr, and the JSON report. Returns
// the exit status the check asks for.
int ReportLinks(const LinkReport &report, const ebook::cli::Options &o) {
    // The count of each kind first, so that a few real problems stand out of
    // many harmless ones; then enough lines of each kind to act on (--report
    // lists them all).
    constexpr std::size_t kShownPerKind = 25;
    if (report.problems() > 0 || !report.findings.empty())
        std::fprintf(stderr, "%s\n", KindCountsLine(report).c_str());
    const std::vector<GroupedProblem> groups = ProblemGroups(report);
    std::size_t shown = 0;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        if (i > 0 && groups[i].kind != groups[i - 1].kind)
            shown = 0;
        if (++shown <= kShownPerKind)
            std::fprintf(stderr, "%s\n", groups[i].text.c_str());
        const bool kindEnds = i + 1 == groups.size() || groups[i + 1].kind != groups[i].kind;
        if (kindEnds && shown > kShownPerKind)
            std::fprintf(stderr, "... and %zu more %s lines\n", shown - kShownPerKind,
                         KindText(groups[i].kind));
    }
    if (!o.quiet)
        std::fprintf(stderr, "%s\n", SummaryLine(report).c_str());
    if (o.report)
        ebook::WriteBytesToFile(ReportJson(report), Absolute(*o.report));
    return o.strict && report.problems() > 0 ? 3 : 0;
}

int Run(const ebook::cli::Options &o) {
    Project project;
    project.files.SetCollator(ebook::cli::UserNameCollator());
    // Paths on the command line are taken from the working folder (the
    // file helpers would take relative paths from the program's folder).
    if (o.project)
        OpenProject(project, Absolute(*o.project));
    else
        ProjectFromFolder(project, o);
    if (o.windows)
        project.record.target.Check(*o.windows ? TargetSystem::Target_windows
                                               : TargetSystem::Target_linux);
    std::optional<fs::path> namedOutput;
    if (o.output)
        namedOutput = CheckOutput(project.record, *o.output);
    if (o.icon) {
        CheckIconFileName(o.icon->string());
        project.record.eBookIcon = Absolute(*o.icon).string();
    }

    if (o.checkOnly) {
        if (project.record.vproject_dir.empty())
            Fail(ebook::cli::CliText(kNoFolderMessage));
        return ReportLinks(CheckLinks(LinkCheckInputOf(project), {}, o.jobs), o);
    }

    BuildSettings settings;
    settings.compilerProgram = ebook::platform::OwnProgramFile();
    // Without an output folder the eBook goes beside the project file, not
    // beside this program.
    settings.compilerFolder = o.project ? Absolute(*o.project).parent_path()
                                        : fs::path(ebook::platform::OwnProgramFolder());
    if (o.reader)
        settings.readerProgram = Absolute(*o.reader);
    settings.namedOutput = namedOutput;
    settings.target = TargetOf(project.record);
    settings.workers = o.jobs;
    settings.searchIndex = o.searchIndex;
    settings.pauseMs = 0; // no window to keep alive

    ProgressLine progress(o.quiet);
    std::string refusal;
    BuildHooks hooks;
    hooks.status = [&](const std::string &text) { progress.Line(ebook::cli::CliText(text)); };
    hooks.progressMaximum = [&](int maximum) { progress.Maximum(maximum); };
    hooks.progress = [&](int position) { progress.Position(position); };
    hooks.showFilesPageMessage = [&](const std::string &text) { refusal = text; };
    // Naming the output on the command line, or --force, is the consent to
    // replace it; otherwise an existing file stays.
    hooks.confirm = [&](const std::string &) { return o.force || o.output.has_value(); };
    hooks.allowOutsideFiles = [&](const std::vector<std::string> &) { return o.allowOutside; };

    BuildPipeline pipeline(settings);
    BuildResult result;
    int signal = 0;
    {
        ebook::cli::SignalWatch watch(pipeline);
        result = pipeline.Run(project, hooks);
        signal = watch.signal();
    }
    progress.End();

    for (const std::string &file : result.vanishedFiles)
        std::fprintf(stderr,
                     "ebook-compile: warning: %s is in the file list but no longer exists; "
                     "the eBook lacks it\n",
                     file.c_str());
    for (const std::string &file : result.linksLeavingSite)
        std::fprintf(stderr,
                     "ebook-compile: warning: %s links to a file outside the project folder; "
                     "that file is in the eBook\n",
                     file.c_str());
    for (const std::string &picture : result.picturesOutside)
        std::fprintf(stderr, "ebook-compile: note: picture from outside the project folder: %s\n",
                     picture.c_str());
    if (signal != 0 && result.outcome != BuildOutcome::Built) {
        std::fprintf(stderr, "ebook-compile: stopped by a signal (%s); %s is unchanged\n",
                     ebook::platform::InterruptName(signal).c_str(), Shown(result.output).c_str());
        return 128 + signal;
    }
    switch (result.outcome) {
    case BuildOutcome::Built:
        if (!o.quiet)
            std::fprintf(stderr, "wrote %s (%s, %d files)\n", Shown(result.output).c_str(),
                         result.outputSize.c_str(), result.blocksWritten);
        // Folding names are among the problems the check reports; a file
        // beside a folder of the same folded name only matters to folder mode.
        for (const std::string &file : result.folderClashFiles)
            std::fprintf(stderr,
                         "warning: %s: an earlier file or folder has the same name but for "
                         "letter case; the eBook cannot write it to its temporary folder\n",
                         file.c_str());
        // Warned, not refused: every reader skips these names itself, and the
        // rest of the book is fine; --strict makes them fail the run.
        for (const std::string &file : result.unsafeNameFiles)
            std::fprintf(
                stderr,
                "warning: %s: not a safe file name on Windows (%s); the eBook will not "
                "write it to its temporary folder, and Windows may not open it\n",
                file.c_str(),
                ebook::UnsafeNameReason(
                    fs::path(file).lexically_relative(project.record.vproject_dir).generic_string())
                    .c_str());
        return std::max(ReportLinks(result.links, o),
                        o.strict && !result.unsafeNameFiles.empty() ? 3 : 0);
    case BuildOutcome::NotReplaced:
        Fail(Shown(result.output) +
             " already exists; give --force to replace it, or --output to choose a file");
    case BuildOutcome::NoFolder:
    case BuildOutcome::NoHomePage:
        Fail(ebook::cli::CliText(refusal));
    case BuildOutcome::OutsideFiles: {
        std::string list;
        for (const std::string &file : result.outsideFiles)
            list += "\n  " + file;
        Fail("the file list names files outside the project folder " + project.record.vproject_dir +
             ":" + list + "\n(--allow-outside builds them)");
    }
    case BuildOutcome::Cancelled:
        Fail("cancelled; " + Shown(result.output) + " is unchanged");
    default:
        Fail(ebook::cli::CliText(result.error.empty() ? result.status : result.error));
    }
}

} // namespace

int main(int argc, char **argv) {
    ebook::platform::ShowUtf8OnConsole();
    ebook::cli::Options options;
    try {
        options = ebook::cli::ParseOptions(ebook::platform::ProgramArguments(argc, argv));
    } catch (const std::invalid_argument &e) {
        std::fprintf(stderr, "ebook-compile: %s\n%s", e.what(), ebook::cli::kHint);
        return 2;
    }
    if (options.help) {
        std::fputs(ebook::cli::kUsage, stdout);
        return 0;
    }
    if (options.version) {
        std::printf("ebook-compile %s\n", ebook::compiler::kVersionText);
        return 0;
    }
    try {
        return Run(options);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "ebook-compile: error: %s\n", ebook::cli::CliText(e.what()).c_str());
        return 1;
    }
}
