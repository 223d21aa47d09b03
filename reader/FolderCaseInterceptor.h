#pragma once
// Folder mode: file blocks are written with folded names (INTRO.HTM) and
// Linux file names are case-sensitive, so a link to Intro.htm inside the
// eBook's folder is redirected to the folded name that is really there.
#include <QString>
#include <QWebEngineUrlRequestInterceptor>

namespace ebook::reader {

class FolderCaseInterceptor : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT
  public:
    // `folder`: the eBook's temporary folder, "/"-separated, ending in "/".
    explicit FolderCaseInterceptor(const QString &folder, QObject *parent = nullptr);

    void interceptRequest(QWebEngineUrlRequestInfo &info) override;

    // The file URL to load instead of `url`, or an empty URL when `url` lies
    // outside the folder or already names the folded file.
    QUrl Folded(const QUrl &url) const;

  private:
    QString folder_;
};

} // namespace ebook::reader
