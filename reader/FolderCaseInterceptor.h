#pragma once
// Folder mode: book pages read their own book only, so every request for a
// local file outside the eBook's folder is blocked. File blocks are written
// with folded names (INTRO.HTM) and Linux file names are case-sensitive, so
// a link to Intro.htm inside the folder is redirected to the folded name
// that is really there. Files may still be on their way to the folder: each
// one is asked for before the engine reads it. A file the engine would read
// differently from the reader's rule goes to the folder site instead
// (FolderSite), which serves it as memory mode would.
#include <QString>
#include <QWebEngineUrlRequestInterceptor>
#include <functional>
#include <string>

namespace ebook::reader {

// The local path of the file that `path` (below `folder`, "/"-separated,
// ending in "/") names in the folder, whose names are folded; empty for a
// path outside the folder.
QString FoldedPath(const QString &folder, const QString &path);

class FolderCaseInterceptor : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT
  public:
    // `folder`: the eBook's temporary folder, "/"-separated, ending in "/";
    // `baseAddress`: its file URL, the base address of the pages;
    // `beforeRead`: given the local path of each file of the folder the
    // engine is about to read, returns once the file is there.
    FolderCaseInterceptor(const QString &folder, const QString &baseAddress,
                          QObject *parent = nullptr,
                          std::function<void(const QString &)> beforeRead = {});

    void interceptRequest(QWebEngineUrlRequestInfo &info) override;

    // The file URL to load instead of `url`, or an empty URL when `url` lies
    // outside the folder or already names the folded file.
    QUrl Folded(const QUrl &url) const;
    // True for a local file the pages may not have: one outside the folder.
    bool Blocked(const QUrl &url) const;
    // The folder-site address to load instead of the file at `fileUrl` (a
    // folded file URL of the folder), or an empty URL when the engine reads
    // that file as the reader would.
    QUrl OwnServing(const QUrl &fileUrl) const;

  private:
    QString folder_;
    std::string base_;
    std::function<void(const QString &)> beforeRead_;
};

} // namespace ebook::reader
