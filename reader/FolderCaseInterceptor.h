#pragma once
// Folder mode: book pages read their own book only, so every request for a
// local file outside the eBook's folder is blocked. File blocks are written
// with folded names (INTRO.HTM) and Linux file names are case-sensitive, so
// a link to Intro.htm inside the folder is redirected to the folded name
// that is really there.
#include <QString>
#include <QWebEngineUrlRequestInterceptor>
#include <string>

namespace ebook::reader {

class FolderCaseInterceptor : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT
  public:
    // `folder`: the eBook's temporary folder, "/"-separated, ending in "/";
    // `baseAddress`: its file URL, the base address of the pages.
    FolderCaseInterceptor(const QString &folder, const QString &baseAddress,
                          QObject *parent = nullptr);

    void interceptRequest(QWebEngineUrlRequestInfo &info) override;

    // The file URL to load instead of `url`, or an empty URL when `url` lies
    // outside the folder or already names the folded file.
    QUrl Folded(const QUrl &url) const;
    // True for a local file the pages may not have: one outside the folder.
    bool Blocked(const QUrl &url) const;

  private:
    QString folder_;
    std::string base_;
};

} // namespace ebook::reader
