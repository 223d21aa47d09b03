#include "reader/DownloadSaver.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>

namespace ebook::reader {

DownloadSaver::DownloadSaver(QWebEngineProfile &profile, Asker asker, QObject *parent)
    : QObject(parent), asker_(std::move(asker)) {
    // Not wherever the program was started from.
    QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (downloads.isEmpty())
        downloads = QDir::homePath();
    profile.setDownloadPath(downloads);
    connect(&profile, &QWebEngineProfile::downloadRequested, this, &DownloadSaver::Save);
}

void DownloadSaver::Save(QWebEngineDownloadRequest *download) {
    const QString suggested =
        QDir(download->downloadDirectory()).filePath(download->suggestedFileName());
    const QString path = asker_ ? asker_(suggested) : QString();
    if (path.isEmpty()) {
        download->cancel();
        return;
    }
    const QFileInfo target(path);
    download->setDownloadDirectory(target.absolutePath());
    download->setDownloadFileName(target.fileName());
    download->accept();
}

} // namespace ebook::reader
