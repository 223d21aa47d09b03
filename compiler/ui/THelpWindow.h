#pragma once
// Help window: one page per group of the main window's pages, shown in a
// scrolling area, in the interface language. Created at start, only shown
// and hidden afterwards.
#include <QWidget>

class QScrollArea;
class QTextBrowser;

class THelpWindow : public QWidget {
    Q_OBJECT
  public:
    explicit THelpWindow(QWidget *parent = nullptr);

    // `page` names a help page ("Image5", ...); shows the window (to the front
    // when already open) with that page, beside `near` (the "?" button or
    // window that asked), kept on its screen.
    void showTopic(const QString &page, const QWidget *near = nullptr);
    QString currentPage() const { return m_page; }

    // The resource holding help page `page` in `language` ("en", ...): the
    // translated page when there is one, else the Chinese one.
    static QString pageFile(const QString &page, const QString &language);

    QTextBrowser *hlpscr = nullptr;

  protected:
    void showEvent(QShowEvent *event) override;

  private:
    void placeBeside(const QWidget *near);
    QString m_page;
};
