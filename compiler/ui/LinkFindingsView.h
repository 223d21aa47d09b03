#pragma once
// The link check's findings on the compile page: a summary line and a list
// (kind, page, address, line), problems first, external addresses after them
// in grey. A double click asks for the page in the file list; Ctrl+C and the
// context menu copy the selected entries as text.
#include "compiler/core/link_report.h"

#include <QWidget>

class QLabel;
class QTreeWidget;

class LinkFindingsView : public QWidget {
    Q_OBJECT
  public:
    explicit LinkFindingsView(QWidget *parent = nullptr);

    // Shows a report; a report of no check clears the list.
    void Show(const ebook::compiler::LinkReport &report);
    // The selected entries, one line each, as ebook-compile prints them.
    QString SelectedText() const;

    QTreeWidget *list() const { return list_; }
    QLabel *summary() const { return summary_; }

  signals:
    // A relative page path from the file list.
    void pageActivated(const QString &page);

  private:
    void CopySelection() const;

    QLabel *summary_ = nullptr;
    QTreeWidget *list_ = nullptr;
    std::vector<ebook::compiler::Finding> findings_; // parallel to the list's rows
};
