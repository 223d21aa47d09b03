#include "reader/ReaderToolbar.h"

#include "container/colour_text.h"
#include "container/ebook_layout.h"
#include "container/errors.h"
#include "reader/ReaderText.h"
#include "reader/core/toolbar_layout.h"

#include <QEvent>
#include <QLabel>
#include <QProxyStyle>
#include <QStyleOptionToolButton>
#include <QToolButton>

namespace ebook::reader {

namespace {

const std::array<const char *, kButtonCount> kDesignCaptions = {
    "后退", "下一步", "重新加载", "主页", "停止", "搜索", "打印", "关于", "退出", "目录"};
const std::array<const char *, kButtonCount> kDefaultPictures = {
    ":/reader/back.png", ":/reader/forward.png", ":/reader/reload.png", ":/reader/home.png",
    ":/reader/stop.png", ":/reader/search.png",  ":/reader/print.png",  ":/reader/about.png",
    ":/reader/exit.png", ":/reader/toc.png"};

// Object name of button i (1..10): button 10 is SpeedButton12.
QString ButtonName(int button) {
    return QStringLiteral("SpeedButton%1").arg(button == 10 ? 12 : button);
}

QByteArray ToByteArray(const Bytes &bytes) {
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// Toolbar buttons draw their caption from edge to edge, as speed buttons do:
// a caption exactly as wide as its button shows whole instead of elided.
class EdgeToEdgeCaptionStyle : public QProxyStyle {
  public:
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override {
        const auto *button = qstyleoption_cast<const QStyleOptionToolButton *>(option);
        if (element != CE_ToolButtonLabel || !button) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        QStyleOptionToolButton wide(*button);
        const int frame = pixelMetric(PM_DefaultFrameWidth, option, widget);
        wide.rect.adjust(-frame, 0, frame, 0);
        QProxyStyle::drawControl(element, &wide, painter, widget);
    }
};

} // namespace

ReaderToolbar::ReaderToolbar(QWidget *parent) : QFrame(parent) {
    setObjectName(QStringLiteral("Panel1"));
    setFrameShape(QFrame::NoFrame);
    setFixedHeight(50);
    for (int i = 0; i < kButtonCount; ++i) {
        auto *button = new QToolButton(this);
        button->setObjectName(ButtonName(i + 1));
        button->setAutoRaise(true);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setText(QString::fromUtf8(kDesignCaptions[static_cast<std::size_t>(i)]));
        button->setIcon(QIcon(QString::fromLatin1(kDefaultPictures[static_cast<std::size_t>(i)])));
        button->setIconSize(QSize(16, 16));
        button->setFocusPolicy(Qt::NoFocus);
        button->setGeometry(0, 1, 57, 48);
        button->hide();
        buttons_[static_cast<std::size_t>(i)] = button;
    }
    // Created after the buttons, so that it goes after them.
    auto *captionStyle = new EdgeToEdgeCaptionStyle;
    captionStyle->setParent(this);
    for (QToolButton *button : buttons_)
        button->setStyle(captionStyle);

    Image1_ = new QLabel(this);
    Image1_->setObjectName(QStringLiteral("Image1"));
    Image1_->setAlignment(Qt::AlignCenter);
    Image1_->setCursor(Qt::PointingHandCursor);
    Image1_->setPixmap(QPixmap(QStringLiteral(":/reader/logo.png")));
    Image1_->resize(48, 50);
    Image1_->installEventFilter(this);
}

void ReaderToolbar::SetCaptions(const std::array<std::string, kButtonCount> &captions) {
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        buttons_[i]->setText(QString::fromStdString(captions[i]));
}

void ReaderToolbar::Apply(const ReaderSettings &settings,
                          const std::function<Bytes(const char *)> &block,
                          const std::function<void(const QString &)> &problem) {
    if (settings.toolbarHidden()) {
        hide();
        setEnabled(false);
        return;
    }
    const int width = settings.buttonWidth;
    const int height = settings.buttonHeight;
    setFixedHeight(ToolbarPanelHeight(height));
    ApplyColours(settings, problem);
    for (QToolButton *button : buttons_)
        button->setFixedSize(std::max(width, 0), std::max(height, 0));
    for (const ButtonPlace &place : LayoutToolbar(settings.data, width)) {
        QToolButton *button = buttons_[static_cast<std::size_t>(place.button - 1)];
        button->move(place.x, 1);
        button->show();
    }
    ApplyLogo(settings, block, problem);
    ApplyPictures(block, problem);
}

void ReaderToolbar::ApplyColours(const ReaderSettings &settings,
                                 const std::function<void(const QString &)> &problem) {
    if (!settings.bgColor.empty()) {
        try {
            const std::uint32_t rgb = ColourToRgb(TextToColour(settings.bgColor));
            QPalette p = palette();
            p.setColor(QPalette::Window, QColor::fromRgb(rgb));
            setPalette(p);
            setAutoFillBackground(true);
        } catch (const ConversionError &) {
            problem(readerText("工具栏颜色无效：%1").arg(QString::fromStdString(settings.bgColor)));
        }
    }
    if (!settings.txColor.empty()) {
        try {
            const QColor colour = QColor::fromRgb(ColourToRgb(TextToColour(settings.txColor)));
            for (QToolButton *button : buttons_) {
                QPalette p = button->palette();
                p.setColor(QPalette::ButtonText, colour);
                p.setColor(QPalette::WindowText, colour);
                button->setPalette(p);
            }
        } catch (const ConversionError &) {
            problem(
                readerText("工具栏文字颜色无效：%1").arg(QString::fromStdString(settings.txColor)));
        }
    }
}

void ReaderToolbar::ApplyLogo(const ReaderSettings &settings,
                              const std::function<Bytes(const char *)> &block,
                              const std::function<void(const QString &)> &problem) {
    // A logo without an address is no link.
    if (settings.logoURL.empty())
        Image1_->unsetCursor();
    const char logo = settings.logoMode();
    logoFromBook_ = logo == '1';
    if (logo == '1') {
        QPixmap picture;
        const Bytes bytes = block(blocks::Logo);
        if (!bytes.empty() && !picture.loadFromData(ToByteArray(bytes), "BMP"))
            problem(readerText("标志数据块 %1 不是位图").arg(QLatin1String(blocks::Logo)));
        Image1_->setPixmap(picture);
        Image1_->setFixedWidth(picture.width());
        Image1_->setScaledContents(settings.logoStretch());
    } else if (logo == '2') {
        Image1_->hide();
    }
    PlaceLogo();
}

void ReaderToolbar::ApplyPictures(const std::function<Bytes(const char *)> &block,
                                  const std::function<void(const QString &)> &problem) {
    for (int i = 1; i <= kButtonCount; ++i) {
        const std::string name = blocks::ButtonPicture(i);
        const Bytes bytes = block(name.c_str());
        if (bytes.empty())
            continue;
        QPixmap picture;
        if (!picture.loadFromData(ToByteArray(bytes), "BMP")) {
            problem(readerText("按钮图片 %1 不是位图").arg(QString::fromStdString(name)));
            continue;
        }
        button(i)->setIcon(QIcon(picture));
        button(i)->setIconSize(picture.size());
    }
}

void ReaderToolbar::PlaceLogo() {
    const int w = Image1_->pixmap().isNull() && logoFromBook_ ? 0 : Image1_->width();
    Image1_->setGeometry(width() - w, 0, w, height());
}

void ReaderToolbar::resizeEvent(QResizeEvent *event) {
    QFrame::resizeEvent(event);
    PlaceLogo();
}

bool ReaderToolbar::eventFilter(QObject *watched, QEvent *event) {
    if (watched == Image1_ && event->type() == QEvent::MouseButtonRelease)
        emit logoClicked();
    return QFrame::eventFilter(watched, event);
}

} // namespace ebook::reader
