#include "FilePropertiesDialog.h"
#include "UiText.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLocale>
#include <QMimeDatabase>
#include <QVBoxLayout>

namespace {
QString permissions(const QFileInfo &info) {
    const QFile::Permissions p = info.permissions();
    QString text;
    for (auto [read, write, exec] :
         {std::tuple{QFile::ReadOwner, QFile::WriteOwner, QFile::ExeOwner},
          std::tuple{QFile::ReadGroup, QFile::WriteGroup, QFile::ExeGroup},
          std::tuple{QFile::ReadOther, QFile::WriteOther, QFile::ExeOther}}) {
        text += p.testFlag(read) ? QLatin1Char('r') : QLatin1Char('-');
        text += p.testFlag(write) ? QLatin1Char('w') : QLatin1Char('-');
        text += p.testFlag(exec) ? QLatin1Char('x') : QLatin1Char('-');
    }
    return text + QStringLiteral("  (%1 / %2)").arg(info.owner(), info.group());
}

QString when(const QDateTime &time) {
    return time.isValid() ? QLocale().toString(time, QLocale::LongFormat) : QStringLiteral("-");
}
} // namespace

FilePropertiesDialog::FilePropertiesDialog(const QString &path, QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FilePropertiesDialog"));
    const QFileInfo info(path);
    setWindowTitle(info.fileName() + uiText(" 属性"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    auto add = [form](const QString &caption, const QString &value, const char *name) {
        auto *label = new QLabel(value);
        label->setObjectName(QString::fromLatin1(name));
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        label->setWordWrap(true);
        form->addRow(caption, label);
    };
    add(uiText("名称:"), info.fileName(), "nameValue");
    add(uiText("位置:"), info.absolutePath(), "folderValue");
    if (!info.exists()) {
        add(uiText("状态:"), uiText("文件不存在"), "stateValue");
    } else {
        add(uiText("类型:"),
            info.isDir() ? uiText("文件夹") : QMimeDatabase().mimeTypeForFile(info).comment(),
            "typeValue");
        if (!info.isDir())
            add(uiText("大小:"),
                uiText("%1 (%2 字节)")
                    .arg(QLocale().formattedDataSize(info.size()), QLocale().toString(info.size())),
                "sizeValue");
        add(uiText("创建时间:"), when(info.birthTime()), "createdValue");
        add(uiText("修改时间:"), when(info.lastModified()), "modifiedValue");
        add(uiText("访问时间:"), when(info.lastRead()), "readValue");
        add(uiText("权限:"), permissions(info), "permissionsValue");
    }
    layout->addLayout(form);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    setMinimumWidth(420);
}
