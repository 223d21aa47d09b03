#include "reader/FolderMode.h"

#include "container/ebook_layout.h"
#include "platform/folder_operation.h"
#include "reader/ReaderText.h"

#include <QDir>
#include <filesystem>

namespace ebook::reader {

FolderMode::FolderMode(const BlockIndex &image, const std::function<void(const QString &)> &problem,
                       const std::atomic<bool> *stop) {
    try {
        // A private folder of our own around the extraction, so that even a
        // failed extraction leaves nothing behind after close.
        const std::filesystem::path root = MakeFreshTempFolder();
        root_ = QString::fromStdString(root.string());
        ExtractionReport report;
        folder_ = QString::fromStdString(ExtractFileBlocks(image, root, report, stop));
        // A block that cannot be written costs that page only.
        for (const std::string &skipped : report.skipped)
            problem(readerText("无法写出电子书的文件：%1").arg(QString::fromStdString(skipped)));
        if (report.diskFull)
            problem(readerText("无法写出电子书的文件：磁盘已满，上面那个文件之后的文件都缺失"));
    } catch (const std::exception &e) {
        problem(readerText("无法写出电子书的文件：%1").arg(QString::fromUtf8(e.what())));
        // Show the pages written before the failure: the extraction's one
        // folder inside our private root.
        if (folder_.isEmpty() && !root_.isEmpty()) {
            const QStringList made = QDir(root_).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
            folder_ = root_ + QLatin1Char('/') +
                      (made.size() == 1 ? made.first() + QLatin1Char('/') : QString());
        }
    }
}

FolderMode::~FolderMode() {
    if (!root_.isEmpty())
        platform::DeleteFolder(std::filesystem::path(root_.toStdString()));
}

} // namespace ebook::reader
