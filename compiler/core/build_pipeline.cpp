#include "compiler/core/build_pipeline.h"

#include "compiler/core/autorun.h"
#include "compiler/core/build_pipeline_blocks.h"
#include "compiler/core/ebook_icon.h"
#include "compiler/core/fold_clashes.h"
#include "compiler/core/link_check.h"
#include "compiler/core/output_name.h"
#include "compiler/core/part_file.h"
#include "compiler/core/picture_files.h"
#include "compiler/core/project.h"
#include "compiler/core/project_defaults.h"
#include "compiler/core/project_file.h"
#include "compiler/core/settings_writer.h"
#include "compiler/core/site_paths.h"
#include "container/block_buffer.h"
#include "container/block_name.h"
#include "container/book_end.h"
#include "container/ebook_layout.h"
#include "container/errors.h"
#include "container/file_io.h"
#include "container/settings_text.h"
#include "platform/shell.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace ebook::compiler {

namespace {

namespace fs = std::filesystem;

struct CancelledBuild {};

// One checked file on its way into the eBook.
struct FileJob {
    fs::path path;
    std::string blockName;
    std::uintmax_t size = 0;
    bool done = false;
    bool missing = false; // vanished since the scan: no block
    FileBlock block;      // the encoded block, once done
    std::exception_ptr error;
};

// Compresses jobs on worker threads, in order, while the caller takes the
// blocks in the same order. The input bytes of the jobs in flight stay below
// the largest file's size (one job always runs), which bounds memory.
class Compressor {
  public:
    Compressor(std::vector<FileJob> &jobs, unsigned workers, const std::atomic<bool> &keepGoing)
        : jobs_(jobs), keepGoing_(keepGoing) {
        for (const FileJob &job : jobs_)
            budget_ = std::max(budget_, job.size);
        const unsigned count =
            std::max(1u, std::min<unsigned>(workers, static_cast<unsigned>(jobs_.size())));
        for (unsigned i = 0; i < count && !jobs_.empty(); ++i)
            threads_.emplace_back([this] { Work(); });
    }
    ~Compressor() { Stop(); }
    Compressor(const Compressor &) = delete;
    Compressor &operator=(const Compressor &) = delete;

    // Waits for job i; hands its block over and frees its place. A cancel
    // ends the wait at once (Wake), so a long file does not hold it up.
    FileJob &Take(std::size_t i) {
        std::unique_lock<std::mutex> lock(mutex_);
        // Cancel() comes from any thread without a notification: look again
        // now and then.
        while (!changed_.wait_for(lock, std::chrono::milliseconds(50),
                                  [&] { return jobs_[i].done || !keepGoing_; })) {
        }
        if (!jobs_[i].done)
            throw CancelledBuild{};
        inFlight_ -= jobs_[i].size;
        changed_.notify_all();
        return jobs_[i];
    }

    void Stop() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        for (std::thread &t : threads_)
            t.join();
        threads_.clear();
    }

  private:
    void Work() {
        for (;;) {
            std::size_t i = 0;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                changed_.wait(lock, [&] {
                    return stopping_ || next_ == jobs_.size() || inFlight_ == 0 ||
                           inFlight_ + jobs_[next_].size <= budget_;
                });
                if (stopping_ || next_ == jobs_.size())
                    return;
                i = next_++;
                inFlight_ += jobs_[i].size;
            }
            FileJob &job = jobs_[i];
            try {
                std::error_code ec;
                if (fs::exists(job.path, ec) && !fs::is_directory(job.path, ec))
                    job.block = EncodeFileBlock(job.blockName, job.path, &keepGoing_);
                else
                    job.missing = true;
            } catch (...) {
                job.error = std::current_exception();
            }
            {
                std::lock_guard<std::mutex> lock(mutex_);
                job.done = true;
            }
            changed_.notify_all();
        }
    }

    std::vector<FileJob> &jobs_;
    const std::atomic<bool> &keepGoing_;
    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t next_ = 0;
    std::uintmax_t inFlight_ = 0;
    std::uintmax_t budget_ = 0;
    bool stopping_ = false;
};

void Call(const std::function<void(const std::string &)> &f, const std::string &text) {
    if (f)
        f(text);
}
void Call(const std::function<void(int)> &f, int value) {
    if (f)
        f(value);
}
void Call(const std::function<void(bool)> &f, bool value) {
    if (f)
        f(value);
}

int ParseCount(const std::string &text) {
    long long value = 0;
    if (!SettingsText::ParseInteger(text, value) || value < 0)
        return 0;
    return static_cast<int>(std::min<long long>(value, 1LL << 30));
}

} // namespace

Bytes ReaderProgram(const BuildSettings &settings) {
    if (settings.readerProgram) {
        Bytes reader = ReadFileBytes(*settings.readerProgram);
        if (reader.empty())
            throw std::runtime_error("no reader program: " + settings.readerProgram->string() +
                                     " is empty");
        return reader;
    }
    const bool windows = settings.target == ReaderTarget::Windows;
    const std::string block = windows ? blocks::MainProgFileWin32 : blocks::MainProgFile;
    Bytes reader = GetRawBlock(block, settings.compilerProgram);
    if (reader.empty())
        throw std::runtime_error("no reader program: " + settings.compilerProgram.string() +
                                 " carries no " + block + " block");
    return reader;
}

namespace {

// The checked files of the list in tree order, and the node each comes from.
std::vector<FileJob> CollectJobs(const std::vector<TreeNode *> &nodes,
                                 const std::string &projectDir,
                                 std::vector<std::size_t> &jobOfNode) {
    std::vector<FileJob> jobs;
    jobOfNode.assign(nodes.size(), SIZE_MAX);
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const TreeNode &node = *nodes[i];
        if (node.checkState != CheckState::Checked || !node.IsFile())
            continue;
        FileJob job;
        job.path = node.data.FullPath;
        job.blockName = RelativePagePath(node.data.FullPath, projectDir);
        if (job.blockName.empty())
            continue;
        std::error_code ec;
        job.size = fs::file_size(job.path, ec);
        if (ec)
            job.size = 0;
        jobOfNode[i] = jobs.size();
        jobs.push_back(std::move(job));
    }
    return jobs;
}

// The jobs hold the page, as the reader finds it (ASCII letter case folded),
// and its file is there.
bool HoldsPage(const std::vector<FileJob> &jobs, const std::string &page) {
    const Bytes wanted = FoldName(page);
    std::error_code ec;
    for (const FileJob &job : jobs)
        if (FoldName(job.blockName) == wanted && fs::is_regular_file(job.path, ec))
            return true;
    return false;
}

// `text` with its "%1" replaced by `name`.
std::string WithName(const std::string &text, const std::string &name) {
    std::string out = text;
    const auto at = out.find("%1");
    if (at != std::string::npos)
        out.replace(at, 2, name);
    return out;
}

std::vector<std::string> Paths(const std::vector<FileJob> &jobs) {
    std::vector<std::string> paths;
    for (const FileJob &job : jobs)
        paths.push_back(job.path.string());
    return paths;
}

} // namespace

std::string OutsideFilesMessage(const std::vector<std::string> &files) {
    std::string text = kOutsideFilesQuestion;
    for (const std::string &file : files)
        text += "\n" + file;
    return text;
}

void BuildPipeline::RegisterPartFile(const fs::path &part) {
    std::lock_guard<std::mutex> lock(partMutex_);
    partFile_ = part;
}

void BuildPipeline::RemovePartFile() {
    std::lock_guard<std::mutex> lock(partMutex_);
    if (!partFile_.empty())
        ::unlink(partFile_.c_str());
    partFile_.clear();
}

BuildResult BuildPipeline::Run(Project &project, const BuildHooks &hooks) {
    ProjectRecord &record = project.record;
    BuildResult result;
    int maximum = 0;
    int position = 0;
    auto setProgress = [&](int value) {
        position = std::clamp(value, 0, maximum);
        Call(hooks.progress, position);
    };
    auto pump = [&] {
        if (hooks.pump)
            hooks.pump();
    };
    setProgress(0);

    if (record.vproject_dir.empty()) {
        Call(hooks.showFilesPageMessage, kNoFolderMessage);
        result.outcome = BuildOutcome::NoFolder;
        return result;
    }
    std::error_code ec;
    if (!fs::is_directory(record.vproject_dir, ec)) {
        Call(hooks.showFilesPageMessage, WithName(kProjectFolderMissing, record.vproject_dir));
        result.outcome = BuildOutcome::NoFolder;
        return result;
    }
    if (!record.UseTOC && record.vproject_homefile.empty()) {
        Call(hooks.showFilesPageMessage, kNoHomePageMessage);
        result.outcome = BuildOutcome::NoHomePage;
        return result;
    }
    // A project file may name any path: files outside the project folder go
    // in only with the author's say, and nothing is written before that.
    const std::vector<TreeNode *> nodes = project.files.tree().AllNodes();
    std::vector<std::size_t> jobOfNode;
    std::vector<FileJob> jobs = CollectJobs(nodes, record.vproject_dir, jobOfNode);
    const SiteCheck site = CheckSiteFiles(Paths(jobs), record.vproject_dir);
    if (!site.outside.empty() &&
        !(hooks.allowOutsideFiles && hooks.allowOutsideFiles(site.outside))) {
        result.outcome = BuildOutcome::OutsideFiles;
        result.outsideFiles = site.outside;
        result.error = OutsideFilesMessage(site.outside);
        return result;
    }
    result.linksLeavingSite = site.linksLeaving;
    // An eBook that cannot open its home page shows nothing: refused.
    if (!record.vproject_homefile.empty() && !HoldsPage(jobs, record.vproject_homefile)) {
        Call(hooks.showFilesPageMessage, WithName(kHomePageMissing, record.vproject_homefile));
        result.outcome = BuildOutcome::NoHomePage;
        return result;
    }

    // The file written: the one named exactly (ebook-compile --output), or
    // the project's output folder and name as its system names programs.
    const auto outputPath = [&] {
        if (settings_.namedOutput)
            return settings_.target == ReaderTarget::Windows
                       ? settings_.namedOutput->parent_path() /
                             WithExeSuffix(settings_.namedOutput->filename().string())
                       : *settings_.namedOutput;
        record.Vcompile_file = TargetFileName(record.Vcompile_file, settings_.target);
        return OutputPath(record, settings_.compilerFolder);
    };
    if (fs::exists(outputPath(), ec)) {
        const fs::path asked = outputPath();
        const bool yes =
            hooks.confirm && hooks.confirm(asked.filename().string() + kReplaceQuestion);
        if (!yes) {
            if (hooks.chooseOutputFile)
                hooks.chooseOutputFile();
            // The existing file is replaced only with the author's consent.
            if (outputPath() == asked) {
                result.outcome = BuildOutcome::NotReplaced;
                result.output = asked;
                return result;
            }
        }
    }

    // Running from here on: the end steps run however the build ends.
    keepGoing_ = true;
    Call(hooks.running, true);
    const fs::path output = outputPath();
    const fs::path folder = output.parent_path();
    result.output = output;
    bool complete = false;
    try {
        // The reader, the pictures and the icon are checked before anything
        // is written.
        Bytes reader = ReaderProgram(settings_);
        const std::vector<PictureFile> pictures = PackedPictureFiles(record);
        CheckPictureFiles(pictures);
        result.picturesOutside = PicturesOutside(pictures, record.vproject_dir);
        std::optional<CheckedIcon> icon;
        if (record.eBookIcon != kDefaultIcon)
            icon = CheckEbookIcon(reader, record.eBookIcon, output.string());

        ResetRegistry(record, settings_.storeRoot);
        Call(hooks.status, kStatusChecking);
        maximum = ParseCount(record.ltotalfiles);
        Call(hooks.progressMaximum, maximum);
        platform::Delay(settings_.pauseMs, pump);

        Call(hooks.status, kStatusWorking);
        if (record.vsplashTime.empty())
            record.vsplashTime = "0";
        // The whole eBook goes to a part file; the previous eBook stays
        // until the new one is complete.
        PartFile ebookFile(output, [this](const fs::path &part) { RegisterPartFile(part); });
        ebookFile.Write(reader);
        Bytes().swap(reader);
        ebookFile.Write(SaveSettings(project));
        platform::Delay(settings_.pauseMs, pump);

        const unsigned workers = settings_.workers
                                     ? settings_.workers
                                     : std::max(1u, std::thread::hardware_concurrency());
        Compressor compressor(jobs, workers, keepGoing_);
        FoldClashes clashes;
        const bool folderMode = record.pageSource.IsChecked(PageSource::Load_fromFile);
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            if (!keepGoing_)
                throw CancelledBuild{};
            pump();
            if (jobOfNode[i] != SIZE_MAX) {
                FileJob &job = compressor.Take(jobOfNode[i]);
                if (job.error)
                    std::rethrow_exception(job.error);
                if (job.missing) {
                    result.vanishedFiles.push_back(job.path.string());
                } else {
                    for (const Bytes &piece : job.block.pieces)
                        ebookFile.Write(piece);
                    ++result.blocksWritten;
                    switch (clashes.Add(job.blockName)) {
                    case FoldClashes::Clash::SameName:
                        result.unreachableFiles.push_back(job.path.string());
                        break;
                    case FoldClashes::Clash::FileAndFolder:
                        if (folderMode)
                            result.folderClashFiles.push_back(job.path.string());
                        break;
                    default:
                        break;
                    }
                }
                job.block = FileBlock{};
            }
            setProgress(static_cast<int>(std::min<std::size_t>(i, INT32_MAX)));
        }
        compressor.Stop();
        if (icon && icon->linuxReader)
            ebookFile.Write(IconBlock(*icon));
        else if (icon)
            PatchEbookIcon(*icon, ebookFile.path());
        // Last of all: tells the reader that the file is whole.
        ebookFile.Write(BookEndBlock(ebookFile.size()));
        if (!keepGoing_)
            throw CancelledBuild{};
        ebookFile.Commit();
        complete = true;

        // autorun.inf is a Windows notion; a Linux eBook goes without.
        if (record.autorunCD && settings_.target == ReaderTarget::Windows)
            WriteAutorun(folder, output.filename().string());
        result.outputName = output.filename().string();
        result.outputSize = FileSizeText(output);
    } catch (const CancelledBuild &) {
    } catch (const std::exception &e) {
        result.error = e.what();
    }

    // While the window still shows the build running: cancel stops the check.
    if (complete && keepGoing_ && settings_.checkLinks) {
        try {
            result.links = CheckLinks(
                LinkCheckInputOf(project),
                [&] {
                    pump();
                    return static_cast<bool>(keepGoing_);
                },
                settings_.workers);
            result.links.ran = true;
        } catch (const std::exception &) {
            result.links = LinkReport{}; // the eBook is fine; only its check is lost
        }
    }
    Call(hooks.running, false);
    // A cancel that came after the eBook was complete changes nothing.
    const bool cancelled = !keepGoing_ && !complete;
    if (cancelled)
        result.status = kStatusCancelled;
    else
        result.status = complete && position == maximum ? kStatusDone : kStatusNotDone;
    Call(hooks.status, result.status);
    if (complete)
        result.outcome = result.error.empty() ? BuildOutcome::Built : BuildOutcome::Failed;
    else
        result.outcome = cancelled ? BuildOutcome::Cancelled : BuildOutcome::Failed;
    result.progressMaximum = maximum;
    result.progressPosition = position;
    keepGoing_ = true;
    return result;
}

} // namespace ebook::compiler
