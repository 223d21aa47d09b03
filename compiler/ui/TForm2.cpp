#include "TForm2.h"
#include "StringConversion.h"

#include <QCloseEvent>
#include <QLabel>
#include <QToolButton>
#include <algorithm>

#include "Colours.h"
#include "PreviewDescription.h"
#include "compiler/core/project_record.h"
#include "compiler/core/settings_writer.h"
#include "container/colour_text.h"
#include "container/errors.h"
#include "reader/core/reader_settings.h"
#include "reader/core/toolbar_layout.h"
#include "UiText.h"

TForm2::TForm2(QWidget *parent) : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("TForm2"));
    setWindowTitle(uiText("预览"));
    resize(640, 480);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setAutoFillBackground(true);
    for (int i = 0; i < 10; ++i) {
        auto *b = new QToolButton(Panel1);
        b->setObjectName(QStringLiteral("SpeedButton%1").arg(i + 1));
        b->setAutoRaise(true);
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setIconSize(QSize(16, 16));
        b->hide();
        SpeedButton[static_cast<std::size_t>(i)] = b;
    }
    Image1 = new QLabel(Panel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setCursor(Qt::PointingHandCursor);
    Image1->setAlignment(Qt::AlignCenter);

    Panel2 = new QLabel(uiText("电子书窗口"), this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setAlignment(Qt::AlignCenter);
    Panel2->setAutoFillBackground(true);
    Panel2->setStyleSheet(QStringLiteral("background: white; color: #808080;"));
    placePanels();
}

void TForm2::closeEvent(QCloseEvent *event) {
    hide();
    event->ignore();
}

void TForm2::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    placePanels();
}

void TForm2::placePanels() {
    const int barHeight = Panel1->isHidden() ? 0 : Panel1->height();
    Panel1->setGeometry(0, bottom_ ? height() - barHeight : 0, width(), Panel1->height());
    Panel2->setGeometry(0, bottom_ ? 0 : barHeight, width(), height() - barHeight);
    if (logoVisible_) {
        // At the right end, as the reader places it, but never over a button:
        // in a window too narrow for both the logo is cut off instead.
        const QSize logo = Image1->size();
        Image1->move(std::max(width() - logo.width(), buttonsEnd_),
                     (Panel1->height() - logo.height()) / 2);
    }
}

namespace {

// A colour of the settings text as the reader paints it; `fallback` for a
// text no colour is read from.
QColor ColourOf(const std::string &text, ebook::ColourValue fallback) {
    try {
        return toQColor(ebook::TextToColour(text));
    } catch (const ebook::ConversionError &) {
        return toQColor(fallback);
    }
}

} // namespace

void TForm2::updatemyform(const PreviewDescription &preview) {
    const ebook::compiler::ProjectRecord &record = *preview.record;
    // The preview reads the settings the eBook will carry, as the reader
    // reads them.
    const ebook::reader::ReaderSettings book =
        ebook::reader::ParseReaderSettings(ebook::compiler::EbookSettingsText(record));
    Image1->show();
    Image1->setScaledContents(false);
    const int h = book.buttonHeight;
    const int w = book.buttonWidth;

    Panel1->setVisible(!book.toolbarHidden());
    QPalette barPalette = Panel1->palette();
    barPalette.setColor(QPalette::Window, ColourOf(book.bgColor, record.tb_backcolor.colour));
    Panel1->setPalette(barPalette);
    Panel1->resize(Panel1->width(), h + 5);
    bottom_ = book.toolbarAtBottom();

    const QColor text = ColourOf(book.txColor, record.tb_backcolor.fontColour);
    for (int n = 1; n <= 10; ++n) {
        QToolButton *b = SpeedButton[static_cast<std::size_t>(n - 1)];
        b->hide();
        b->resize(w, h);
        // The author's captions, shown as the eBook will show them.
        b->setText(toQ(book.captions[static_cast<std::size_t>(n - 1)]));
        b->setStyleSheet(QStringLiteral("QToolButton { color: %1; }").arg(text.name()));
        b->setIcon(QIcon(preview.buttonPictures[static_cast<std::size_t>(n - 1)]));
    }
    // The reader's own layout rule places the shown buttons.
    buttonsEnd_ = 0;
    for (const ebook::reader::ButtonPlace &place : ebook::reader::LayoutToolbar(book.data, w)) {
        QToolButton *b = SpeedButton[static_cast<std::size_t>(place.button - 1)];
        b->move(place.x, 2);
        b->show();
        buttonsEnd_ = std::max(buttonsEnd_, place.x + w + 1);
    }

    // The preview is as large as the eBook's window, whenever the author
    // chooses a size; in between it may be resized by hand.
    const QSize chosen(std::clamp(book.width, 100, 4000), std::clamp(book.height, 100, 4000));
    if (chosen != chosenSize_) {
        chosenSize_ = chosen;
        resize(chosen);
    }

    Image1->setPixmap(preview.logo);
    Image1->resize(preview.logo.size());
    logoVisible_ = book.logoMode() != '2';
    Image1->setVisible(logoVisible_);
    Image1->setScaledContents(book.logoStretch());
    placePanels();
}

void TForm2::setBorder(Border border) {
    const bool wasVisible = isVisible();
    Qt::WindowFlags flags =
        windowFlags() & ~(Qt::FramelessWindowHint | Qt::Tool | Qt::MSWindowsFixedSizeDialogHint);
    flags |= Qt::Window;
    switch (border) {
    case Border::None:
        flags |= Qt::FramelessWindowHint;
        break;
    case Border::Single:
        flags |= Qt::MSWindowsFixedSizeDialogHint;
        break;
    case Border::Sizeable:
        break;
    case Border::ToolWindow:
        flags |= Qt::Tool | Qt::MSWindowsFixedSizeDialogHint;
        break;
    case Border::SizeableToolWindow:
        flags |= Qt::Tool;
        break;
    }
    setWindowFlags(flags);
    if (wasVisible)
        show();
}

void TForm2::setFrameButton(Qt::WindowType hint, bool on) {
    const bool wasVisible = isVisible();
    setWindowFlag(Qt::CustomizeWindowHint, true);
    setWindowFlag(Qt::WindowTitleHint, true);
    setWindowFlag(hint, on);
    if (wasVisible)
        show();
}
