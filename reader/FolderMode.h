#pragma once
// Folder mode: the book's files written to a private temporary folder for
// the view to read, removed with this object.
#include <QString>
#include <atomic>
#include <functional>

namespace ebook {
class BlockIndex;
}

namespace ebook::reader {

class FolderMode {
  public:
    // Writes the file blocks of `image`; each file or failure that costs
    // pages is told to `problem`. A raised `stop` ends the writing early.
    FolderMode(const BlockIndex &image, const std::function<void(const QString &)> &problem,
               const std::atomic<bool> *stop = nullptr);
    ~FolderMode();
    FolderMode(const FolderMode &) = delete;
    FolderMode &operator=(const FolderMode &) = delete;

    // The folder holding the pages ("/"-separated, ending in "/"), empty
    // when nothing could be written.
    const QString &folder() const { return folder_; }

  private:
    QString folder_;
    QString root_; // private folder holding folder_
};

} // namespace ebook::reader
