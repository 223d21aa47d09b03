#pragma once
// A link to a file the view does not show (an archive, a program): the
// reader chooses where it is saved, starting in the user's Downloads folder.
#include <QObject>
#include <QString>
#include <functional>

class QWebEngineDownloadRequest;
class QWebEngineProfile;

namespace ebook::reader {

class DownloadSaver : public QObject {
    Q_OBJECT
  public:
    // Given the suggested file path, answers where to save, or an empty text
    // to drop the download.
    using Asker = std::function<QString(const QString &suggested)>;

    DownloadSaver(QWebEngineProfile &profile, Asker asker, QObject *parent = nullptr);

    void SetAsker(Asker asker) { asker_ = std::move(asker); }

  private:
    void Save(QWebEngineDownloadRequest *download);

    Asker asker_;
};

} // namespace ebook::reader
