#include "reader/TBB1.h"

#include "container/colour_text.h"
#include "container/data_flags.h"
#include "container/ebook_layout.h"
#include "container/errors.h"
#include "platform/own_program.h"
#include "platform/shell.h"
#include "reader/FolderCaseInterceptor.h"
#include "reader/ImageList.h"
#include "reader/ReaderFeatures.h"
#include "reader/ReaderPage.h"
#include "reader/ReaderText.h"
#include "reader/TTreeViewEx.h"
#include "reader/TeProtocol.h"
#include "reader/TextEncoding.h"
#include "reader/core/book_pages.h"
#include "reader/core/command_link.h"
#include "reader/core/last_page.h"
#include "reader/core/start_address.h"
#include "reader/core/toc_navigation.h"
#include "reader/core/toolbar_layout.h"
#include "reader/reader_scheme.h"
#include "treeview/toc_stream.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStandardPaths>
#include <QStyleOptionToolButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWebEngineDownloadRequest>
#include <QWebEngineHistory>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <filesystem>

namespace ebook::reader {

namespace {

QString FromBytes(const std::string &bytes) {
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

QByteArray ToByteArray(const Bytes &bytes) {
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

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

// How long folder-mode start-up waits for the first page (and printing for
// the page's rendering) before going on.
constexpr int kFirstPageWaitMs = 30000;

} // namespace

TBB1::TBB1(const BlockIndex &image, const QStringList &arguments, QWidget *parent)
    : QMainWindow(parent), image_(image), opener_(&platform::ShellOpen),
      saveAsker_([this](const QString &suggested) {
          return QFileDialog::getSaveFileName(this, applicationTitle(), suggested);
      }) {
    setObjectName(QStringLiteral("BB1"));
    BuildWindow();
    FormCreate(arguments);
}

TBB1::~TBB1() {
    // FormDestroy: the page must go before its profile, and the files the
    // view may hold open before their folder.
    if (webbrowser1_) {
        webbrowser1_->stop();
        delete webbrowser1_;
        webbrowser1_ = nullptr;
        page_ = nullptr;
    }
    delete profile_;
    profile_ = nullptr;
    if (!tempRoot_.isEmpty())
        platform::DeleteFolder(std::filesystem::path(tempRoot_.toStdString()));
}

QString TBB1::applicationTitle() const {
    return FromBytes(description_.applicationTitle);
}
QWidget *TBB1::searchPanel() const {
    return SearchPanel_;
}
QWidget *TBB1::tocPanel() const {
    return TocPanel_;
}
QWidget *TBB1::sidePane() const {
    return Panel2_;
}

void TBB1::BuildWindow() {
    setWindowTitle(QString::fromUtf8(kDesignCaption));
    resize(725, 488);
    QFont f = font();
    f.setFamilies({QStringLiteral("SimSun"), QStringLiteral("Noto Sans CJK SC"), f.family()});
    f.setPixelSize(12);
    setFont(f);

    auto *central = new QWidget(this);
    auto *column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    setCentralWidget(central);

    Panel1_ = new QFrame(central);
    Panel1_->setObjectName(QStringLiteral("Panel1"));
    Panel1_->setFrameShape(QFrame::NoFrame);
    Panel1_->setFixedHeight(50);
    Panel1_->installEventFilter(this);
    for (int i = 0; i < kButtonCount; ++i) {
        auto *button = new QToolButton(Panel1_);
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
    captionStyle->setParent(Panel1_);
    for (QToolButton *button : buttons_)
        button->setStyle(captionStyle);
    connect(buttons_[0], &QToolButton::clicked, this, &TBB1::SpeedButton1Click);
    connect(buttons_[1], &QToolButton::clicked, this, &TBB1::SpeedButton2Click);
    connect(buttons_[2], &QToolButton::clicked, this, &TBB1::SpeedButton3Click);
    connect(buttons_[3], &QToolButton::clicked, this, &TBB1::SpeedButton4Click);
    connect(buttons_[4], &QToolButton::clicked, this, &TBB1::SpeedButton5Click);
    connect(buttons_[5], &QToolButton::clicked, this, &TBB1::SpeedButton6Click);
    connect(buttons_[6], &QToolButton::clicked, this, &TBB1::SpeedButton7Click);
    connect(buttons_[7], &QToolButton::clicked, this, &TBB1::SpeedButton8Click);
    connect(buttons_[8], &QToolButton::clicked, this, &TBB1::SpeedButton9Click);
    connect(buttons_[9], &QToolButton::clicked, this, &TBB1::SpeedButton12Click);

    Image1_ = new QLabel(Panel1_);
    Image1_->setObjectName(QStringLiteral("Image1"));
    Image1_->setAlignment(Qt::AlignCenter);
    Image1_->setCursor(Qt::PointingHandCursor);
    Image1_->setPixmap(QPixmap(QStringLiteral(":/reader/logo.png")));
    Image1_->resize(48, 50);
    Image1_->installEventFilter(this);

    Splitter1_ = new QSplitter(Qt::Horizontal, central);
    Splitter1_->setObjectName(QStringLiteral("Splitter1"));
    Splitter1_->setHandleWidth(5);
    Splitter1_->setChildrenCollapsible(false);

    Panel2_ = new QFrame(Splitter1_);
    Panel2_->setObjectName(QStringLiteral("Panel2"));
    Panel2_->setMinimumWidth(163);
    auto *paneLayout = new QVBoxLayout(Panel2_);
    paneLayout->setContentsMargins(2, 2, 2, 2);
    paneLayout->setSpacing(0);

    SearchPanel_ = new QFrame(Panel2_);
    SearchPanel_->setObjectName(QStringLiteral("SearchPanel"));
    paneLayout->addWidget(SearchPanel_);
    SearchPanel_->hide();

    TocPanel_ = new QFrame(Panel2_);
    TocPanel_->setObjectName(QStringLiteral("TocPanel"));
    auto *tocLayout = new QVBoxLayout(TocPanel_);
    tocLayout->setContentsMargins(4, 4, 4, 4);
    auto *tocHeader = new QHBoxLayout;
    auto *tocLabel = new QLabel(readerText("目录"), TocPanel_);
    tocLabel->setObjectName(QStringLiteral("TocLabel"));
    QFont bold = tocLabel->font();
    bold.setBold(true);
    tocLabel->setFont(bold);
    auto *close = new QToolButton(TocPanel_);
    close->setObjectName(QStringLiteral("SpeedButton11"));
    close->setText(QStringLiteral("X"));
    close->setToolTip(readerText("关闭"));
    close->setAutoRaise(true);
    connect(close, &QToolButton::clicked, this, &TBB1::SpeedButton10Click);
    tocHeader->addWidget(tocLabel);
    tocHeader->addStretch(1);
    tocHeader->addWidget(close);
    tocLayout->addLayout(tocHeader);
    auto *line = new QFrame(TocPanel_);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    tocLayout->addWidget(line);
    TOCtree_ = new TTreeViewEx(TocPanel_);
    TOCtree_->setObjectName(QStringLiteral("TOCtree"));
    ImagesVST2_ = new ImageList({QIcon(QStringLiteral(":/reader/closed_book.png")),
                                 QIcon(QStringLiteral(":/reader/open_book.png")),
                                 QIcon(QStringLiteral(":/reader/page.png"))},
                                this);
    ImagesVST2_->setObjectName(QStringLiteral("ImagesVST2"));
    TOCtree_->SetImages({ImagesVST2_->at(0), ImagesVST2_->at(1), ImagesVST2_->at(2)});
    connect(TOCtree_, &QTreeWidget::itemSelectionChanged, this, &TBB1::TOCtreeChange);
    tocLayout->addWidget(TOCtree_, 1);
    paneLayout->addWidget(TocPanel_);
    TocPanel_->hide();

    webbrowser1_ = new QWebEngineView(Splitter1_);
    webbrowser1_->setObjectName(QStringLiteral("webbrowser1"));
    Splitter1_->addWidget(Panel2_);
    Splitter1_->addWidget(webbrowser1_);
    Splitter1_->setStretchFactor(1, 1);
    Splitter1_->setSizes({240, 480});
    Panel2_->hide();
    Splitter1_->handle(1)->hide(); // shown with the side pane

    column->addWidget(Panel1_);
    column->addWidget(Splitter1_, 1);
}

void TBB1::FormCreate(const QStringList &arguments) {
    backAllowed_ = forwardAllowed_ = firstPage_ = false;

    const Bytes settingsText = BlockOrProblem(blocks::Settings);
    if (image_.Find(blocks::Settings).empty())
        AddProblem(readerText("本电子书没有设置数据块 (%1)").arg(QLatin1String(blocks::Settings)));
    settings_ = ParseReaderSettings(settingsText);
    description_ = DescribeWindow(settings_);
    ApplyWindowDescription();

    bookmarkAddress_ = ReadBookmark();
    // A blank title shows the reader's own caption, in the reader's language.
    setWindowTitle(settings_.title.empty() ? readerText("电子书")
                                           : FromBytes(description_.caption));

    // Window icon: the one the author chose when the compiler stored one.
    QPixmap icon;
    const Bytes iconBytes = BlockOrProblem(blocks::Icon);
    if (!iconBytes.empty() && !icon.loadFromData(ToByteArray(iconBytes)))
        AddProblem(readerText("图标数据块 %1 不是图片").arg(QLatin1String(blocks::Icon)));
    setWindowIcon(icon.isNull() ? QIcon(QStringLiteral(":/reader/ebook.png")) : QIcon(icon));
    // Also for the windows that have no parent, such as the start message.
    QApplication::setWindowIcon(windowIcon());

    for (int i = 0; i < kButtonCount; ++i)
        buttons_[static_cast<std::size_t>(i)]->setText(
            FromBytes(settings_.captions[static_cast<std::size_t>(i)]));

    folderMode_ = settings_.folderMode();
    if (!settings_.data.empty()) {
        if (settings_.toolbarAtBottom()) {
            auto *column = static_cast<QVBoxLayout *>(centralWidget()->layout());
            column->removeWidget(Panel1_);
            column->addWidget(Panel1_);
        }
        set_toolbar(settings_.buttonWidth, settings_.buttonHeight);
        if (!settings_.startMessage.empty() && !endingBySignal_)
            ShowMessage(settings_.startMessage);
        if (settings_.useToc)
            extract_olista();
        if (settings_.useTocAuto)
            ShowSidePane(TocPanel_);
    } else {
        // A reader without settings (or with an empty DATA string) has no
        // toolbar; it still serves whatever pages it carries.
        Panel1_->hide();
        if (!settingsText.empty())
            AddProblem(readerText("本电子书的设置没有 DATA 字符串"));
    }

    if (folderMode_)
        SetUpFolderMode();
    else
        SetUpMemoryMode();
    ChooseStartAddress(arguments);

    connect(webbrowser1_, &QWebEngineView::loadFinished, this, &TBB1::webbrowser1DocumentComplete);
    // A page's own window.print() gets the Print button's preview; queued, so
    // that the page's script has returned before the preview asks it to render.
    connect(webbrowser1_, &QWebEngineView::printRequested, this, &TBB1::SpeedButton7Click,
            Qt::QueuedConnection);
    // webbrowser1CommandStateChange: the engine enables and disables its Back
    // and Forward actions once the history has changed.
    connect(page_->action(QWebEnginePage::Back), &QAction::enabledChanged, this, [this](bool on) {
        if (!settings_.tocNavigation())
            backAllowed_ = on;
    });
    connect(page_->action(QWebEnginePage::Forward), &QAction::enabledChanged, this,
            [this](bool on) {
                if (!settings_.tocNavigation())
                    forwardAllowed_ = on;
            });

    // Before the first page, so that its command-link hook is in every document.
    features_ = new ReaderFeatures(*this);

    if (startAddress_.isEmpty()) {
        webbrowser1_->setHtml(QStringLiteral("<html><body><p>%1</p></body></html>")
                                  .arg(problems_.join(QStringLiteral("<br>")).toHtmlEscaped()));
        return;
    }
    webbrowser1_->load(QUrl(startAddress_));
    if (folderMode_ && !endingBySignal_) {
        // Start-up returns only once the first page is there (or given up on).
        QEventLoop loop;
        connect(webbrowser1_, &QWebEngineView::loadFinished, &loop, &QEventLoop::quit);
        QTimer::singleShot(kFirstPageWaitMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

void TBB1::ApplyWindowDescription() {
    const WindowDescription &w = description_;
    Qt::WindowFlags flags = Qt::Window;
    switch (w.border) {
    case BorderStyle::None:
        flags |= Qt::FramelessWindowHint;
        break;
    case BorderStyle::ToolWindow:
    case BorderStyle::SizeableToolWindow:
        flags = Qt::Tool;
        break;
    default:
        break;
    }
    if (w.border == BorderStyle::Single || w.border == BorderStyle::Sizeable) {
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (w.minimizeBox)
            flags |= Qt::WindowMinimizeButtonHint;
        if (w.maximizeBox)
            flags |= Qt::WindowMaximizeButtonHint;
        if (w.systemMenu)
            flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    }
    setWindowFlags(flags);
    // Qt lets no tool window end the program when it closes; the reader's
    // window is the program, whatever its border.
    setAttribute(Qt::WA_QuitOnClose, true);
    // The window manager draws the frame on Linux: the size is the window's.
    const QSize size(std::max(w.width, 1), std::max(w.height, 1));
    resize(size);
    if ((w.border == BorderStyle::Single || w.border == BorderStyle::ToolWindow) &&
        w.state == StartState::Normal)
        setFixedSize(size);
    if (w.centred) {
        if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            QRect frame(QPoint(0, 0), size);
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
}

void TBB1::ShowAsDescribed() {
    switch (description_.state) {
    case StartState::Minimized:
        showMinimized();
        break;
    case StartState::Maximized:
        showMaximized();
        break;
    default:
        show();
        break;
    }
}

void TBB1::set_toolbar(int width, int height) {
    if (settings_.toolbarHidden()) {
        Panel1_->hide();
        Panel1_->setEnabled(false);
        return;
    }
    Panel1_->setFixedHeight(ToolbarPanelHeight(height));
    if (!settings_.bgColor.empty()) {
        try {
            const std::uint32_t rgb = ColourToRgb(TextToColour(settings_.bgColor));
            QPalette p = Panel1_->palette();
            p.setColor(QPalette::Window, QColor::fromRgb(rgb));
            Panel1_->setPalette(p);
            Panel1_->setAutoFillBackground(true);
        } catch (const ConversionError &e) {
            AddProblem(readerText("工具栏颜色无效：%1").arg(QString::fromUtf8(e.what())));
        }
    }
    if (!settings_.txColor.empty()) {
        try {
            const QColor colour = QColor::fromRgb(ColourToRgb(TextToColour(settings_.txColor)));
            for (QToolButton *button : buttons_) {
                QPalette p = button->palette();
                p.setColor(QPalette::ButtonText, colour);
                p.setColor(QPalette::WindowText, colour);
                button->setPalette(p);
            }
        } catch (const ConversionError &e) {
            AddProblem(readerText("工具栏文字颜色无效：%1").arg(QString::fromUtf8(e.what())));
        }
    }
    for (QToolButton *button : buttons_)
        button->setFixedSize(std::max(width, 0), std::max(height, 0));
    for (const ButtonPlace &place : LayoutToolbar(settings_.data, width)) {
        QToolButton *button = buttons_[static_cast<std::size_t>(place.button - 1)];
        button->move(place.x, 1);
        button->show();
    }

    const char logo = settings_.logoMode();
    if (logo == '1') {
        QPixmap picture;
        const Bytes bytes = BlockOrProblem(blocks::Logo);
        if (!bytes.empty() && !picture.loadFromData(ToByteArray(bytes), "BMP"))
            AddProblem(readerText("标志数据块 %1 不是位图").arg(QLatin1String(blocks::Logo)));
        Image1_->setPixmap(picture);
        Image1_->setFixedWidth(picture.width());
        Image1_->setScaledContents(settings_.logoStretch());
    } else if (logo == '2') {
        Image1_->hide();
    }
    PlaceLogo();

    for (int i = 1; i <= kButtonCount; ++i) {
        const std::string name = blocks::ButtonPicture(i);
        const Bytes bytes = BlockOrProblem(name.c_str());
        if (bytes.empty())
            continue;
        QPixmap picture;
        if (!picture.loadFromData(ToByteArray(bytes), "BMP")) {
            AddProblem(readerText("按钮图片 %1 不是位图").arg(FromBytes(name)));
            continue;
        }
        QToolButton *button = buttons_[static_cast<std::size_t>(i - 1)];
        button->setIcon(QIcon(picture));
        button->setIconSize(picture.size());
    }
}

void TBB1::PlaceLogo() {
    const int w = Image1_->pixmap().isNull() && settings_.logoMode() == '1' ? 0 : Image1_->width();
    Image1_->setGeometry(Panel1_->width() - w, 0, w, Panel1_->height());
}

bool TBB1::eventFilter(QObject *watched, QEvent *event) {
    if (watched == Panel1_ && event->type() == QEvent::Resize)
        PlaceLogo();
    if (watched == Image1_ && event->type() == QEvent::MouseButtonRelease)
        Image1Click();
    return QMainWindow::eventFilter(watched, event);
}

void TBB1::extract_olista() {
    const Bytes stream = BlockOrProblem(blocks::Toc);
    if (stream.empty())
        return;
    try {
        TOCtree_->LoadTree(LoadTocStream(stream));
    } catch (const TocStreamError &e) {
        TOCtree_->clear();
        AddProblem(readerText("目录 (%1) 已损坏：%2")
                       .arg(QLatin1String(blocks::Toc), QString::fromUtf8(e.what())));
    }
}

void TBB1::CreatePage() {
    profile_ = new QWebEngineProfile(this); // off the record: nothing on disk
    profile_->setHttpUserAgent(profile_->httpUserAgent() + QStringLiteral(" eBook"));
    // Pages that name no character set are read by the engine's detection,
    // which falls back on the charset of the system's language.
    profile_->settings()->setDefaultTextEncoding(DefaultTextEncoding(QLocale()));
    // A file the view does not show is offered for saving in the user's
    // Downloads folder, not wherever the program was started from.
    QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (downloads.isEmpty())
        downloads = QDir::homePath();
    profile_->setDownloadPath(downloads);
    // PDF files open in the view like pages; the PDF viewer is the only
    // plugin this engine has.
    profile_->settings()->setAttribute(QWebEngineSettings::PluginsEnabled, true);
    connect(profile_, &QWebEngineProfile::downloadRequested, this, &TBB1::SaveDownload);
    page_ = new ReaderPage(profile_, webbrowser1_);
    page_->setDialogCaption(applicationTitle());
    // A window a page opens shows in the view: the book's pages and the web,
    // never a local file (OPEN# is the way to those).
    // Nor does a page's link or script take the view to such a file (the
    // reader's own loads may: the start page, the table of contents).
    connect(page_, &ReaderPage::beforeNavigate, this,
            [this](const QUrl &url, QWebEnginePage::NavigationType type, bool, bool *cancel) {
                if (type != QWebEnginePage::NavigationTypeTyped &&
                    IsForeignLocalFile(url.toString(QUrl::FullyEncoded).toStdString(),
                                       baseAddress_.toStdString()))
                    *cancel = true;
            });
    connect(page_, &ReaderPage::windowRequested, this, [this](const QUrl &url, bool *refuse) {
        if (!MayOpenInView(url.toString(QUrl::FullyEncoded).toStdString(),
                           baseAddress_.toStdString()))
            *refuse = true;
    });
    webbrowser1_->setPage(page_);
}

void TBB1::SaveDownload(QWebEngineDownloadRequest *download) {
    const QString suggested =
        QDir(download->downloadDirectory()).filePath(download->suggestedFileName());
    const QString path = saveAsker_ ? saveAsker_(suggested) : QString();
    if (path.isEmpty()) {
        download->cancel();
        return;
    }
    const QFileInfo target(path);
    download->setDownloadDirectory(target.absolutePath());
    download->setDownloadFileName(target.fileName());
    download->accept();
}

void TBB1::SetUpMemoryMode() {
    CreatePage();
    protocol_ = new TeProtocol(image_, profile_);
    profile_->installUrlSchemeHandler(kSiteScheme, protocol_);
    baseAddress_ = SitePrefix();
    QFile fetchScript(QStringLiteral(":/reader/fetch_over_xhr.js"));
    if (fetchScript.open(QIODevice::ReadOnly)) {
        QWebEngineScript script;
        script.setName(QStringLiteral("fetch_over_xhr"));
        script.setInjectionPoint(QWebEngineScript::DocumentCreation);
        script.setWorldId(QWebEngineScript::MainWorld);
        script.setRunsOnSubFrames(true);
        script.setSourceCode(QString::fromUtf8(fetchScript.readAll()));
        profile_->scripts()->insert(script);
    }
}

void TBB1::SetUpFolderMode() {
    CreatePage();
    try {
        // A private folder of our own around the extraction, so that even a
        // failed extraction leaves nothing behind after close.
        const std::filesystem::path root = MakeFreshTempFolder();
        tempRoot_ = QString::fromStdString(root.string());
        ExtractionReport report;
        const std::string base = ExtractFileBlocks(image_, root, report);
        tempFolder_ = QString::fromStdString(base);
        // A block that cannot be written costs that page only.
        for (const std::string &skipped : report.skipped)
            AddProblem(readerText("无法写出电子书的文件：%1").arg(QString::fromStdString(skipped)));
        if (report.diskFull)
            AddProblem(readerText("无法写出电子书的文件：磁盘已满，上面那个文件之后的文件都缺失"));
    } catch (const std::exception &e) {
        AddProblem(readerText("无法写出电子书的文件：%1").arg(QString::fromUtf8(e.what())));
        // Show the pages written before the failure: the extraction's one
        // folder inside our private root.
        if (tempFolder_.isEmpty() && !tempRoot_.isEmpty()) {
            const QStringList made = QDir(tempRoot_).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
            tempFolder_ = tempRoot_ + QLatin1Char('/') +
                          (made.size() == 1 ? made.first() + QLatin1Char('/') : QString());
        }
    }
    if (tempFolder_.isEmpty())
        return;
    baseAddress_ = QUrl::fromLocalFile(tempFolder_).toString(QUrl::FullyEncoded);
    if (!baseAddress_.endsWith(QLatin1Char('/')))
        baseAddress_ += QLatin1Char('/');
    // The interceptor serves the pages nothing outside the eBook's folder, so
    // every local document in the view is a book page: those may embed
    // pictures and scripts from the web, as pages served from memory do.
    profile_->setUrlRequestInterceptor(
        new FolderCaseInterceptor(tempFolder_, baseAddress_, profile_));
    profile_->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
}

void TBB1::ChooseStartAddress(const QStringList &arguments) {
    StartInputs in;
    in.baseAddress = baseAddress_.toStdString();
    in.home = settings_.home;
    in.bookmarkOn = settings_.bookmark;
    in.bookmarkAddress = bookmarkAddress_.toStdString();
    in.folderMode = folderMode_;
    in.tempFolder = tempFolder_.toStdString();
    if (arguments.size() > 1)
        in.argument = arguments.at(1).toStdString();
    in.hasData = !settings_.data.empty();
    startAddress_ = FromBytes(StartAddress(in));
}

void TBB1::NavigateToPage(const QString &pageName) {
    if (baseAddress_.isEmpty())
        return;
    webbrowser1_->load(QUrl(baseAddress_ + pageName));
}

void TBB1::webbrowser1DocumentComplete(bool ok) {
    webbrowser1_->setFocus();
    if (SearchPanel_->isVisibleTo(this)) {
        if (auto *tree = SearchPanel_->findChild<QWidget *>(QStringLiteral("SearchTree")))
            tree->setFocus();
    }
    if (firstPage_ && TocPanel_->isVisibleTo(this))
        TOCtree_->setFocus();
    firstPage_ = true;
    emit documentComplete(webbrowser1_->url(), ok);
}

void TBB1::showEvent(QShowEvent *event) {
    QMainWindow::showEvent(event);
    webbrowser1_->setFocus(); // FormShow
    if (!problems_.isEmpty() && !problemsShown_) {
        problemsShown_ = true;
        // Not modal: a damaged part must not keep the rest of the book shut.
        auto *box = new QMessageBox(QMessageBox::Warning, applicationTitle(),
                                    problems_.join(QLatin1Char('\n')), QMessageBox::Ok, this);
        box->setObjectName(QStringLiteral("ProblemBox"));
        NameButtons(*box);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setModal(false);
        box->show();
    }
}

void TBB1::closeEvent(QCloseEvent *event) {
    if (endingBySignal_) {
        event->accept();
        return;
    }
    if (settings_.bookmark)
        StoreBookmark();
    if (!settings_.closeMessage.empty())
        ShowMessage(settings_.closeMessage);
    event->accept();
}

void TBB1::ShowMessage(const std::string &text) {
    QMessageBox box(QMessageBox::NoIcon, applicationTitle(), FromBytes(text), QMessageBox::Ok,
                    isVisible() ? this : nullptr);
    box.setObjectName(QStringLiteral("MessageBox"));
    NameButtons(box);
    box.setTextFormat(Qt::PlainText); // the author's text, "<" and all
    box.exec();
}

QString TBB1::ReadBookmark() {
    return QString::fromStdString(
        LastPage(settings_.title, settings_.enumber).Read(settings_.bookmark));
}

void TBB1::StoreBookmark() {
    LastPage(settings_.title, settings_.enumber)
        .Store(webbrowser1_->url().toString().toStdString());
}

Bytes TBB1::BlockOrProblem(const char *name) {
    try {
        return image_.GetData(name);
    } catch (const DecompressionError &e) {
        AddProblem(readerText("无法解压数据块 %1：%2")
                       .arg(QString::fromUtf8(name), QString::fromUtf8(e.what())));
        return {};
    }
}

void TBB1::AddProblem(const QString &text) {
    problems_ << text;
}

void TBB1::ShowSidePane(QWidget *pane) {
    SearchPanel_->setVisible(pane == SearchPanel_);
    TocPanel_->setVisible(pane == TocPanel_);
    Panel2_->show();
    Splitter1_->handle(1)->show();
}

void TBB1::SpeedButton1Click() {
    if (settings_.tocNavigation())
        listaBack();
    else if (backAllowed_)
        webbrowser1_->back();
}

void TBB1::SpeedButton2Click() {
    if (settings_.tocNavigation())
        listaNext();
    else if (forwardAllowed_)
        webbrowser1_->forward();
}

void TBB1::SpeedButton3Click() {
    webbrowser1_->reload();
}
void TBB1::SpeedButton4Click() {
    NavigateToPage(FromBytes(settings_.home));
}
void TBB1::SpeedButton5Click() {
    webbrowser1_->stop();
}
void TBB1::SpeedButton6Click() {
    ShowSidePane(SearchPanel_);
}
void TBB1::SpeedButton8Click() {
    emit aboutRequested();
}
void TBB1::SpeedButton9Click() {
    close();
}
void TBB1::SpeedButton12Click() {
    ShowSidePane(TocPanel_);
}

void TBB1::SpeedButton10Click() {
    Splitter1_->handle(1)->hide();
    Panel2_->hide();
    TocPanel_->hide();
    SearchPanel_->hide();
}

void TBB1::SpeedButton7Click() {
    // Screen resolution: a high-resolution preview of a long page takes
    // seconds and a gigabyte.
    QPrinter printer(QPrinter::ScreenResolution);
    QPrintPreviewDialog preview(&printer, this);
    preview.setWindowTitle(readerText("打印预览"));
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter *target) {
        QEventLoop loop;
        connect(webbrowser1_, &QWebEngineView::printFinished, &loop, &QEventLoop::quit);
        QTimer::singleShot(kFirstPageWaitMs, &loop,
                           &QEventLoop::quit); // a crashed page never answers
        webbrowser1_->print(target);
        loop.exec();
    });
    preview.exec();
}

void TBB1::Image1Click() {
    // A relative target starts in the program's folder, as OPEN# targets do.
    if (!settings_.logoURL.empty() && opener_)
        opener_(ResolveOpenTarget(settings_.logoURL, platform::OwnProgramFolder()));
}

std::optional<std::size_t> TBB1::SelectedTocIndex() const {
    const QList<QTreeWidgetItem *> selected = TOCtree_->selectedItems();
    if (selected.isEmpty())
        return std::nullopt;
    const auto &order = TOCtree_->Order();
    const auto it = std::find(order.begin(), order.end(), selected.first());
    if (it == order.end())
        return std::nullopt;
    return static_cast<std::size_t>(it - order.begin());
}

void TBB1::SelectTocIndex(std::optional<std::size_t> index) {
    if (index == SelectedTocIndex())
        return;
    if (!index) {
        TOCtree_->clearSelection();
        TOCtree_->setCurrentItem(nullptr);
        return;
    }
    QTreeWidgetItem *item = TOCtree_->Order()[*index];
    for (QTreeWidgetItem *p = item->parent(); p; p = p->parent())
        p->setExpanded(true);
    TOCtree_->setCurrentItem(item);
    item->setSelected(true);
}

void TBB1::listaNext() {
    SelectTocIndex(TocNext(TOCtree_->Order().size(), SelectedTocIndex()));
}

void TBB1::listaBack() {
    SelectTocIndex(TocBack(TOCtree_->Order().size(), SelectedTocIndex()));
}

void TBB1::TOCtreeChange() {
    const QList<QTreeWidgetItem *> selected = TOCtree_->selectedItems();
    if (!selected.isEmpty()) {
        const QString page = TTreeViewEx::PageOf(selected.first());
        if (!page.isEmpty())
            NavigateToPage(page);
    }
    if (TocPanel_->isVisibleTo(this))
        TOCtree_->setFocus();
}

} // namespace ebook::reader
