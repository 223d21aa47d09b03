// The main window's toolbar and pages: 信息 (information, files, contents),
// 自定义 (window, toolbar, buttons, messages, splash, bookmark), 编译 and
// 关于, each page a class of its own wired to the window here.
#include "TForm1.h"

#include <QAction>
#include <QLabel>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "AboutPage.h"
#include "BookmarkPage.h"
#include "ButtonsPage.h"
#include "CompilePage.h"
#include "FilesPage.h"
#include "InfoPage.h"
#include "MessagesPage.h"
#include "PageKit.h"
#include "SplashPage.h"
#include "TForm2.h"
#include "TocPage.h"
#include "ToolbarPage.h"
#include "UiText.h"
#include "WindowPage.h"

namespace {
constexpr int ToolStripHeight = 46;
} // namespace

QToolBar *TForm1::BuildToolStrip() {
    auto *toolStrip = new QToolBar(this);
    toolStrip->setObjectName(QStringLiteral("ToolBar1"));
    toolStrip->setMovable(false);
    toolStrip->setFixedHeight(ToolStripHeight);
    toolStrip->setIconSize(QSize(20, 20));
    toolStrip->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    for (QAction *a : {NewProject, OpenProject, SaveProject})
        toolStrip->addAction(a);
    toolStrip->addSeparator();
    for (QAction *a : {CompileProject, RunProject})
        toolStrip->addAction(a);
    toolStrip->addSeparator();
    toolStrip->addAction(Help);
    for (QAction *a : toolStrip->actions())
        if (auto *button = qobject_cast<QToolButton *>(toolStrip->widgetForAction(a)))
            button->setMinimumSize(44, 36);
    auto *spacer = new QWidget(toolStrip);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    toolStrip->addWidget(spacer);
    auto *stripPicture = new QLabel(toolStrip);
    stripPicture->setPixmap(QPixmap(QStringLiteral(":/compiler/pictures/strip.png")));
    toolStrip->addWidget(stripPicture);
    return toolStrip;
}

QWidget *TForm1::MakeTabs(const char *name, const char *caption, QTabWidget **tabs) {
    auto *page = new QWidget(PageC1);
    page->setObjectName(QString::fromLatin1(name));
    page->setWindowTitle(uiText(caption));
    auto *box = new QVBoxLayout(page);
    box->setContentsMargins(4, 4, 4, 4);
    *tabs = new QTabWidget(page);
    (*tabs)->setObjectName(QString::fromLatin1(name) + QStringLiteral("Pages"));
    box->addWidget(*tabs);
    PageC1->addWidget(page);
    return page;
}

PageContext TForm1::MakePageContext() {
    PageContext context;
    context.project = m_project.get();
    context.dialogs = m_dialogs;
    context.helpButton = [this](const char *name, const char *topic) {
        return helpButton(name, topic);
    };
    context.choosePicture = [this] { return choosePicture(); };
    context.startFolder = [this] { return startFolder(); };
    return context;
}

void TForm1::BuildInfoTab(const PageContext &context) {
    Tab1 = MakeTabs("Tab1", "信息", &Tab1Pages);
    m_info = new InfoPage(context);
    XPTabSheet1 = m_info;
    connect(m_info, &InfoPage::changed, this, &TForm1::updatePreview);
    m_files = new FilesPage(context);
    XPTabSheet2 = m_files;
    connect(m_files, &FilesPage::busyChanged, this, &TForm1::lockProject);
    connect(m_files, &FilesPage::openWanted, this, &TForm1::shellOpen);
    connect(m_files, &FilesPage::pageWanted, this, [this] {
        showPage(Tab1);
        Tab1Pages->setCurrentWidget(XPTabSheet2);
    });
    m_toc = new TocPage(context, m_files);
    XPTabSheet3 = m_toc;
    connect(m_toc, &TocPage::busyChanged, this, &TForm1::lockProject);
    connect(m_toc, &TocPage::changed, this, &TForm1::updatePreview);
    Tab1Pages->addTab(XPTabSheet1, uiText("常规信息"));
    Tab1Pages->addTab(XPTabSheet2, uiText("文件"));
    Tab1Pages->addTab(XPTabSheet3, uiText("目录"));
    connect(Tab1Pages, &QTabWidget::currentChanged, this, [this](int) {
        if (Tab1Pages->currentWidget() == XPTabSheet3)
            m_toc->TOCshowExecute();
        else if (Tab1Pages->currentWidget() == XPTabSheet2)
            m_toc->TOChideExecute();
    });
}

void TForm1::BuildCustomizeTab(const PageContext &context) {
    Tab2 = MakeTabs("Tab2", "自定义", &Tab2Pages);
    m_window = new WindowPage(context);
    connect(m_window, &WindowPage::changed, this, &TForm1::updatePreview);
    connect(m_window, &WindowPage::livePreviewWanted, this, &TForm1::dxButton19Click);
    // Border style and frame icons act on the preview's frame only.
    connect(m_window, &WindowPage::borderChosen, this, [this](TForm2::Border border) {
        if (m_preview)
            m_preview->setBorder(border);
    });
    connect(m_window, &WindowPage::frameButtonChanged, this, [this](Qt::WindowType hint, bool on) {
        if (m_preview)
            m_preview->setFrameButton(hint, on);
    });
    Tab2Pages->addTab(m_window, uiText("窗口设置"));
    m_toolbar = new ToolbarPage(context);
    connect(m_toolbar, &ToolbarPage::changed, this, &TForm1::updatePreview);
    connect(m_toolbar, &ToolbarPage::previewChanged, this, &TForm1::updatePreview);
    connect(m_toolbar, &ToolbarPage::livePreviewWanted, this, &TForm1::dxButton19Click);
    Tab2Pages->addTab(m_toolbar, uiText("工具栏设置"));
    m_buttons = new ButtonsPage(context);
    connect(m_buttons, &ButtonsPage::changed, this, &TForm1::updatePreview);
    connect(m_buttons, &ButtonsPage::previewChanged, this, &TForm1::updatePreview);
    connect(m_buttons, &ButtonsPage::livePreviewWanted, this, &TForm1::dxButton19Click);
    Tab2Pages->addTab(m_buttons, uiText("工具栏按钮"));
    m_messages = new MessagesPage(context);
    connect(m_messages, &MessagesPage::changed, this, &TForm1::updatePreview);
    Tab2Pages->addTab(m_messages, uiText("信息", "start and close messages"));
    m_splashPage = new SplashPage(context);
    connect(m_splashPage, &SplashPage::changed, this, &TForm1::updatePreview);
    Tab2Pages->addTab(m_splashPage, uiText("闪屏"));
    m_bookmark = new BookmarkPage(context);
    connect(m_bookmark, &BookmarkPage::changed, this, &TForm1::updatePreview);
    Tab2Pages->addTab(m_bookmark, uiText("书签"));
}

void TForm1::BuildCompileAndAboutPages(const PageContext &context) {
    m_compile = new CompilePage(context, PageC1);
    Tab4 = m_compile;
    Tab4Pages = m_compile->pages();
    PageC1->addWidget(Tab4);
    connect(m_compile, &CompilePage::runnableChanged, RunProject, &QAction::setEnabled);
    connect(m_compile, &CompilePage::runToolTipChanged, RunProject, [this](const QString &why) {
        RunProject->setToolTip(why.isEmpty() ? RunProject->text().remove(QLatin1Char('&')) : why);
    });
    connect(m_compile, &CompilePage::buildRunningChanged, this, &TForm1::lockProject);
    connect(m_compile, &CompilePage::pageInFileListWanted, m_files, &FilesPage::selectPage);
    connect(m_compile, &CompilePage::filesPageWanted, m_files, &FilesPage::pageWanted);
    connect(m_compile, &CompilePage::openWanted, this, &TForm1::shellOpen);

    auto *about = new AboutPage(PageC1);
    TabAbout = about;
    PageC1->addWidget(TabAbout);
    connect(about, &AboutPage::linkChosen, this, [this](AboutPage::Link link) {
        switch (link) {
        case AboutPage::Link::Web:
            shellOpen(webAddress);
            break;
        case AboutPage::Link::Mail:
            shellOpen(QStringLiteral("mailto:") + supportMail);
            break;
        case AboutPage::Link::Forum:
            shellOpen(forumAddress);
            break;
        }
    });
    connect(PageC1, &QStackedWidget::currentChanged, this, [this](int) {
        // The page marker follows the shown page (left, width).
        QWidget *page = PageC1->currentWidget();
        if (page == TabAbout) {
            Shape1->hide();
            return;
        }
        if (!m_projectPresent)
            return;
        const QRect where = page == Tab1   ? QRect(40, 27, 81, 5)
                            : page == Tab2 ? QRect(168, 27, 81, 5)
                                           : QRect(412, 27, 64, 5);
        Shape1->setGeometry(where);
        Shape1->show();
    });
}
