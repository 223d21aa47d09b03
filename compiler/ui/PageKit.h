#pragma once
// What the pages of the main window share: the services the window lends them
// (PageContext), and small builders so every page gets the same margins,
// spacing and group headers.
#include <QGroupBox>
#include <QPixmap>
#include <QString>
#include <functional>
#include <utility>

class Dialogs;
class QBoxLayout;
class QColor;
class QFrame;
class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QVBoxLayout;
class QWidget;

namespace ebook::compiler {
struct Project;
}

// Handed by the main window to every page it builds.
struct PageContext {
    using HelpButton = std::function<QWidget *(const char *name, const char *topic)>;
    using PictureChooser = std::function<std::pair<QString, QPixmap>()>;

    // The one copy of the project, which the page's controls are bound to.
    ebook::compiler::Project *project = nullptr;
    Dialogs *dialogs = nullptr;
    // A "?" button that opens the help window at a topic.
    HelpButton helpButton;
    // The picture dialog: the chosen file and its picture, or an empty path.
    PictureChooser choosePicture;
    // Where file and folder dialogs start, and where an eBook goes when the
    // project names no output folder: the project file's folder, or the
    // user's documents for a project never saved.
    std::function<QString()> startFolder;
};

namespace pagekit {

constexpr int Spacing = 6;
constexpr int Margin = 8;

// A page with a vertical layout of the standard margins.
QVBoxLayout *pageLayout(QWidget *page);
// A titled group; `helpButton` (may be null) sits at the right end of its first row.
QGroupBox *group(const QString &title, QWidget *helpButton, QBoxLayout **body);
QGroupBox *gridGroup(const QString &title, QWidget *helpButton, QGridLayout **body);

QLineEdit *edit(const char *name, QWidget *parent = nullptr);
QCheckBox *check(const char *name, const QString &caption, QWidget *parent = nullptr);
QRadioButton *radio(const char *name, const QString &caption, QWidget *parent = nullptr);
QPushButton *button(const char *name, const QString &caption, QWidget *parent = nullptr);
QSpinBox *spin(const char *name, int low, int high, int step = 1);
// Arrows beside an edit that holds the number itself: no text of their own.
QSpinBox *upDown(const char *name, int low, int high, int step = 1);
// Keeps a number field digits only (a warning and "0" otherwise) and its arrows
// on its value.
void numberCheck(Dialogs &dialogs, QLineEdit *field, QSpinBox *upDown);
// The "实况预览窗口" button, at the right end of a row of its own at the page's foot.
QPushButton *addLivePreviewButton(QBoxLayout *page, const char *name);
// Fills a colour swatch.
void paintSwatch(QFrame *swatch, const QColor &colour);
// A caption label that names its buddy, so Alt+key reaches the control.
QLabel *buddyLabel(const QString &caption, QWidget *buddy);

} // namespace pagekit
