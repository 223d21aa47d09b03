#include "reader/ReaderText.h"

#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace ebook::reader {

QString errorText(ErrorKind kind) {
    switch (kind) {
    case ErrorKind::CannotOpen:
        return readerText("文件无法打开");
    case ErrorKind::CannotRead:
        return readerText("文件无法读取");
    case ErrorKind::CannotWrite:
        return readerText("文件无法写入");
    case ErrorKind::CannotCreateFolder:
        return readerText("文件夹无法建立");
    case ErrorKind::OutsideFolder:
        return readerText("名称指向文件夹之外");
    case ErrorKind::NotRegularFile:
        return readerText("不是文件");
    case ErrorKind::DataEndsEarly:
        return readerText("数据不完整");
    case ErrorKind::DataDamaged:
        return readerText("数据已损坏");
    case ErrorKind::DataTooLarge:
        return readerText("数据解压后过大");
    case ErrorKind::OutOfMemory:
        return readerText("内存不足");
    case ErrorKind::CompressorFailed:
        return readerText("压缩失败");
    case ErrorKind::NotAColour:
        return readerText("不是颜色");
    }
    return QString::fromUtf8(Describe(kind));
}

QString errorText(TocStreamErrorKind kind) {
    switch (kind) {
    case TocStreamErrorKind::Truncated:
        return readerText("目录数据不完整");
    case TocStreamErrorKind::BadLength:
        return readerText("目录数据中的长度错误");
    case TocStreamErrorKind::TooDeep:
        return readerText("目录层次过深");
    }
    return {};
}

void NameButtons(QMessageBox &box) {
    if (QAbstractButton *ok = box.button(QMessageBox::Ok))
        ok->setText(readerText("确定"));
    if (QAbstractButton *cancel = box.button(QMessageBox::Cancel))
        cancel->setText(readerText("取消"));
}

void NameButtons(QInputDialog &dialog) {
    dialog.setOkButtonText(readerText("确定"));
    dialog.setCancelButtonText(readerText("取消"));
}

} // namespace ebook::reader
