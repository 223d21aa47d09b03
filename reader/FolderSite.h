#pragma once
// Folder mode's own server, for the files the engine would read differently
// from the reader's rule (a page.php it would offer for saving, a GBK page
// holding GB18030 codes): it answers the folder site's addresses with the
// folder's files, typed and given a charset as memory mode serves them.
// Names fold as the folder's do, a file not yet written is written first,
// and nothing outside the folder is served (no ".." step, escaped or not, no
// link leading out).
#include <QString>
#include <QWebEngineUrlSchemeHandler>
#include <functional>
#include <string>

namespace ebook::reader {

class FolderSite : public QWebEngineUrlSchemeHandler {
    Q_OBJECT
  public:
    // `folder`, `baseAddress` and `beforeRead` as FolderCaseInterceptor's.
    FolderSite(const QString &folder, const QString &baseAddress,
               std::function<void(const QString &)> beforeRead, QObject *parent = nullptr);

    void requestStarted(QWebEngineUrlRequestJob *job) override;

    // The local path of the folder's file a folder-site address names;
    // empty when it names none (outside the folder, missing, not a file).
    QString FileOf(const QUrl &url) const;

  private:
    QString folder_;
    QString realFolder_; // with every link resolved, ending in "/"; empty: none
    std::string base_;
    std::function<void(const QString &)> beforeRead_;
};

} // namespace ebook::reader
