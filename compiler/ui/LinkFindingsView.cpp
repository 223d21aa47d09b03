#include "LinkFindingsView.h"
#include "StringConversion.h"
#include "UiText.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using ebook::compiler::Finding;
using ebook::compiler::LinkReport;

constexpr int kRowRole = Qt::UserRole;

QString SummaryText(const LinkReport &report) {
    if (!report.ran)
        return uiText("每次创建电子书时都会检查页面中的链接。");
    QString text = report.problems() == 0
                       ? uiText("链接检查：没有发现问题。")
                       : uiText("链接检查：发现 %1 个问题。").arg(report.problems());
    if (report.external > 0)
        text += uiText(" %1 个外部地址未检查。").arg(report.external);
    if (!report.complete)
        text += uiText(" (检查被取消)");
    return text;
}

} // namespace

LinkFindingsView::LinkFindingsView(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("LinkFindings"));
    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("linkSummary"));
    summary_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    list_ = new QTreeWidget(this);
    list_->setObjectName(QStringLiteral("linkList"));
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setHeaderLabels({uiText("类型"), uiText("页面"), uiText("地址"), uiText("行")});
    list_->header()->setStretchLastSection(false);
    list_->header()->setSectionResizeMode(2, QHeaderView::Stretch);
    list_->setColumnWidth(0, 110);
    list_->setColumnWidth(1, 180);
    list_->setColumnWidth(3, 50);
    list_->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *copy = new QAction(uiText("复制(&C)"), list_);
    copy->setObjectName(QStringLiteral("linkCopy"));
    copy->setShortcut(QKeySequence::Copy);
    copy->setShortcutContext(Qt::WidgetShortcut);
    list_->addAction(copy);
    connect(copy, &QAction::triggered, this, &LinkFindingsView::CopySelection);
    connect(list_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        const std::size_t row = item->data(0, kRowRole).toULongLong();
        if (row < findings_.size() && !findings_[row].page.empty())
            emit pageActivated(toQ(findings_[row].page));
    });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(summary_);
    layout->addWidget(list_, 1);
    Show(LinkReport{});
}

void LinkFindingsView::Show(const LinkReport &report) {
    summary_->setText(SummaryText(report));
    list_->clear();
    // Problems come first; a list longer than anyone reads would only cost
    // time and memory, so it stops here (ebook-compile --report has them all).
    constexpr std::size_t kShown = 20000;
    findings_.assign(report.findings.begin(),
                     report.findings.begin() +
                         static_cast<std::ptrdiff_t>(std::min(kShown, report.findings.size())));
    if (report.findings.size() > kShown)
        summary_->setText(summary_->text() +
                          QStringLiteral(" 只列出前 %1 项。").arg(static_cast<qulonglong>(kShown)));
    list_->setVisible(!findings_.empty());
    QList<QTreeWidgetItem *> items;
    items.reserve(static_cast<qsizetype>(findings_.size()));
    const QBrush grey = palette().brush(QPalette::Disabled, QPalette::Text);
    for (std::size_t i = 0; i < findings_.size(); ++i) {
        const Finding &f = findings_[i];
        auto *item =
            new QTreeWidgetItem({logicText(ebook::compiler::KindCaption(f.kind)),
                                 f.page.empty() ? uiText("(目录)") : toQ(f.page), toQ(f.address),
                                 f.line > 0 ? QString::number(f.line) : QString()});
        item->setData(0, kRowRole, static_cast<qulonglong>(i));
        const QString tip = toQ(ebook::compiler::ProblemLine(f));
        for (int c = 0; c < 4; ++c)
            item->setToolTip(c, tip);
        if (!ebook::compiler::IsProblem(f.kind))
            for (int c = 0; c < 4; ++c)
                item->setForeground(c, grey);
        items.append(item);
    }
    list_->addTopLevelItems(items);
}

QString LinkFindingsView::SelectedText() const {
    QStringList lines;
    for (int i = 0; i < list_->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = list_->topLevelItem(i);
        if (item->isSelected())
            lines << toQ(ebook::compiler::ProblemLine(findings_[static_cast<std::size_t>(i)]));
    }
    return lines.join(QLatin1Char('\n'));
}

void LinkFindingsView::CopySelection() const {
    const QString text = SelectedText();
    if (!text.isEmpty())
        QApplication::clipboard()->setText(text);
}
