#pragma once
// The link check's findings on the compile page: a summary line, the count of
// each kind, a filter (problems, everything, one kind) and a list (kind,
// page, address, line, detail) grouped by kind, problems first, the others in
// grey. A double click shows the page at the finding's line; from there, or
// from the context menu, it opens in the system's browser or shows in the
// file list. Ctrl+C and the context menu copy the selected entries as text.
#include "compiler/core/link_report.h"

#include <QWidget>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class PageSourceDialog;
class QComboBox;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

class LinkFindingsView : public QWidget {
    Q_OBJECT
  public:
    using Opener = std::function<void(const std::string &)>;
    explicit LinkFindingsView(QWidget *parent = nullptr);

    // Shows a report; a report of no check clears the list.
    void Show(const ebook::compiler::LinkReport &report);
    // The selected entries, one line each, as ebook-compile prints them.
    QString SelectedText() const;
    // The file of a relative page path (the project folder is the page's).
    void setPageFiles(std::function<QString(const QString &page)> pageFile) {
        pageFile_ = std::move(pageFile);
    }
    // Opens a file in the system's browser (tests record it instead).
    void setOpener(Opener opener);

    QTreeWidget *list() const { return list_; }
    QLabel *summary() const { return summary_; }
    QLabel *kinds() const { return kinds_; }
    QComboBox *filter() const { return filter_; }
    PageSourceDialog *source() const { return source_; }

  signals:
    // A relative page path from the file list.
    void pageActivated(const QString &page);

  private:
    using KindCountList = std::vector<std::pair<ebook::compiler::FindingKind, int>>;
    void ShowKindCounts(const KindCountList &counts);
    void ListFindings(const ebook::compiler::LinkReport &report);
    void FillFilter(const ebook::compiler::LinkReport &report, const KindCountList &counts);
    void CopySelection() const;
    void ApplyFilter();
    void ShowSource(QTreeWidgetItem *item);
    const ebook::compiler::Finding *FindingOf(const QTreeWidgetItem *item) const;

    QLabel *summary_ = nullptr;
    QLabel *kinds_ = nullptr;
    QComboBox *filter_ = nullptr;
    QLabel *filterLabel_ = nullptr;
    QTreeWidget *list_ = nullptr;
    PageSourceDialog *source_ = nullptr;
    std::function<QString(const QString &)> pageFile_;
    std::vector<ebook::compiler::Finding> findings_; // parallel to the list's rows
};
