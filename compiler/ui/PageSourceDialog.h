#pragma once
// A page of the project as text, scrolled to one line and that line marked:
// where a link-check finding stands. From here the page opens in the
// system's browser or shows in the file list.
#include <QDialog>
#include <functional>
#include <string>

class QLabel;
class QPlainTextEdit;

class PageSourceDialog : public QDialog {
    Q_OBJECT
  public:
    using Opener = std::function<void(const std::string &)>;
    PageSourceDialog(Opener opener, QWidget *parent = nullptr);

    // Shows `file` (the page `page` of the project) at `line` (1-based; 0:
    // the top). A file that cannot be read shows why.
    void showPage(const QString &file, const QString &page, int line);

    QPlainTextEdit *text() const { return m_text; }

  signals:
    void showInFileList(const QString &page);

  private:
    Opener m_opener;
    QString m_file, m_page;
    QLabel *m_where = nullptr;
    QPlainTextEdit *m_text = nullptr;
};
