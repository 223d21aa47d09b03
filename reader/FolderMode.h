#pragma once
// Folder mode: the book's files written to a private temporary folder for
// the view to read, removed with this object. The files are written on a
// thread of their own, so that the first page need not wait for the rest; a
// file the view wants before that thread reaches it is written at once.
#include <QString>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace ebook {
class BlockIndex;
class FolderExtraction;
} // namespace ebook

namespace ebook::reader {

class FolderMode {
  public:
    // Starts writing the file blocks of `image` (which must outlive this
    // object); each file or failure that costs pages is told to `problem`,
    // from whichever thread found it. A raised `stop` ends the writing early.
    FolderMode(const BlockIndex &image, std::function<void(const QString &)> problem,
               const std::atomic<bool> *stop = nullptr);
    // Stops the writing (a file half written is removed), then removes the
    // folder.
    ~FolderMode();
    FolderMode(const FolderMode &) = delete;
    FolderMode &operator=(const FolderMode &) = delete;

    // The folder holding the pages ("/"-separated, ending in "/"), empty
    // when nothing could be written.
    const QString &folder() const { return folder_; }
    // Returns once the file at `path` (a local path below the folder) is on
    // disk or cannot be written: writes it now unless it is written or being
    // written. Any thread may ask.
    void Ensure(const QString &path);
    // True once every file has been written or given up on.
    bool finished() const { return finished_; }

  private:
    enum class State : unsigned char { Waiting, Writing, Done };
    // Writes block `at` unless another thread has or is doing it (then waits
    // for that). False once the disk is full or the writing stops.
    bool WriteOnce(std::size_t at);
    // Finds the blocks, then writes each in turn.
    void WriteAll();
    bool Stopped() const;

    QString folder_;
    QString root_; // private folder holding folder_
    std::function<void(const QString &)> problem_;
    const std::atomic<bool> *externalStop_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> finished_{false};
    std::unique_ptr<FolderExtraction> extraction_;
    std::mutex mutex_;
    std::condition_variable written_;
    bool found_ = false;        // the blocks are found, under mutex_
    std::vector<State> states_; // by block, set once found_
    bool diskFull_ = false;     // under mutex_
    std::thread writer_;
};

} // namespace ebook::reader
