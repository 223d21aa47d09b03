#pragma once
// Properties of one file or folder of the file list: path, type, size, dates
// and permissions (the desktop has no shell properties sheet to call).
#include <QDialog>

class FilePropertiesDialog : public QDialog {
    Q_OBJECT
  public:
    explicit FilePropertiesDialog(const QString &path, QWidget *parent = nullptr);
};
