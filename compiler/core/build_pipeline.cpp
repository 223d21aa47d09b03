#include "compiler/core/build_pipeline.h"

#include "compiler/core/autorun.h"
#include "compiler/core/build_pipeline_blocks.h"
#include "compiler/core/ebook_icon.h"
#include "compiler/core/fold_clashes.h"
#include "compiler/core/last_page_key.h"
#include "compiler/core/link_check.h"
#include "compiler/core/output_name.h"
#include "compiler/core/picture_files.h"
#include "compiler/core/project.h"
#include "compiler/core/project_file.h"
#include "compiler/core/settings_writer.h"
#include "compiler/core/site_paths.h"
#include "container/block_buffer.h"
#include "container/block_name.h"
#include "container/book_end.h"
#include "container/compression.h"
#include "container/ebook_layout.h"
#include "container/errors.h"
#include "container/file_io.h"
#include "container/safe_name.h"
#include "container/settings_text.h"
#include "platform/delay.h"
#include "platform/worker_pool.h"
#include "reader/core/page_search.h"
#include "reader/core/search_index.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace ebook::compiler {

namespace {

namespace fs = std::filesystem;

struct CancelledBuild {};

// One checked file on its way into the eBook.
struct FileJob {
    std::string fullPath; // UTF-8, as the list has it
    // Made when needed: a path kept for each of many thousand files would
    // cost more than its file's other records together.
    fs::path path() const { return fs::u8path(fullPath); }
    std::string blockName;
    std::uintmax_t size = 0;
    bool present = false;            // a regular file when the build began
    std::size_t linkFile = SIZE_MAX; // in the link check's files, when it reads this one
    bool done = false;
    bool missing = false;                   // vanished since the scan: no block
    bool indexed = false;                   // a page whose words go into the search index
    FileBlock block;                        // the encoded block, once done
    std::optional<reader::PageWords> words; // of an indexed page, once done
    std::exception_ptr error;
};

// Compresses a job's file; the link check and, for an indexed page, the
// word index take what they need from the same bytes.
void EncodeJob(FileJob &job, const std::atomic<bool> &keepGoing, LinkCheck *links) {
    const bool linked = links && job.linkFile != SIZE_MAX;
    const fs::path path = job.path();
    Bytes content;
    try {
        const std::size_t keep = linked ? SIZE_MAX : reader::kSearchedPageLimit;
        job.block = job.indexed || linked
                        ? EncodeFileBlock(job.blockName, path, &keepGoing, &content, keep)
                        : EncodeFileBlock(job.blockName, path, &keepGoing);
    } catch (const FileError &) {
        // Asked only now: a file gone since the list was made is no error.
        std::error_code ec;
        if (!fs::exists(path, ec) || fs::is_directory(path, ec)) {
            job.missing = true;
            return;
        }
        throw;
    }
    if (linked)
        links->Scan(job.linkFile, content);
    if (!job.indexed)
        return;
    std::string pageName = FoldName(job.blockName);
    reader::PageText text =
        reader::ReadPageText(BytesView(content).substr(0, reader::kSearchedPageLimit), pageName);
    Bytes().swap(content);
    job.words = reader::WordsOfPage(std::move(pageName), std::move(text));
}

// Compresses jobs on worker threads, in order, while the caller takes the
// blocks in the same order. The input bytes of the jobs in flight stay below
// the largest file's size (one job always runs), which bounds memory.
class Compressor {
  public:
    Compressor(std::vector<FileJob> &jobs, unsigned workers, const std::atomic<bool> &keepGoing,
               LinkCheck *links)
        : jobs_(jobs), keepGoing_(keepGoing), links_(links) {
        for (const FileJob &job : jobs_)
            budget_ = std::max(budget_, job.size);
        if (jobs_.empty())
            return;
        platform::WorkerOptions options;
        options.workers = platform::WorkerCount(workers, jobs_.size());
        workers_ =
            std::make_unique<platform::BackgroundWorkers>(options, [this](unsigned) { Work(); });
        if (workers_->started() == 0)
            throw std::runtime_error("cannot start a compression thread");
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
        if (workers_)
            workers_->Join();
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
                EncodeJob(job, keepGoing_, links_);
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
    LinkCheck *links_;
    std::unique_ptr<platform::BackgroundWorkers> workers_;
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
        job.fullPath = node.data.FullPath;
        job.blockName = RelativePagePath(node.data.FullPath, projectDir);
        if (job.blockName.empty())
            continue;
        // Fails for all but regular files (links followed).
        std::error_code ec;
        job.size = fs::file_size(job.path(), ec);
        job.present = !ec;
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
    for (const FileJob &job : jobs)
        if (job.present && FoldName(job.blockName) == wanted)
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
        paths.push_back(job.path().string());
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
    std::error_code ec;
    if (!partFile_.empty())
        fs::remove(partFile_, ec);
    partFile_.clear();
}

// One run of the pipeline: the checks before anything is written, the
// eBook, the link check, and the end state, each a step of its own.
class BuildRun {
  public:
    BuildRun(BuildPipeline &pipeline, Project &project, const BuildHooks &hooks)
        : pipeline_(pipeline), settings_(pipeline.settings_), keepGoing_(pipeline.keepGoing_),
          project_(project), record_(project.record), hooks_(hooks) {}

    BuildResult Run() {
        SetProgress(0);
        if (!Allowed())
            return std::move(result_);
        // Running from here on: the end steps run however the build ends.
        keepGoing_ = true;
        Call(hooks_.running, true);
        result_.output = OutputPathNow();
        try {
            WriteEbook();
        } catch (const CancelledBuild &) {
        } catch (const std::exception &e) {
            result_.error = e.what();
        }
        CheckBuiltLinks();
        Call(hooks_.running, false);
        End();
        return std::move(result_);
    }

  private:
    void SetProgress(int value) {
        position_ = std::clamp(value, 0, maximum_);
        Call(hooks_.progress, position_);
    }
    void Pump() {
        if (hooks_.pump)
            hooks_.pump();
    }
    bool Refuse(BuildOutcome outcome) {
        result_.outcome = outcome;
        return false;
    }

    // The checks before anything is written; false when the build stops.
    bool Allowed() {
        if (record_.vproject_dir.empty()) {
            Call(hooks_.showFilesPageMessage, kNoFolderMessage);
            return Refuse(BuildOutcome::NoFolder);
        }
        std::error_code ec;
        if (!fs::is_directory(fs::u8path(record_.vproject_dir), ec)) {
            Call(hooks_.showFilesPageMessage,
                 WithName(kProjectFolderMissing, record_.vproject_dir));
            return Refuse(BuildOutcome::NoFolder);
        }
        if (!record_.UseTOC && record_.vproject_homefile.empty()) {
            Call(hooks_.showFilesPageMessage, kNoHomePageMessage);
            return Refuse(BuildOutcome::NoHomePage);
        }
        // A project file may name any path: files outside the project folder
        // go in only with the author's say, and nothing is written before that.
        nodes_ = project_.files.tree().AllNodes();
        jobs_ = CollectJobs(nodes_, record_.vproject_dir, jobOfNode_);
        const SiteCheck site = CheckSiteFiles(Paths(jobs_), record_.vproject_dir);
        if (!site.outside.empty() &&
            !(hooks_.allowOutsideFiles && hooks_.allowOutsideFiles(site.outside))) {
            result_.outsideFiles = site.outside;
            result_.error = OutsideFilesMessage(site.outside);
            return Refuse(BuildOutcome::OutsideFiles);
        }
        result_.linksLeavingSite = site.linksLeaving;
        ChooseIndexedPages();
        // An eBook that cannot open its home page shows nothing: refused.
        if (!record_.vproject_homefile.empty() && !HoldsPage(jobs_, record_.vproject_homefile)) {
            Call(hooks_.showFilesPageMessage,
                 WithName(kHomePageMissing, record_.vproject_homefile));
            return Refuse(BuildOutcome::NoHomePage);
        }
        return MayReplace() || Refuse(BuildOutcome::NotReplaced);
    }

    // The file written: the one named exactly (ebook-compile --output), or
    // the project's output folder and name as its system names programs.
    fs::path OutputPathNow() {
        if (settings_.namedOutput)
            return settings_.target == ReaderTarget::Windows
                       ? settings_.namedOutput->parent_path() /
                             fs::u8path(WithExeSuffix(settings_.namedOutput->filename().string()))
                       : *settings_.namedOutput;
        record_.Vcompile_file = TargetFileName(record_.Vcompile_file, settings_.target);
        return OutputPath(record_, settings_.compilerFolder);
    }

    // Big books get a word index of their pages.
    void ChooseIndexedPages() {
        std::uint64_t pageBytes = 0;
        for (FileJob &job : jobs_) {
            job.indexed = reader::IsSearchablePage(FoldName(job.blockName));
            pageBytes += job.indexed ? job.size : 0;
        }
        indexing_ = settings_.searchIndex && record_.searchIndex &&
                    pageBytes >= settings_.searchIndexFromBytes;
        for (FileJob &job : jobs_)
            job.indexed = job.indexed && indexing_;
    }

    // The existing output file is replaced only with the author's consent
    // (or another output file chosen instead).
    bool MayReplace() {
        std::error_code ec;
        const fs::path asked = OutputPathNow();
        if (!fs::exists(asked, ec))
            return true;
        if (hooks_.confirm && hooks_.confirm(asked.filename().string() + kReplaceQuestion))
            return true;
        if (hooks_.chooseOutputFile)
            hooks_.chooseOutputFile();
        result_.output = asked;
        return OutputPathNow() != asked;
    }

    void WriteEbook() {
        // The reader, the pictures and the icon are checked before anything
        // is written.
        Bytes reader = ReaderProgram(settings_);
        const std::vector<PictureFile> pictures = PackedPictureFiles(record_);
        CheckPictureFiles(pictures);
        result_.picturesOutside = PicturesOutside(pictures, record_.vproject_dir);
        std::optional<CheckedIcon> icon;
        if (record_.eBookIcon != kDefaultIcon)
            icon = CheckEbookIcon(reader, fs::u8path(record_.eBookIcon), result_.output.string());

        ResetRegistry(record_, settings_.storeRoot);
        Call(hooks_.status, kStatusChecking);
        maximum_ = ParseCount(record_.ltotalfiles);
        Call(hooks_.progressMaximum, maximum_);
        platform::Delay(settings_.pauseMs, [this] { Pump(); });

        Call(hooks_.status, kStatusWorking);
        // The whole eBook goes to a part file; the previous eBook stays
        // until the new one is complete.
        ReplacingFile ebookFile(result_.output,
                                [this](const fs::path &part) { pipeline_.RegisterPartFile(part); });
        ebookFile.Write(reader);
        Bytes().swap(reader);
        ebookFile.Write(SaveSettings(project_));
        platform::Delay(settings_.pauseMs, [this] { Pump(); });

        StartLinkCheck();
        WriteFileBlocks(ebookFile);
        if (indexing_)
            WriteSearchIndex(ebookFile);
        FinishLinkCheck();
        if (icon && icon->linuxReader)
            ebookFile.Write(IconBlock(*icon));
        else if (icon)
            PatchEbookIcon(*icon, ebookFile.path());
        // Last of all: tells the reader that the file is whole.
        ebookFile.Write(BookEndBlock(ebookFile.size()));
        if (!keepGoing_)
            throw CancelledBuild{};
        ebookFile.Commit(platform::FileAccess::Program);
        complete_ = true;

        // autorun.inf is a Windows notion; a Linux eBook goes without.
        if (record_.autorunCD && settings_.target == ReaderTarget::Windows)
            WriteAutorun(result_.output.parent_path(), result_.output.filename().string());
        result_.outputName = result_.output.filename().string();
        result_.outputSize = FileSizeText(result_.output);
    }

    // The index, its words, its payload and its compressed payload are
    // each large: no more than two of them at a time.
    void WriteSearchIndex(ReplacingFile &ebookFile) {
        Bytes payload = words_.Finish();
        words_ = reader::SearchIndexWriter{};
        Bytes compressed = CompressBytesInPieces(payload, settings_.workers);
        Bytes().swap(payload);
        ebookFile.Write(EncodeBlock(blocks::SearchIndex, compressed));
    }

    // The link check scans the files the workers read for their blocks.
    // The checked files of its input are the jobs, in the same order.
    void StartLinkCheck() {
        if (!settings_.checkLinks)
            return;
        try {
            LinkCheckInput input = LinkCheckInputOf(project_);
            input.windows = settings_.target == ReaderTarget::Windows;
            std::vector<bool> present(input.files.size(), false);
            std::vector<std::size_t> jobFiles;
            for (std::size_t k = 0; k < input.files.size(); ++k)
                if (input.files[k].checked)
                    jobFiles.push_back(k);
            if (jobFiles.size() != jobs_.size())
                return;
            for (std::size_t j = 0; j < jobs_.size(); ++j)
                present[jobFiles[j]] = jobs_[j].present;
            linkInput_ = std::move(input);
            links_ = std::make_unique<LinkCheck>(*linkInput_, std::move(present));
            for (std::size_t j = 0; j < jobs_.size(); ++j)
                if (links_->Reads(jobFiles[j]))
                    jobs_[j].linkFile = jobFiles[j];
        } catch (const std::exception &) {
            links_.reset(); // the eBook is fine; only its check is lost
        }
    }

    // The file blocks in file-list order, compressed on the workers. Blocks
    // are written a megabyte at a time rather than piece by piece.
    void WriteFileBlocks(ReplacingFile &ebookFile) {
        constexpr std::size_t kWriteSize = std::size_t(1) << 20;
        Bytes out;
        Compressor compressor(jobs_, settings_.workers, keepGoing_, links_.get());
        for (std::size_t i = 0; i < nodes_.size(); ++i) {
            if (!keepGoing_)
                throw CancelledBuild{};
            Pump();
            if (jobOfNode_[i] != SIZE_MAX) {
                FileJob &job = compressor.Take(jobOfNode_[i]);
                if (job.error)
                    std::rethrow_exception(job.error);
                if (job.missing)
                    result_.vanishedFiles.push_back(job.path().string());
                else
                    WriteBlock(job, out);
                job.block = FileBlock{};
                job.words.reset();
                if (out.size() >= kWriteSize) {
                    ebookFile.Write(out);
                    out.clear();
                }
            }
            SetProgress(static_cast<int>(std::min<std::size_t>(i, INT32_MAX)));
        }
        compressor.Stop();
        if (!out.empty())
            ebookFile.Write(out);
    }

    void WriteBlock(const FileJob &job, Bytes &out) {
        for (const Bytes &piece : job.block.pieces)
            out += piece;
        ++result_.blocksWritten;
        if ((record_.pageSource.IsChecked(PageSource::Load_fromFile) ||
             settings_.target == ReaderTarget::Windows) &&
            !IsSafeRelativeName(job.blockName))
            result_.unsafeNameFiles.push_back(job.path().string());
        const FoldClashes::Clash clash = clashes_.Add(job.blockName);
        // The reader finds the first block of a name only.
        if (job.words && clash != FoldClashes::Clash::SameName)
            words_.AddPage(*job.words);
        switch (clash) {
        case FoldClashes::Clash::SameName:
            result_.unreachableFiles.push_back(job.path().string());
            break;
        case FoldClashes::Clash::FileAndFolder:
            if (record_.pageSource.IsChecked(PageSource::Load_fromFile))
                result_.folderClashFiles.push_back(job.path().string());
            break;
        default:
            break;
        }
    }

    // Every page is scanned: what leads from page to page is resolved.
    void FinishLinkCheck() {
        if (!links_)
            return;
        try {
            Pump();
            linkReport_ = links_->Finish();
            linkReport_->ran = true;
        } catch (const std::exception &) {
            linkReport_.reset(); // the eBook is fine; only its check is lost
        }
        links_.reset();
    }

    // The check tells about a complete eBook only.
    void CheckBuiltLinks() {
        if (complete_ && keepGoing_ && linkReport_)
            result_.links = std::move(*linkReport_);
    }

    void End() {
        // A cancel that came after the eBook was complete changes nothing.
        const bool cancelled = !keepGoing_ && !complete_;
        if (cancelled)
            result_.status = kStatusCancelled;
        else
            result_.status = complete_ && position_ == maximum_ ? kStatusDone : kStatusNotDone;
        Call(hooks_.status, result_.status);
        if (complete_)
            result_.outcome = result_.error.empty() ? BuildOutcome::Built : BuildOutcome::Failed;
        else
            result_.outcome = cancelled ? BuildOutcome::Cancelled : BuildOutcome::Failed;
        result_.progressMaximum = maximum_;
        result_.progressPosition = position_;
        keepGoing_ = true;
    }

    BuildPipeline &pipeline_;
    const BuildSettings &settings_;
    std::atomic<bool> &keepGoing_;
    Project &project_;
    ProjectRecord &record_;
    const BuildHooks &hooks_;
    BuildResult result_;
    int maximum_ = 0;
    int position_ = 0;
    bool complete_ = false;
    std::vector<TreeNode *> nodes_;
    std::vector<std::size_t> jobOfNode_;
    std::vector<FileJob> jobs_;
    FoldClashes clashes_;
    bool indexing_ = false;
    reader::SearchIndexWriter words_;
    std::optional<LinkCheckInput> linkInput_;
    std::unique_ptr<LinkCheck> links_;
    std::optional<LinkReport> linkReport_;
};

BuildResult BuildPipeline::Run(Project &project, const BuildHooks &hooks) {
    return BuildRun(*this, project, hooks).Run();
}

} // namespace ebook::compiler
