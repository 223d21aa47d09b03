#include "reader/TocPane.h"

#include "platform/ascii.h"
#include "reader/ImageList.h"
#include "reader/ReaderText.h"
#include "reader/TTreeViewEx.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace ebook::reader {

TocPane::TocPane(QWidget *parent) : QFrame(parent) {
    setObjectName(QStringLiteral("TocPanel"));
    auto *tocLayout = new QVBoxLayout(this);
    tocLayout->setContentsMargins(4, 4, 4, 4);
    auto *tocHeader = new QHBoxLayout;
    auto *tocLabel = new QLabel(readerText("目录"), this);
    tocLabel->setObjectName(QStringLiteral("TocLabel"));
    QFont bold = tocLabel->font();
    bold.setBold(true);
    tocLabel->setFont(bold);
    auto *close = new QToolButton(this);
    close->setObjectName(QStringLiteral("SpeedButton11"));
    close->setText(QStringLiteral("X"));
    close->setToolTip(readerText("关闭"));
    close->setAutoRaise(true);
    connect(close, &QToolButton::clicked, this, &TocPane::closeRequested);
    tocHeader->addWidget(tocLabel);
    tocHeader->addStretch(1);
    tocHeader->addWidget(close);
    tocLayout->addLayout(tocHeader);
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    tocLayout->addWidget(line);
    TOCtree_ = new TTreeViewEx(this);
    TOCtree_->setObjectName(QStringLiteral("TOCtree"));
    ImagesVST2_ = new ImageList({QIcon(QStringLiteral(":/reader/closed_book.png")),
                                 QIcon(QStringLiteral(":/reader/open_book.png")),
                                 QIcon(QStringLiteral(":/reader/page.png"))},
                                this);
    ImagesVST2_->setObjectName(QStringLiteral("ImagesVST2"));
    TOCtree_->SetImages({ImagesVST2_->at(0), ImagesVST2_->at(1), ImagesVST2_->at(2)});
    connect(TOCtree_, &QTreeWidget::itemSelectionChanged, this, &TocPane::selectionChanged);
    tocLayout->addWidget(TOCtree_, 1);
    noContents_ = new QLabel(readerText("本书没有目录"), this);
    noContents_->setObjectName(QStringLiteral("TocEmpty"));
    noContents_->setWordWrap(true);
    noContents_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    noContents_->hide();
    tocLayout->addWidget(noContents_, 1);
}

QHash<QString, QString> TocPane::PageNames() const {
    QHash<QString, QString> names;
    for (QTreeWidgetItem *entry : TOCtree_->Order()) {
        const QString page = TTreeViewEx::PageOf(entry).trimmed();
        if (!page.isEmpty())
            names.insert(QString::fromStdString(platform::AsciiUpper(page.toStdString())), page);
    }
    return names;
}

void TocPane::ShowTreeOrNote() {
    const bool none = TOCtree_->topLevelItemCount() == 0;
    TOCtree_->setVisible(!none);
    noContents_->setVisible(none);
}

std::optional<std::size_t> TocPane::SelectedIndex() const {
    const QList<QTreeWidgetItem *> selected = TOCtree_->selectedItems();
    if (selected.isEmpty())
        return std::nullopt;
    const auto &order = TOCtree_->Order();
    const auto it = std::find(order.begin(), order.end(), selected.first());
    if (it == order.end())
        return std::nullopt;
    return static_cast<std::size_t>(it - order.begin());
}

void TocPane::SelectIndex(std::optional<std::size_t> index) {
    if (index == SelectedIndex())
        return;
    if (!index) {
        TOCtree_->clearSelection();
        TOCtree_->setCurrentItem(nullptr);
        return;
    }
    QTreeWidgetItem *item = TOCtree_->Order()[*index];
    for (QTreeWidgetItem *p = item->parent(); p; p = p->parent())
        p->setExpanded(true);
    TOCtree_->setCurrentItem(item);
    item->setSelected(true);
}

} // namespace ebook::reader
