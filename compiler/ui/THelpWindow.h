#pragma once
// Help window: one page per group of the main window's pages, shown in a
// scrolling area. Created at start, only shown and hidden afterwards.
#include <QWidget>

class QScrollArea;
class QTextBrowser;

class THelpWindow : public QWidget {
    Q_OBJECT
  public:
    explicit THelpWindow(QWidget *parent = nullptr);

    // `page` names a help page ("Image5", ...); shows the window (to the front
    // when already open) with that page.
    void showTopic(const QString &page);
    QString currentPage() const { return m_page; }

    QTextBrowser *hlpscr = nullptr;

  protected:
    void showEvent(QShowEvent *event) override;

  private:
    QString m_page;
};
