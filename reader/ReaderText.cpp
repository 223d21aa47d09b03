#include "reader/ReaderText.h"

#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace ebook::reader {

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
