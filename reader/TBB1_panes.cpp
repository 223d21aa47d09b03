// The main window's side panes: the contents (read while the first page
// loads, made into the pane's entries when first needed, following the page
// shown) and the pane switching they share with the search.
#include "reader/TBB1.h"

#include "container/ebook_layout.h"
#include "container/errors.h"
#include "platform/ascii.h"
#include "reader/ReaderText.h"
#include "reader/TTreeViewEx.h"
#include "reader/TocPane.h"
#include "reader/core/book_pages.h"
#include "reader/core/page_name.h"
#include "reader/core/toc_navigation.h"
#include "treeview/toc_stream.h"

#include <QSplitter>
#include <QWebEngineView>

namespace ebook::reader {

void TBB1::extract_olista() {
    // The contents of a big book (tens of thousands of entries, 512 bytes of
    // data each) take a while to inflate and read: on a thread of their own,
    // while the first page loads.
    const BlockIndex &image = image_;
    tocReading_ = std::async(std::launch::async, [&image] {
        TocReading read;
        try {
            const Bytes stream = image.GetData(blocks::Toc);
            if (!stream.empty())
                read.tree = LoadTocStream(stream);
        } catch (const DecompressionError &e) {
            read.blockDamage = e.kind();
        } catch (const TocStreamError &e) {
            read.streamDamage = e.kind();
        } catch (const std::bad_alloc &) {
            read.blockDamage = ErrorKind::OutOfMemory;
        }
        return read;
    });
}

void TBB1::EnsureToc() {
    if (!tocReading_.valid())
        return;
    const TocReading read = tocReading_.get();
    if (read.blockDamage)
        TellProblem(CannotInflateBlock(blocks::Toc, *read.blockDamage));
    if (read.streamDamage)
        TellProblem(readerText("目录 (%1) 已损坏：%2")
                        .arg(QLatin1String(blocks::Toc), errorText(*read.streamDamage)));
    if (!read.tree)
        return;
    tocTree()->LoadTree(*read.tree);
    if (profile_) // once the page is there, it is marked
        MarkTocPage(webbrowser1_->url());
}

void TBB1::ShowSidePane(QWidget *pane) {
    if (pane == TocPanel_)
        EnsureToc();
    TocPanel_->ShowTreeOrNote();
    SearchPanel_->setVisible(pane == SearchPanel_);
    TocPanel_->setVisible(pane == TocPanel_);
    Panel2_->show();
    Splitter1_->handle(1)->show();
}

void TBB1::SpeedButton12Click() {
    ShowSidePane(TocPanel_);
}

void TBB1::SpeedButton10Click() {
    Splitter1_->handle(1)->hide();
    Panel2_->hide();
    TocPanel_->hide();
    SearchPanel_->hide();
}

void TBB1::listaNext() {
    EnsureToc();
    TocPanel_->SelectIndex(TocNext(tocTree()->Order().size(), TocPanel_->SelectedIndex()));
}

void TBB1::listaBack() {
    EnsureToc();
    TocPanel_->SelectIndex(TocBack(tocTree()->Order().size(), TocPanel_->SelectedIndex()));
}

void TBB1::TOCtreeChange() {
    const QList<QTreeWidgetItem *> selected = tocTree()->selectedItems();
    if (!selected.isEmpty()) {
        const QString page = TTreeViewEx::PageOf(selected.first());
        if (!page.isEmpty()) {
            tocTarget_ = platform::AsciiUpper(PageNameFromAddress(page.trimmed().toStdString()));
            NavigateToPage(page);
        }
    }
    if (TocPanel_->isVisibleTo(this))
        tocTree()->setFocus();
}

void TBB1::MarkTocPage(const QUrl &url) {
    const std::string base = baseAddress().toStdString();
    const std::string address =
        FolderFileAddress(url.toString(QUrl::FullyEncoded).toStdString(), base);
    if (base.empty() || address.compare(0, base.size(), base) != 0)
        return;
    const std::string shown =
        platform::AsciiUpper(PageNameFromAddress(address.substr(base.size())));
    // Entries stepped through quickly open pages one after the other: the
    // selection is already where the last one goes.
    if (!tocTarget_.empty()) {
        if (shown == tocTarget_)
            tocTarget_.clear();
        return;
    }
    const auto &order = tocTree()->Order();
    for (std::size_t i = 0; i < order.size(); ++i) {
        const std::string page = TTreeViewEx::PageOf(order[i]).trimmed().toStdString();
        if (!page.empty() && platform::AsciiUpper(PageNameFromAddress(page)) == shown) {
            // Marked, not opened: the page is there already.
            const QSignalBlocker quiet(TocPanel_);
            TocPanel_->SelectIndex(i);
            tocTree()->scrollToItem(order[i]);
            return;
        }
    }
}

} // namespace ebook::reader
