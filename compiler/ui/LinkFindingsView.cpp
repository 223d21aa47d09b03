/*
 * Shows one link report at a time. Show rebuilds the summary, the per-kind counts, the list and
 * the filter in that order. The list's rows come from a sorted, capped copy of the findings kept
 * in findings_, and each row stores its index into that copy, so double clicks, context actions
 * and copying map a row back to its finding. The filter hides rows rather than removing them, so
 * row i always stays findings_[i]. Page sources open in a PageSourceDialog, whose request to show
 * a page in the file list is passed on as pageActivated.
 */
#include "LinkFindingsView.h"
#include "PageSourceDialog.h"
#include "StringConversion.h"
#include "UiText.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/shell_open.h"

namespace {

using ebook::compiler::Finding;
using ebook::compiler::FindingKind;
using ebook::compiler::LinkReport;

// Data role on column 0 holding the row's index into findings_.
constexpr int kRowRole = Qt::UserRole;
// Matches the five header labels set in the constructor.
constexpr int kColumns = 5;
// The filter's entries beside the kinds.
constexpr int kProblems = -1, kEverything = -2;

QString SummaryText(const LinkReport &report) {
    // A report that never ran gives only the standing note, with no counts.
    if (!report.ran)
        return uiText("每次创建电子书时都会检查页面中的链接。");
    QString text = report.problems() == 0
                       ? uiText("链接检查：没有发现问题。")
                       : uiText("链接检查：发现 %1 个问题。").arg(report.problems());
    // External addresses are counted but not checked, so they get their own note.
    if (report.external > 0)
        text += uiText(" %1 个外部地址未检查。").arg(report.external);
    if (!report.complete)
        text += uiText(" (检查被取消)");
    return text;
}

QString Caption(FindingKind kind) {
    return logicText(ebook::compiler::KindCaption(kind));
}

// A fixed English locale gives the same grouping everywhere: 12345 shows as "12,345" whatever the
// system locale.
QString Number(int n) {
    return QLocale(QLocale::English).toString(n);
}

// Problems before the rest; within each, one kind after the other.
bool ByCause(const Finding &a, const Finding &b) {
    // Problem findings sort before the others. Within each group they are ordered by kind value,
    // and stable_sort keeps report order within one kind.
    const bool pa = ebook::compiler::IsProblem(a.kind), pb = ebook::compiler::IsProblem(b.kind);
    if (pa != pb)
        return pa;
    return a.kind < b.kind;
}

// One row of the list; the findings that are no problem show in grey.
QTreeWidgetItem *FindingItem(const Finding &f, std::size_t row, const QBrush &grey) {
    // A finding with no page belongs to the contents. A line of 0 or less leaves the line cell
    // blank.
    auto *item = new QTreeWidgetItem(
        {Caption(f.kind), f.page.empty() ? uiText("(目录)") : toQ(f.page), toQ(f.address),
         f.line > 0 ? QString::number(f.line) : QString(), toQ(f.detail)});
    item->setData(0, kRowRole, static_cast<qulonglong>(row));
    // The same one-line text that copying produces, shown as the tooltip of every column.
    const QString tip = toQ(ebook::compiler::ProblemLine(f));
    for (int c = 0; c < kColumns; ++c)
        item->setToolTip(c, tip);
    if (!ebook::compiler::IsProblem(f.kind))
        for (int c = 0; c < kColumns; ++c)
            item->setForeground(c, grey);
    return item;
}

} // namespace

LinkFindingsView::LinkFindingsView(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("LinkFindings"));
    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("linkSummary"));
    summary_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    kinds_ = new QLabel(this);
    kinds_->setObjectName(QStringLiteral("linkKinds"));
    kinds_->setWordWrap(true);
    filter_ = new QComboBox(this);
    filter_->setObjectName(QStringLiteral("linkFilter"));
    filter_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    list_ = new QTreeWidget(this);
    list_->setObjectName(QStringLiteral("linkList"));
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setHeaderLabels(
        {uiText("类型"), uiText("页面"), uiText("地址"), uiText("行"), uiText("详情")});
    list_->header()->setStretchLastSection(true);
    list_->setColumnWidth(0, 130);
    list_->setColumnWidth(1, 200);
    list_->setColumnWidth(2, 220);
    list_->setColumnWidth(3, 50);
    // Right-clicking the list shows the actions added to it below.
    list_->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *copy = new QAction(uiText("复制(&C)"), list_);
    copy->setObjectName(QStringLiteral("linkCopy"));
    copy->setShortcut(QKeySequence::Copy);
    // Ctrl+C copies only while the list has focus, so it does not take the shortcut from other
    // widgets in the window.
    copy->setShortcutContext(Qt::WidgetShortcut);
    list_->addAction(copy);
    auto *showPage = new QAction(uiText("显示页面(&S)"), list_);
    showPage->setObjectName(QStringLiteral("linkShowPage"));
    list_->addAction(showPage);
    auto *inList = new QAction(uiText("在文件列表中显示(&L)"), list_);
    inList->setObjectName(QStringLiteral("linkShowInList"));
    list_->addAction(inList);
    connect(copy, &QAction::triggered, this, &LinkFindingsView::CopySelection);
    // Acts on the current item, not on the whole selection.
    connect(showPage, &QAction::triggered, this, [this] { ShowSource(list_->currentItem()); });
    connect(inList, &QAction::triggered, this, [this] {
        const Finding *f = FindingOf(list_->currentItem());
        // A finding in the contents has no page file to show.
        if (f && !f->page.empty())
            emit pageActivated(toQ(f->page));
    });
    connect(list_, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *item) { ShowSource(item); });
    connect(filter_, &QComboBox::currentIndexChanged, this, &LinkFindingsView::ApplyFilter);
    source_ = new PageSourceDialog(&ebook::platform::ShellOpen, this);
    connect(source_, &PageSourceDialog::showInFileList, this, &LinkFindingsView::pageActivated);

    auto *top = new QHBoxLayout;
    top->addWidget(summary_, 1);
    filterLabel_ = new QLabel(uiText("显示:"), this);
    filterLabel_->setBuddy(filter_);
    top->addWidget(filterLabel_);
    top->addWidget(filter_);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top);
    layout->addWidget(kinds_);
    layout->addWidget(list_, 1);
    // Puts every part in the state of an empty report from the start.
    Show(LinkReport{});
}

// The dialog takes its opener when it is built, so a new dialog replaces the old one and the
// signal is connected again. deleteLater avoids freeing the old dialog while it may still be
// handling an event.
void LinkFindingsView::setOpener(Opener opener) {
    auto *old = source_;
    source_ = new PageSourceDialog(std::move(opener), this);
    connect(source_, &PageSourceDialog::showInFileList, this, &LinkFindingsView::pageActivated);
    old->deleteLater();
}

// Order matters: ListFindings appends to the summary set here, and ApplyFilter reads the filter
// that FillFilter has just filled.
void LinkFindingsView::Show(const LinkReport &report) {
    summary_->setText(SummaryText(report));
    list_->clear();
    const auto counts = ebook::compiler::KindCounts(report);
    ShowKindCounts(counts);
    ListFindings(report);
    FillFilter(report, counts);
    filter_->setVisible(!findings_.empty());
    filterLabel_->setVisible(!findings_.empty());
    ApplyFilter();
}

// The count of each kind first: the few real problems stand out of the many
// findings of one harmless kind.
void LinkFindingsView::ShowKindCounts(const KindCountList &counts) {
    // For example, problem kinds A:3 and B:1 with a harmless kind C:40 give "A 3 · B 1", a gap,
    // then the non-problem label and "C 40". With only one group there is no gap. An empty text
    // hides the label.
    QStringList problems, others;
    for (const auto &[kind, count] : counts)
        (ebook::compiler::IsProblem(kind) ? problems : others)
            << Caption(kind) + QStringLiteral(" ") + Number(count);
    QString kindsText = problems.join(QStringLiteral(" · "));
    if (!others.isEmpty())
        kindsText += (kindsText.isEmpty() ? QString() : QStringLiteral("    ")) +
                     uiText("非问题：") + others.join(QStringLiteral(" · "));
    kinds_->setText(kindsText);
    kinds_->setVisible(!kindsText.isEmpty());
}

// By cause; a list longer than anyone reads would only cost time and memory,
// so it stops here (ebook-compile --report has them all).
void LinkFindingsView::ListFindings(const LinkReport &report) {
    // Sorting comes before the cut, so when a report holds more than 20000 findings the problems
    // are the ones kept.
    constexpr std::size_t kShown = 20000;
    std::vector<Finding> sorted = report.findings;
    std::stable_sort(sorted.begin(), sorted.end(), ByCause);
    if (sorted.size() > kShown)
        sorted.resize(kShown);
    findings_ = std::move(sorted);
    if (report.findings.size() > kShown)
        summary_->setText(summary_->text() +
                          uiText(" 只列出前 %1 项。").arg(static_cast<qulonglong>(kShown)));
    list_->setVisible(!findings_.empty());
    QList<QTreeWidgetItem *> items;
    items.reserve(static_cast<qsizetype>(findings_.size()));
    // Harmless findings use the palette's disabled text brush.
    const QBrush grey = palette().brush(QPalette::Disabled, QPalette::Text);
    for (std::size_t i = 0; i < findings_.size(); ++i)
        items.append(FindingItem(findings_[i], i, grey));
    // Adding all the items at once avoids the list updating once per row.
    list_->addTopLevelItems(items);
}

// The filter offers what there is: problems, everything, each kind.
void LinkFindingsView::FillFilter(const LinkReport &report, const KindCountList &counts) {
    // Blocks signals so that clearing and refilling the box does not run ApplyFilter on a
    // half-filled box; Show runs it afterwards.
    const QSignalBlocker quiet(filter_);
    filter_->clear();
    filter_->addItem(uiText("问题 (%1)").arg(Number(report.problems())), kProblems);
    // These counts come from the whole report, not the capped list, so "everything" can show more
    // than the rows listed.
    filter_->addItem(uiText("全部 (%1)").arg(Number(static_cast<int>(report.findings.size()))),
                     kEverything);
    for (const auto &[kind, count] : counts)
        filter_->addItem(QStringLiteral("%1 (%2)").arg(Caption(kind), Number(count)),
                         static_cast<int>(kind));
    // Starts on problems when there are any, otherwise on everything.
    filter_->setCurrentIndex(report.problems() > 0 ? 0 : 1);
}

void LinkFindingsView::ApplyFilter() {
    const int chosen = filter_->currentData().toInt();
    for (int i = 0; i < list_->topLevelItemCount(); ++i) {
        // Relies on row i being findings_[i].
        const FindingKind kind = findings_[static_cast<std::size_t>(i)].kind;
        const bool shown = chosen == kEverything ||
                           (chosen == kProblems && ebook::compiler::IsProblem(kind)) ||
                           chosen == static_cast<int>(kind);
        list_->topLevelItem(i)->setHidden(!shown);
    }
}

const Finding *LinkFindingsView::FindingOf(const QTreeWidgetItem *item) const {
    if (!item)
        return nullptr;
    const std::size_t row = item->data(0, kRowRole).toULongLong();
    // The stored index is checked against the copy's size before use.
    return row < findings_.size() ? &findings_[row] : nullptr;
}

void LinkFindingsView::ShowSource(QTreeWidgetItem *item) {
    const Finding *f = FindingOf(item);
    // Does nothing without a page or before setPageFiles has provided the page-to-file mapping.
    if (!f || f->page.empty() || !pageFile_)
        return;
    // Maps the relative page path to its file and opens the page at the finding's line.
    source_->showPage(pageFile_(toQ(f->page)), toQ(f->page), f->line);
}

QString LinkFindingsView::SelectedText() const {
    QStringList lines;
    for (int i = 0; i < list_->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = list_->topLevelItem(i);
        // Rows that are selected but hidden by the filter are left out.
        if (item->isSelected() && !item->isHidden())
            lines << toQ(ebook::compiler::ProblemLine(findings_[static_cast<std::size_t>(i)]));
    }
    return lines.join(QLatin1Char('\n'));
}

void LinkFindingsView::CopySelection() const {
    const QString text = SelectedText();
    // An empty selection leaves the clipboard as it was.
    if (!text.isEmpty())
        QApplication::clipboard()->setText(text);
}
