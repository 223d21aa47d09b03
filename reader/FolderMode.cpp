#include "reader/FolderMode.h"

#include "container/ebook_layout.h"
#include "container/folder_extraction.h"
#include "platform/folder_operation.h"
#include "reader/ReaderText.h"

#include <filesystem>
#include <system_error>

namespace ebook::reader {

FolderMode::FolderMode(const BlockIndex &image, std::function<void(const QString &)> problem,
                       const std::atomic<bool> *stop)
    : problem_(std::move(problem)), externalStop_(stop) {
    try {
        // A private folder of our own around the extraction, so that even a
        // failed extraction leaves nothing behind after close.
        const std::filesystem::path root = MakeFreshTempFolder();
        root_ = QString::fromStdString(root.string());
        extraction_ = std::make_unique<FolderExtraction>(image, root);
        folder_ = QString::fromStdString(extraction_->address());
    } catch (const std::exception &e) {
        extraction_.reset();
        finished_ = true;
        problem_(readerText("无法写出电子书的文件：%1").arg(QString::fromUtf8(e.what())));
        // Nothing was written yet: the window says why instead of a page.
        return;
    }
    try {
        writer_ = std::thread([this] { WriteAll(); });
    } catch (const std::system_error &) {
        WriteAll(); // no thread to spare: every file before the first page, as it must be
    }
}

FolderMode::~FolderMode() {
    // Waits for one piece of the file being written at most.
    stop_ = true;
    if (writer_.joinable())
        writer_.join();
    if (!root_.isEmpty())
        platform::DeleteFolder(std::filesystem::path(root_.toStdString()));
}

bool FolderMode::Stopped() const {
    return stop_ || (externalStop_ && externalStop_->load());
}

void FolderMode::Ensure(const QString &path) {
    if (finished_ || !extraction_ || !path.startsWith(folder_))
        return;
    {
        // The blocks are found while the view starts.
        std::unique_lock<std::mutex> lock(mutex_);
        written_.wait(lock, [&] { return found_; });
    }
    const QByteArray below = path.mid(folder_.size()).toUtf8();
    const std::size_t at =
        extraction_->Find(BytesView(below.constData(), static_cast<std::size_t>(below.size())));
    if (at < states_.size())
        WriteOnce(at);
}

void FolderMode::WriteAll() {
    std::vector<State> states;
    try {
        extraction_->FindBlocks(&stop_);
        states.assign(extraction_->count(), State::Waiting);
    } catch (const std::exception &e) { // out of memory: no file, the window says why
        problem_(readerText("无法写出电子书的文件：%1").arg(QString::fromUtf8(e.what())));
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        states_ = std::move(states);
        found_ = true;
    }
    written_.notify_all();
    for (std::size_t at = 0; at < states_.size() && !Stopped(); ++at)
        if (!WriteOnce(at))
            break;
    finished_ = true;
}

bool FolderMode::WriteOnce(std::size_t at) {
    {
        // A file is written by one thread only, and read by none before it
        // is whole.
        std::unique_lock<std::mutex> lock(mutex_);
        written_.wait(lock, [&] { return states_[at] != State::Writing; });
        if (diskFull_)
            return false;
        if (states_[at] == State::Done)
            return true;
        states_[at] = State::Writing;
    }
    ExtractionReport report;
    const bool full = extraction_->Write(at, report, &stop_) == platform::WriteStatus::DiskFull;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        states_[at] = State::Done;
        diskFull_ = diskFull_ || full;
    }
    written_.notify_all();
    if (stop_)
        return false; // closing: a file cut short is no problem of the book's
    // A block that cannot be written costs that page only.
    for (const std::string &skipped : report.skipped)
        problem_(readerText("无法写出电子书的文件：%1").arg(QString::fromStdString(skipped)));
    if (full)
        problem_(readerText("无法写出电子书的文件：磁盘已满，上面那个文件之后的文件都缺失"));
    return !full;
}

} // namespace ebook::reader
