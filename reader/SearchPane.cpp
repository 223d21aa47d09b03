#include "reader/SearchPane.h"

#include "reader/ReaderText.h"
#include "reader/SearchResultDelegate.h"
#include "reader/core/search_snippet.h"
#include "reader/TTreeViewEx.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace ebook::reader {
namespace {

QFrame *Bevel(QWidget *parent) {
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

QLabel *NamedLabel(const QString &name, const QString &text, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

} // namespace

std::array<QString, 5> SearchPane::DefaultTexts() {
    return {readerText("搜索当前页面:"), readerText("搜索这个页面"), readerText("搜索所有页面:"),
            readerText("搜索结果:"), readerText("关闭")};
}

SearchPane::SearchPane(QFrame *searchPanel, const BlockIndex &index,
                       const std::array<QString, 5> &texts, const QString &searchCaption)
    : QObject(searchPanel), index_(index) {
    setObjectName(QStringLiteral("SearchPane"));
    auto *column = new QVBoxLayout(searchPanel);
    column->setContentsMargins(4, 4, 4, 0);
    AddHeader(column, searchPanel, texts[4]);
    AddPageSearch(column, searchPanel, texts);
    AddAllPagesSearch(column, searchPanel, texts[2], searchCaption);
    AddResults(column, searchPanel, texts[3]);
    ConnectControls();
}

// The pane's title and its close button, above a line.
void SearchPane::AddHeader(QVBoxLayout *column, QFrame *searchPanel, const QString &closeHint) {
    auto *header = new QHBoxLayout;
    SearchLabel = NamedLabel(QStringLiteral("SearchLabel"), readerText("搜索"), searchPanel);
    QFont bold = SearchLabel->font();
    bold.setBold(true);
    SearchLabel->setFont(bold);
    SpeedButton10 = new QToolButton(searchPanel);
    SpeedButton10->setObjectName(QStringLiteral("SpeedButton10"));
    SpeedButton10->setText(QStringLiteral("X"));
    SpeedButton10->setToolTip(closeHint);
    SpeedButton10->setAutoRaise(true);
    header->addWidget(SearchLabel);
    header->addStretch(1);
    header->addWidget(SpeedButton10);
    column->addLayout(header);
    column->addWidget(Bevel(searchPanel));
}

void SearchPane::AddPageSearch(QVBoxLayout *column, QFrame *searchPanel,
                               const std::array<QString, 5> &texts) {
    Label4 = NamedLabel(QStringLiteral("Label4"), texts[0], searchPanel);
    Button2 = new QPushButton(texts[1], searchPanel);
    Button2->setObjectName(QStringLiteral("Button2"));
    column->addWidget(Label4);
    column->addWidget(Button2);
    column->addWidget(Bevel(searchPanel));
}

void SearchPane::AddAllPagesSearch(QVBoxLayout *column, QFrame *searchPanel, const QString &caption,
                                   const QString &searchCaption) {
    Label1 = NamedLabel(QStringLiteral("Label1"), caption, searchPanel);
    Edit1 = new QLineEdit(searchPanel);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->installEventFilter(this);
    Button1 = new QPushButton(searchCaption, searchPanel);
    Button1->setObjectName(QStringLiteral("Button1"));
    column->addWidget(Label1);
    column->addWidget(Edit1);
    column->addWidget(Button1);
    column->addWidget(Bevel(searchPanel));
}

// The list of results and the status line under it.
void SearchPane::AddResults(QVBoxLayout *column, QFrame *searchPanel, const QString &caption) {
    Label2 = NamedLabel(QStringLiteral("Label2"), caption, searchPanel);
    // The tree of the table of contents, used as a flat list.
    SearchTree = new TTreeViewEx(searchPanel);
    SearchTree->setObjectName(QStringLiteral("SearchTree"));
    SearchTree->setRootIsDecorated(false);
    SearchTree->setItemsExpandable(false);
    SearchTree->setUniformRowHeights(true);
    SearchTree->setSelectionBehavior(QAbstractItemView::SelectRows);
    SearchTree->setItemDelegate(
        new SearchResultDelegate([this](int row) { return SnippetHtml(row); }, SearchTree));
    column->addWidget(Label2);
    column->addWidget(SearchTree, 1);

    Panel4 = new QFrame(searchPanel);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    auto *status = new QHBoxLayout(Panel4);
    status->setContentsMargins(0, 2, 0, 2);
    Label3 = NamedLabel(QStringLiteral("Label3"), QString(), Panel4);
    status->addWidget(Label3);
    column->addWidget(Panel4);
}

void SearchPane::ConnectControls() {
    connect(SpeedButton10, &QToolButton::clicked, this, &SearchPane::closeRequested);
    connect(Button2, &QPushButton::clicked, this, &SearchPane::findInPageRequested);
    connect(Button1, &QPushButton::clicked, this, &SearchPane::Button1Click);
    connect(SearchTree, &QTreeWidget::itemClicked, this, &SearchPane::SearchTreeClick);
    connect(SearchTree, &QTreeWidget::itemActivated, this, &SearchPane::SearchTreeClick);
}

SearchPane::~SearchPane() {
    // Asked to stop, the warm-up's threads end within one piece of a page,
    // so even at idle priority on a busy machine this wait is short.
    StopWarmUp(true);
    StopSearch();
}

// Opening the pane starts decompressing the pages in the background, so the
// first search finds their text kept like every later one.
void SearchPane::StartWarmUp() {
    if (warmStarted_)
        return;
    warmStarted_ = true;
    // The reading runs only on otherwise idle processors, so that the window
    // answers at once while every core reads.
    warmer_ = std::thread([this] {
        // With a word index most queries read no page: nothing to warm.
        if (!WordIndex())
            WarmPageTextCache(index_, cache_, &warmCancel_, true);
        warmDone_ = true;
        QMetaObject::invokeMethod(this, &SearchPane::warmUpFinished, Qt::QueuedConnection);
    });
}

const SearchIndex *SearchPane::WordIndex() {
    std::call_once(wordIndexRead_, [this] { wordIndex_ = SearchIndex::OfBook(index_); });
    return wordIndex_ ? &*wordIndex_ : nullptr;
}

bool SearchPane::StopWarmUp(bool wait) {
    warmCancel_ = true;
    if (!warmer_.joinable())
        return true;
    if (!wait && !warmDone_)
        return false;
    warmer_.join();
    return true;
}

void SearchPane::StopSearch() {
    cancel_ = true;
    if (worker_.joinable())
        worker_.join();
}

bool SearchPane::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::Show && watched == Edit1)
        StartWarmUp();
    if (watched == Edit1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Button1Click();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void SearchPane::Button1Click() {
    if (searching())
        return;
    const SearchQuery query(Edit1->text().toStdString());
    if (query.empty())
        return;
    // One user of the cache at a time; what the warm-up kept stays. The
    // window never waits for its idle-priority threads: while they wind
    // down, this search reads the pages afresh.
    const bool cacheFree = StopWarmUp(false);
    StopSearch(); // joins the finished thread of the previous search
    results_.clear();
    snippets_.clear();
    markedWords_ = MarkedWords(Edit1->text().toStdString());
    Button1->setEnabled(false);
    SearchTree->clear();
    SearchTree->window()->setCursor(Qt::BusyCursor);
    Label3->setText(readerText("正在搜索..."));

    cancel_ = false;
    finished_ = false;
    worker_ = std::thread([this, query, cacheFree] {
        SearchOptions options;
        options.cancel = &cancel_;
        options.cache = cacheFree ? &cache_ : nullptr;
        options.wordIndex = WordIndex();
        options.onHit = [this](const SearchHit &hit) {
            QMetaObject::invokeMethod(
                this, [this, hit] { AddHit(hit); }, Qt::QueuedConnection);
        };
        SearchOutcome outcome = ParallelSearch(index_, query, options);
        QMetaObject::invokeMethod(
            this, [this, outcome = std::move(outcome)] { Finish(outcome); }, Qt::QueuedConnection);
    });
}

void SearchPane::AddHit(const SearchHit &hit) {
    auto *item = new QTreeWidgetItem(SearchTree);
    const QString pageName = QString::fromStdString(hit.pageName);
    item->setText(0, QString::fromStdString(hit.caption));
    // A page without a title is captioned by its name already.
    if (!pageNames_)
        pageNames_ = namesSource_ ? namesSource_() : QHash<QString, QString>();
    const QString shownName = pageNames_->value(pageName, pageName);
    if (shownName != item->text(0))
        item->setData(0, SearchResultDelegate::kNameRole, shownName);
    results_ << pageName;
}

QString SearchPane::SnippetHtml(int row) {
    if (row < 0 || row >= results_.size())
        return {};
    const auto kept = snippets_.constFind(row);
    if (kept != snippets_.constEnd())
        return *kept;
    const Snippet snippet = PageSnippet(index_, results_.at(row).toStdString(), markedWords_);
    QString html;
    std::size_t at = 0;
    auto plain = [&](std::size_t end) {
        html += QString::fromUtf8(snippet.text.data() + at, qsizetype(end - at)).toHtmlEscaped();
    };
    for (const auto &[start, end] : snippet.marks) {
        plain(start);
        at = start;
        html += QStringLiteral("<b style='background-color:#ffe680;color:#000'>");
        plain(end);
        html += QStringLiteral("</b>");
        at = end;
    }
    plain(snippet.text.size());
    snippets_.insert(row, html);
    return html;
}

void SearchPane::Finish(const SearchOutcome &outcome) {
    if (worker_.joinable())
        worker_.join();
    finished_ = true;
    // Hits show as they come, in block order; the finished list is ranked
    // (its rows change, so snippets made for the old rows go).
    SearchTree->clear();
    results_.clear();
    snippets_.clear();
    for (const SearchHit &hit : outcome.hits)
        AddHit(hit);
    const QString error = QString::fromStdString(outcome.error);
    Button1->setEnabled(true);
    SearchTree->window()->unsetCursor();
    const int count = SearchTree->topLevelItemCount();
    Label3->setText(readerCount("%n 页面找到", count));
    if (!error.isEmpty()) {
        auto *box = new QMessageBox(QMessageBox::Critical, SearchTree->window()->windowTitle(),
                                    error, QMessageBox::Ok, SearchTree->window());
        box->setObjectName(QStringLiteral("SearchErrorBox"));
        NameButtons(*box);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    }
    emit searchFinished(count, error);
}

void SearchPane::SearchTreeClick() {
    QTreeWidgetItem *item = SearchTree->currentItem();
    if (!item || !item->isSelected())
        return;
    const int k = SearchTree->indexOfTopLevelItem(item);
    if (k < 0 || k >= results_.size())
        return;
    emit pageRequested(results_.at(k).trimmed());
}

} // namespace ebook::reader
