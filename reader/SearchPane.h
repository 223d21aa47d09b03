#pragma once
// The content of the search pane: the current-page search (opens the find
// bar) and the all-pages search, which decompresses and matches pages on
// worker threads while the window stays live.
#include "container/block_index.h"
#include "reader/core/page_search.h"
#include "reader/core/search_index.h"

#include <QFrame>
#include <QHash>
#include <functional>
#include <QStringList>
#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace ebook::reader {

class TTreeViewEx;

class SearchPane : public QObject {
    Q_OBJECT
  public:
    // Texts of keys "1".."5" of section `search` (defaults where absent).
    static std::array<QString, 5> DefaultTexts();

    // Fills `searchPanel` with the pane's controls. `index` (and its image)
    // must outlive the pane. `texts` are keys "1".."5"; `searchCaption` is the
    // Search button's caption (BL6).
    SearchPane(QFrame *searchPanel, const BlockIndex &index, const std::array<QString, 5> &texts,
               const QString &searchCaption);
    // Ends a running search before the controls go.
    ~SearchPane() override;

    // Page names of the results, parallel to the nodes of SearchTree.
    const QStringList &results() const { return results_; }
    // How pages are named under their titles: the names of the table of
    // contents, in their own letters, by folded block name. Other pages show
    // their block name.
    // Asked when the first results are shown: the contents of a big book
    // are read after its first page.
    void SetPageNames(std::function<QHash<QString, QString>()> names) {
        namesSource_ = std::move(names);
    }
    // The snippet of result `row` (HTML, the words marked), made when the row
    // is first drawn and kept until the next search.
    QString SnippetHtml(int row);
    bool searching() const { return worker_.joinable() && !finished_; }

    QLabel *SearchLabel = nullptr;
    QToolButton *SpeedButton10 = nullptr;
    QLabel *Label4 = nullptr;
    QPushButton *Button2 = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QPushButton *Button1 = nullptr;
    QLabel *Label2 = nullptr;
    TTreeViewEx *SearchTree = nullptr;
    QFrame *Panel4 = nullptr;
    QLabel *Label3 = nullptr;

  public slots:
    void Button1Click();
    void SearchTreeClick();

  signals:
    // SpeedButton10: close the side pane.
    void closeRequested();
    // Button2: search the current page.
    void findInPageRequested();
    // A result was chosen: open this page name.
    void pageRequested(const QString &pageName);
    // The all-pages search ended (also after an error, with its text).
    void searchFinished(int count, const QString &error);
    // The pages read when the pane first showed are all kept (or the reading
    // stopped for a search).
    void warmUpFinished();

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    // The pane's controls, top to bottom, each group under the one before.
    void AddHeader(QVBoxLayout *column, QFrame *searchPanel, const QString &closeHint);
    void AddPageSearch(QVBoxLayout *column, QFrame *searchPanel,
                       const std::array<QString, 5> &texts);
    void AddAllPagesSearch(QVBoxLayout *column, QFrame *searchPanel, const QString &caption,
                           const QString &searchCaption);
    void AddResults(QVBoxLayout *column, QFrame *searchPanel, const QString &caption);
    void ConnectControls();
    void AddHit(const SearchHit &hit);
    void Finish(const SearchOutcome &outcome);
    void StopSearch();
    void StartWarmUp();
    // Asks the warm-up to stop; with `wait`, or when it has already ended,
    // joins it. True when the cache is free for a search.
    bool StopWarmUp(bool wait);
    // The eBook's word index, read on first use from any thread; null when
    // the eBook has none or it is damaged (the search then reads pages).
    const SearchIndex *WordIndex();

    const BlockIndex &index_;
    std::once_flag wordIndexRead_;
    std::optional<SearchIndex> wordIndex_;
    QStringList results_;
    std::function<QHash<QString, QString>()> namesSource_;
    std::optional<QHash<QString, QString>> pageNames_;
    std::vector<std::string> markedWords_; // of the last search
    QHash<int, QString> snippets_;
    // Later searches of the run match the text kept by earlier ones.
    PageTextCache cache_{std::size_t(256) << 20};
    std::thread worker_;
    std::atomic<bool> cancel_{false};
    bool finished_ = true;
    // Fills the cache while the reader types the first query.
    std::thread warmer_;
    std::atomic<bool> warmCancel_{false};
    std::atomic<bool> warmDone_{false};
    bool warmStarted_ = false;
};

} // namespace ebook::reader
