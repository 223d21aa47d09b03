#pragma once
// Search in the current page: a small bar over the top right corner of the
// web view with the text, next, previous and match case.
#include <QFrame>
#include <QWebEngineFindTextResult>

class QCheckBox;
class QLabel;
class QLineEdit;
class QToolButton;
class QWebEngineView;

namespace ebook::reader {

class FindBar : public QFrame {
    Q_OBJECT
  public:
    explicit FindBar(QWebEngineView *view);

    QLineEdit *FindEdit = nullptr;
    QToolButton *FindNext = nullptr;
    QToolButton *FindPrevious = nullptr;
    QCheckBox *MatchCase = nullptr;
    QLabel *FindStatus = nullptr;
    QToolButton *FindClose = nullptr;

  public slots:
    // Button2Click: shows the bar and puts the cursor in its text.
    void Open();
    // Shows the bar holding `text` and marks every match in the page, the
    // first one scrolled into view; the keyboard focus stays where it is.
    void ShowMatches(const QString &text);
    void Next();
    void Previous();
    // Hides the bar and clears the page's highlight.
    void Close();

  signals:
    void found(const QWebEngineFindTextResult &result);

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void Find(bool backward);
    void Place();

    QWebEngineView *view_;
};

} // namespace ebook::reader
