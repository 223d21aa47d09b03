#pragma once
// The web profile the view shows the book through: off the record, with the
// reader's user agent, the system language's default text encoding and the
// PDF viewer, and a page that keeps book pages from local files outside the
// book. The pages come either from the eBook image in memory or from the
// folder they were written to.
#include <QObject>
#include <QString>
#include <functional>

class QWebEngineProfile;
class QWebEngineView;

namespace ebook {
class BlockIndex;
}

namespace ebook::reader {

class ReaderPage;

class ReaderProfile : public QObject {
    Q_OBJECT
  public:
    // Gives `view` a page of a new profile; `dialogCaption` captions the
    // page scripts' message boxes.
    ReaderProfile(QWebEngineView &view, const QString &dialogCaption, QObject *parent = nullptr);

    QWebEngineProfile *profile() const { return profile_; }
    ReaderPage *page() const { return page_; }
    // Prefix of every page address; empty until the pages are served.
    const QString &baseAddress() const { return baseAddress_; }

    // Serves the pages from `image` (which must outlive the profile) under
    // the reader's own scheme.
    void ServeFromMemory(const BlockIndex &image);
    // Serves the pages from `folder` ("/"-separated, ending in "/"), which
    // holds the book's files and nothing else; `beforeRead` is given the
    // local path of each file of it before the engine reads the file, and
    // returns once the file is there.
    void ServeFromFolder(const QString &folder,
                         std::function<void(const QString &)> beforeRead = {});

  signals:
    // A page was answered with the damaged-eBook page (`problem` says which
    // and why).
    void damaged(const QString &problem);

  private:
    // fetch() for pages of the reader's own schemes.
    void InsertFetchOverXhr();

    QWebEngineProfile *profile_ = nullptr;
    ReaderPage *page_ = nullptr;
    QString baseAddress_;
};

} // namespace ebook::reader
