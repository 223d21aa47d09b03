#pragma once
// The about box: the eBook's information lines, a note on how it was made and
// a close button.
#include <QDialog>
#include <QStringList>

class QFrame;
class QLabel;
class QPushButton;
class QTextEdit;

namespace ebook {

class TBB2 : public QDialog {
    Q_OBJECT
  public:
    // The information in the order the box lists it.
    struct Info {
        QString title, enumber, author, web, email, about;
    };

    explicit TBB2(QWidget *parent = nullptr);

    // Captions the box and its button and lists the non-empty values, each
    // followed by an empty line, after one leading empty line.
    void Fill(const QString &boxCaption, const QString &closeCaption, const Info &info);
    // The lines `aboutms` shows for these values.
    static QStringList AboutLines(const Info &info);
    QStringList lines() const;

    QTextEdit *aboutms = nullptr;
    QFrame *Bevel1 = nullptr;
    QFrame *Bevel8 = nullptr;
    QLabel *Label1 = nullptr;
    QPushButton *Button1 = nullptr;

  private slots:
    void Button1Click();
};

} // namespace ebook
