#include "reader/TBB1.h"

#include "container/book_end.h"
#include "container/ebook_layout.h"
#include "container/errors.h"
#include "platform/own_program.h"
#include "platform/shell_open.h"
#include "reader/DownloadSaver.h"
#include "reader/FolderMode.h"
#include "reader/ReaderFeatures.h"
#include "reader/ReaderPage.h"
#include "reader/ReaderProfile.h"
#include "reader/ReaderText.h"
#include "reader/ReaderToolbar.h"
#include "reader/TTreeViewEx.h"
#include "reader/TocPane.h"
#include "reader/core/book_pages.h"
#include "reader/core/command_link.h"
#include "reader/core/last_page.h"
#include "reader/core/start_address.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFileDialog>
#include <QFrame>
#include <QIcon>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScreen>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWebEngineView>

namespace ebook::reader {

namespace {

QString FromBytes(const std::string &bytes) {
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

QByteArray ToByteArray(const Bytes &bytes) {
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// How long folder-mode start-up waits for the first page (and printing for
// the page's rendering) before going on.
constexpr int kFirstPageWaitMs = 30000;

} // namespace

TBB1::TBB1(const BlockIndex &image, const QStringList &arguments, QWidget *parent)
    : QMainWindow(parent), image_(image), opener_(&platform::ShellOpen) {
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
    }
    delete profile_;
    profile_ = nullptr;
    folder_.reset();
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
TTreeViewEx *TBB1::tocTree() const {
    return TocPanel_->tree();
}
QWidget *TBB1::sidePane() const {
    return Panel2_;
}
const QString &TBB1::baseAddress() const {
    return profile_->baseAddress();
}
QString TBB1::tempFolder() const {
    return folder_ ? folder_->folder() : QString();
}
ReaderPage *TBB1::page() const {
    return profile_ ? profile_->page() : nullptr;
}
void TBB1::SetSaveAsker(std::function<QString(const QString &)> asker) {
    downloads_->SetAsker(std::move(asker));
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
    BuildToolbar(central);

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
    TocPanel_ = new TocPane(Panel2_);
    connect(TocPanel_, &TocPane::closeRequested, this, &TBB1::SpeedButton10Click);
    connect(TocPanel_, &TocPane::selectionChanged, this, &TBB1::TOCtreeChange);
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

void TBB1::BuildToolbar(QWidget *central) {
    Panel1_ = new ReaderToolbar(central);
    connect(Panel1_->button(1), &QToolButton::clicked, this, &TBB1::SpeedButton1Click);
    connect(Panel1_->button(2), &QToolButton::clicked, this, &TBB1::SpeedButton2Click);
    connect(Panel1_->button(3), &QToolButton::clicked, this, &TBB1::SpeedButton3Click);
    connect(Panel1_->button(4), &QToolButton::clicked, this, &TBB1::SpeedButton4Click);
    connect(Panel1_->button(5), &QToolButton::clicked, this, &TBB1::SpeedButton5Click);
    connect(Panel1_->button(6), &QToolButton::clicked, this, &TBB1::SpeedButton6Click);
    connect(Panel1_->button(7), &QToolButton::clicked, this, &TBB1::SpeedButton7Click);
    connect(Panel1_->button(8), &QToolButton::clicked, this, &TBB1::SpeedButton8Click);
    connect(Panel1_->button(9), &QToolButton::clicked, this, &TBB1::SpeedButton9Click);
    connect(Panel1_->button(10), &QToolButton::clicked, this, &TBB1::SpeedButton12Click);
    connect(Panel1_, &ReaderToolbar::logoClicked, this, &TBB1::Image1Click);
}

void TBB1::FormCreate(const QStringList &arguments) {
    backAllowed_ = forwardAllowed_ = firstPage_ = false;
    ApplySettings();
    CreatePage();
    if (folderMode_) {
        // Files are written while the window runs: what fails is told from
        // the writing thread through the event loop.
        folder_ = std::make_unique<FolderMode>(
            image_,
            [this](const QString &text) {
                QMetaObject::invokeMethod(
                    this, [this, text] { TellExtractionProblem(text); }, Qt::QueuedConnection);
            },
            &endingBySignal_);
        if (!folder_->folder().isEmpty())
            profile_->ServeFromFolder(
                folder_->folder(),
                [folder = folder_.get()](const QString &path) { folder->Ensure(path); });
    } else {
        profile_->ServeFromMemory(image_);
        // Also a picture or script that cannot be read: the reader says why.
        connect(profile_, &ReaderProfile::damaged, this, [this](const QString &problem) {
            const QString text = readerText("本电子书已损坏：%1").arg(problem);
            if (isVisible())
                ShowProblems(text);
            else if (problems_.isEmpty())
                AddProblem(text);
        });
    }
    if (endingBySignal_)
        return; // the pages written so far go with the window
    // Whatever else failed in a damaged book failed for that reason.
    const BookState book = CheckBookEnd(image_);
    bookDamaged_ = book == BookState::CutShort || book == BookState::Damaged;
    if (book == BookState::CutShort)
        problems_ = QStringList{readerText("本电子书已损坏：文件不完整（也许下载或复制时中断了）。"
                                           "仍然完好的页面照常显示。")};
    else if (book == BookState::Damaged)
        problems_ =
            QStringList{readerText("本电子书已损坏：有数据块被改写。仍然完好的页面照常显示。")};
    ChooseStartAddress(arguments);
    ConnectView();
    // Before the first page, so that its command-link hook is in every document.
    CreateFeatures();
    LoadStartPage();
}

void TBB1::ApplySettings() {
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
    ApplyIcon();
    Panel1_->SetCaptions(settings_.captions);

    folderMode_ = settings_.folderMode();
    if (settings_.data.empty()) {
        // A reader without settings (or with an empty DATA string) has no
        // toolbar; it still serves whatever pages it carries.
        Panel1_->hide();
        if (!settingsText.empty())
            AddProblem(readerText("本电子书的设置没有 DATA 字符串"));
        return;
    }
    if (settings_.toolbarAtBottom()) {
        auto *column = static_cast<QVBoxLayout *>(centralWidget()->layout());
        column->removeWidget(Panel1_);
        column->addWidget(Panel1_);
    }
    Panel1_->Apply(
        settings_, [this](const char *name) { return BlockOrProblem(name); },
        [this](const QString &text) { AddProblem(text); });
    if (!settings_.startMessage.empty() && !endingBySignal_)
        ShowMessage(settings_.startMessage);
    if (settings_.useToc)
        extract_olista();
    if (settings_.useTocAuto)
        ShowSidePane(TocPanel_);
}

void TBB1::ApplyIcon() {
    // The one the author chose when the compiler stored one.
    QPixmap icon;
    const Bytes iconBytes = BlockOrProblem(blocks::Icon);
    if (!iconBytes.empty() && !icon.loadFromData(ToByteArray(iconBytes)))
        AddProblem(readerText("图标数据块 %1 不是图片").arg(QLatin1String(blocks::Icon)));
    setWindowIcon(icon.isNull() ? QIcon(QStringLiteral(":/reader/ebook.png")) : QIcon(icon));
    // Also for the windows that have no parent, such as the start message.
    QApplication::setWindowIcon(windowIcon());
}

void TBB1::CreatePage() {
    profile_ = new ReaderProfile(*webbrowser1_, applicationTitle(), this);
    downloads_ = new DownloadSaver(
        *profile_->profile(),
        [this](const QString &suggested) {
            return QFileDialog::getSaveFileName(this, applicationTitle(), suggested);
        },
        this);
}

void TBB1::ConnectView() {
    connect(webbrowser1_, &QWebEngineView::loadFinished, this, &TBB1::webbrowser1DocumentComplete);
    connect(webbrowser1_, &QWebEngineView::urlChanged, this, &TBB1::MarkTocPage);
    // A page's own window.print() gets the Print button's preview; queued, so
    // that the page's script has returned before the preview asks it to render.
    connect(webbrowser1_, &QWebEngineView::printRequested, this, &TBB1::SpeedButton7Click,
            Qt::QueuedConnection);
    // webbrowser1CommandStateChange: the engine enables and disables its Back
    // and Forward actions once the history has changed.
    ReaderPage *view = page();
    connect(view->action(QWebEnginePage::Back), &QAction::enabledChanged, this, [this](bool on) {
        if (!settings_.tocNavigation())
            backAllowed_ = on;
    });
    connect(view->action(QWebEnginePage::Forward), &QAction::enabledChanged, this, [this](bool on) {
        if (!settings_.tocNavigation())
            forwardAllowed_ = on;
    });
}

void TBB1::CreateFeatures() {
    CommandActions actions;
    actions.open = [this](const std::string &target) {
        if (opener_)
            opener_(target);
    };
    actions.exit = [this] { SpeedButton9Click(); };
    actions.find = [this] { SpeedButton6Click(); };
    actions.toc = [this] { SpeedButton12Click(); };
    actions.print = [this] { SpeedButton7Click(); };
    features_ = new ReaderFeatures(
        FeatureHost{*this, applicationTitle(), settings_, image_, *SearchPanel_, *webbrowser1_,
                    page(), baseAddress(), std::move(actions), [this] { SpeedButton10Click(); },
                    [this](const QString &name) { NavigateToPage(name); },
                    [this] {
                        EnsureToc();
                        return TocPanel_->PageNames();
                    }},
        this);
    connect(this, &TBB1::aboutRequested, features_, &ReaderFeatures::SpeedButton8Click);
}

void TBB1::LoadStartPage() {
    if (startAddress_.isEmpty()) {
        webbrowser1_->setHtml(QStringLiteral("<html><body><p>%1</p></body></html>")
                                  .arg(problems_.join(QStringLiteral("<br>")).toHtmlEscaped()));
        return;
    }
    // The last page comes back at the zoom it was left at.
    webbrowser1_->setZoomFactor(
        LastPage(settings_.title, settings_.enumber).ReadZoom(settings_.bookmark));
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

void TBB1::TellProblem(const QString &text) {
    AddProblem(text);
    if (isVisible())
        ShowProblems(problems_.join(QLatin1Char('\n')));
}

void TBB1::TellExtractionProblem(const QString &text) {
    // A damaged book is told as that, whatever else it costs.
    if (!bookDamaged_)
        TellProblem(text);
}

void TBB1::ChooseStartAddress(const QStringList &arguments) {
    StartInputs in;
    in.baseAddress = baseAddress().toStdString();
    in.home = settings_.home;
    in.bookmarkOn = settings_.bookmark;
    in.bookmarkAddress = bookmarkAddress_.toStdString();
    in.folderMode = folderMode_;
    in.tempFolder = tempFolder().toStdString();
    if (arguments.size() > 1)
        in.argument = arguments.at(1).toStdString();
    in.hasData = !settings_.data.empty();
    startAddress_ = FromBytes(StartAddress(in));
}

void TBB1::NavigateToPage(const QString &pageName) {
    if (baseAddress().isEmpty())
        return;
    webbrowser1_->load(QUrl(baseAddress() + pageName));
}

void TBB1::webbrowser1DocumentComplete(bool ok) {
    webbrowser1_->setFocus();
    if (SearchPanel_->isVisibleTo(this)) {
        if (auto *tree = SearchPanel_->findChild<QWidget *>(QStringLiteral("SearchTree")))
            tree->setFocus();
    }
    if (firstPage_ && TocPanel_->isVisibleTo(this))
        tocTree()->setFocus();
    const bool first = !firstPage_;
    firstPage_ = true;
    emit documentComplete(webbrowser1_->url(), ok);
    // The contents of a big book (tens of thousands of entries) take a while
    // to build, so they come after the first page unless they show from the
    // start.
    if (first)
        EnsureToc();
}

void TBB1::showEvent(QShowEvent *event) {
    QMainWindow::showEvent(event);
    webbrowser1_->setFocus(); // FormShow
    if (!problems_.isEmpty())
        ShowProblems(problems_.join(QLatin1Char('\n')));
}

void TBB1::ShowProblems(const QString &text) {
    // Once a run: a damaged book is told once, not at every page it fails.
    if (problemsShown_)
        return;
    problemsShown_ = true;
    // Not modal: a damaged part must not keep the rest of the book shut.
    auto *box =
        new QMessageBox(QMessageBox::Warning, applicationTitle(), text, QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("ProblemBox"));
    NameButtons(*box);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->show();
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
    LastPage last(settings_.title, settings_.enumber);
    // A page of the folder site is kept as the folder's file it stands for,
    // which a later run's folder takes over.
    last.Store(FolderFileAddress(webbrowser1_->url().toString().toStdString(),
                                 baseAddress().toStdString()));
    last.StoreZoom(webbrowser1_->zoomFactor());
}

Bytes TBB1::BlockOrProblem(const char *name) {
    try {
        return image_.GetData(name);
    } catch (const DecompressionError &e) {
        AddProblem(CannotInflateBlock(name, e.kind()));
        return {};
    }
}

QString TBB1::CannotInflateBlock(const char *name, ErrorKind why) {
    return readerText("无法解压数据块 %1：%2").arg(QString::fromUtf8(name), errorText(why));
}

void TBB1::AddProblem(const QString &text) {
    problems_ << text;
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

} // namespace ebook::reader
