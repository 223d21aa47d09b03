#pragma once
// The build: the open project becomes an eBook, the reader program followed by
// the settings and data blocks and one compressed block per checked file.
// Driven through BuildHooks, so the compiler window and the command line share
// it. Files are compressed on worker threads; the output is byte for byte the
// same as a serial build, and blocks stream to the file as they are ready.
#include "compiler/core/link_report.h"
#include "compiler/core/reader_target.h"
#include "container/bytes.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace ebook::compiler {

struct Project;
struct ProjectRecord;
class BuildRun;

// Texts of the compile page.
constexpr const char *kStatusChecking = "正在检查完整性... 请稍候！";
constexpr const char *kStatusWorking = "正在工作... 请稍候！";
constexpr const char *kStatusDone = "电子书创建成功";
constexpr const char *kStatusNotDone = "没有创建电子书";
constexpr const char *kStatusCancelled = "被用户取消。";
constexpr const char *kStatusIdle = "空转";
constexpr const char *kNoFolderMessage = "还没有选择目录，请选择一个方案目录。";
constexpr const char *kNoHomePageMessage = "还没有选择主页。要设置主页，请用鼠标右击您想要设置为主"
                                           "页的文件，然后在弹出的小菜单中选择 '设置为主页' 选项。";
constexpr const char *kReplaceQuestion = " 已经存在，您想要替换它吗？";
// The home page is not among the files the eBook would hold; %1 the page.
constexpr const char *kHomePageMissing =
    "主页 %1 不在电子书中：这个文件不存在，或者在文件列表中没有选中。";
// Shown after a build that missed listed files; the files follow, one a line.
constexpr const char *kVanishedFilesWarning = "文件列表中的下列文件已经不存在，电子书中没有它们：";
// Asked (window) or reported (command line) before a build packs files that
// lie outside the project folder; the files follow, one a line.
constexpr const char *kOutsideFilesQuestion =
    "文件列表中的下列文件不在方案目录中。要把它们也编入电子书吗？";

// Shown after a build that followed links out of the project folder; the
// files follow, one a line.
constexpr const char *kLinksLeavingWarning =
    "下列文件是指向方案目录之外的链接，它们链接的文件已编入电子书：";

// Shown after a build that packed pictures from outside the project folder;
// the pictures follow, one a line ("logofile: /home/me/logo.bmp").
constexpr const char *kPicturesOutsideNote = "电子书中的下列图片来自方案目录之外：";

// Shown after a build for Windows or for folder mode that packed files whose
// names the Windows file system reads otherwise ("a\\b.htm", "con.htm",
// "index.htm."); the files follow, one a line.
constexpr const char *kUnsafeNamesWarning =
    "下列文件的名称不是可用的 Windows 文件名，电子书不会把它们写到临时文件夹，在 Windows "
    "上也可能打不开它们：";

// The question or report about files outside the project folder, with them.
std::string OutsideFilesMessage(const std::vector<std::string> &files);

// What the build needs from its surroundings. Every hook may be empty.
struct BuildHooks {
    // cStatus.
    std::function<void(const std::string &)> status;
    // ProgressBar1: its maximum, then its position (kept within 0..maximum).
    std::function<void(int)> progressMaximum;
    std::function<void(int)> progress;
    // Lets the window handle pending events: once per file-list node and
    // during the two 100 ms pauses. A cancel click takes effect here.
    std::function<void()> pump;
    // An information box (missing folder, missing home page); afterwards the
    // window shows the project files page.
    std::function<void(const std::string &)> showFilesPageMessage;
    // Yes/No question; true only for Yes. Empty: the answer is No.
    std::function<bool(const std::string &)> confirm;
    // SaveOutputFileClick: may change vSave_dir and Vcompile_file of the
    // record it is given.
    std::function<void()> chooseOutputFile;
    // Running (doCancel shown, hourglass) and back to idle.
    std::function<void(bool)> running;
    // The file list names files outside the project folder (a project file
    // may name any path): true packs them. Empty: refused.
    std::function<bool(const std::vector<std::string> &)> allowOutsideFiles;
};

// A book whose pages (HTML and text) hold this many bytes or more gets a
// word index. Below it, the search pane's warm-up reads the pages into its
// 256 MB cache within a second or two of opening, and every search after
// that matches kept text in milliseconds; the index would only slow the
// build (its words cost more than their compression).
constexpr std::uint64_t kSearchIndexFromBytes = std::uint64_t(64) << 20;

struct BuildSettings {
    // The compiler's own program file, carrying the reader as MAIN_PROG_FILE.
    std::filesystem::path compilerProgram;
    // Where the eBook goes when vSave_dir is empty: the project file's folder.
    std::filesystem::path compilerFolder;
    ReaderTarget target = ReaderTarget::Linux;
    // The eBook's file exactly as named (ebook-compile --output), instead of
    // the project's output folder and name; a Windows eBook gets ".exe".
    std::optional<std::filesystem::path> namedOutput;
    // Takes the reader program from this file instead of the carried one.
    std::optional<std::filesystem::path> readerProgram;
    // Per-user store folder for ResetRegistry (tests); empty = the user's.
    std::filesystem::path storeRoot;
    // Compression threads; 0 = one per core.
    unsigned workers = 0;
    // Length of the two pauses that keep the window live.
    int pauseMs = 100;
    // Check the links of the built pages (off only to measure what it costs).
    bool checkLinks = true;
    // Add the pages' word index (XIDX.QVOC) when the pages hold
    // `searchIndexFromBytes` or more; false leaves it out.
    bool searchIndex = true;
    std::uint64_t searchIndexFromBytes = kSearchIndexFromBytes;
};

enum class BuildOutcome {
    Built,        // the complete eBook is at the output path
    Cancelled,    // by Cancel(); the previous output file is unchanged
    Failed,       // stopped by an error (error holds its text); output unchanged
    NoFolder,     // refused before anything was written: none chosen, or it is gone
    NoHomePage,   // refused before anything was written: none set, or not in the eBook
    NotReplaced,  // the author kept the existing output file
    OutsideFiles, // refused before anything was written: files outside the folder
};

struct BuildResult {
    BuildOutcome outcome = BuildOutcome::Failed;
    std::string status;     // cStatus at the end
    std::string outputName; // name of the output file, when built
    std::string outputSize; // "N KB", when built
    std::filesystem::path output;
    std::string error; // text of the error that stopped the build
    int progressMaximum = 0;
    int progressPosition = 0;
    int blocksWritten = 0; // file blocks
    // Files whose block name an earlier file already has: names that differ
    // only in ASCII letter case fold to one block, and the eBook can reach
    // only the first. Distinct files on Linux, so the author is told.
    std::vector<std::string> unreachableFiles;
    // Folder mode only: files whose folded name is an earlier file's folder,
    // or whose folder is an earlier file ("data" and "Data/page.htm"). The
    // eBook writes its files with folded names and cannot write these.
    std::vector<std::string> folderClashFiles;
    // Windows target or folder mode: files whose block names are not safe
    // file names (IsSafeRelativeName). Legal on Linux, but a reader never
    // writes them out, and a Windows reader cannot reach those with a "\\";
    // the author is told rather than the build refused, because the rest of
    // the book is fine and every reader enforces the rule itself.
    std::vector<std::string> unsafeNameFiles;
    // The link check of a complete eBook (ran = false otherwise).
    LinkReport links;
    // Entries naming files outside the project folder (refused, or allowed).
    std::vector<std::string> outsideFiles;
    // Files in the folder whose symbolic links lead out of it: built, and
    // the author is told.
    std::vector<std::string> linksLeavingSite;
    // Pictures packed from outside the project folder ("logofile: /path"):
    // the author sees what the eBook carries.
    std::vector<std::string> picturesOutside;
    // Checked files of the list that were gone when the build read them:
    // the eBook lacks them, and the author is told.
    std::vector<std::string> vanishedFiles;
};

// The build of the compile page. Reads and may change
// the record (".exe" rule, output choice). The cancel flag of the page is
// Cancel() below; one build at a time per pipeline.
class BuildPipeline {
  public:
    explicit BuildPipeline(BuildSettings settings) : settings_(std::move(settings)) {}

    BuildResult Run(Project &project, const BuildHooks &hooks);
    // Asks the running build to stop at its next file-list node. Safe to call
    // from any thread.
    void Cancel() { keepGoing_ = false; }
    // Removes the part file of the running build at once: the last step of
    // a program that must end while a worker is stuck in a read. Safe to
    // call from any thread.
    void RemovePartFile();

    const BuildSettings &settings() const { return settings_; }

  private:
    friend class BuildRun;
    void RegisterPartFile(const std::filesystem::path &part);

    BuildSettings settings_;
    std::atomic<bool> keepGoing_{true};
    std::mutex partMutex_;
    std::filesystem::path partFile_;
};

// The reader program a build starts with: the --reader file whole, or the
// MAIN_PROG_FILE block of the compiler's file. Throws FileError, or
// std::runtime_error when there is no reader (no block, or an empty file).
Bytes ReaderProgram(const BuildSettings &settings);

} // namespace ebook::compiler
