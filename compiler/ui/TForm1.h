#pragma once
// Main window of the compiler: its menus, actions and page switching, wired to
// the pages (a class each) that hold the project's controls. Project logic
// lives in compiler/core; the window calls it.
#include <QMainWindow>
#include <QPixmap>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "Dialogs.h"

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QStackedWidget;
class QTabWidget;
class QTimer;
class QToolBar;
class QToolButton;
class QWidget;
class BookmarkPage;
class ButtonsPage;
class CompilePage;
class InfoPage;
class MessagesPage;
struct PageContext;
class FilesPage;
class ProjectBinding;
class SplashPage;
class TocPage;
class ToolbarPage;
class WindowPage;
class TForm2;
class TcompilerSplashForm;
class THelpWindow;
class TMostRecentFiles;

namespace ebook::compiler {
struct Messages;
struct Project;
struct OpenOutcome;
} // namespace ebook::compiler

class TForm1 : public QMainWindow {
    Q_OBJECT
  public:
    // `programFolder` stands for the compiler's own folder; `settingsFile`
    // keeps the recent list and the maker's links (empty: QCompiler.ini in
    // `programFolder`). Tests pass temporary ones.
    TForm1(Dialogs *dialogs, const QString &programFolder, const QString &settingsFile = {},
           QWidget *parent = nullptr);
    ~TForm1() override;

    // The other windows created at start, in the start-up order.
    void attachWindows(TForm2 *preview, TcompilerSplashForm *splash, QWidget *about,
                       THelpWindow *help);
    // Runs the creation step that needs the command line (first argument or empty).
    void openFromCommandLine(const QString &argument);

    ebook::compiler::Project &project();
    const ebook::compiler::Project &project() const { return *m_project; }
    const QString &projectPath() const { return m_projectPath; }

    // The project holds changes its file does not (a new project: changes
    // since New). Shown as "*" in the caption.
    bool projectChanged() const;

    // Project commands.
    void NewProjectExecute();
    void OpenProjectExecute();
    void MostRecentFiles1MenuClick(const QString &path);
    // False when nothing was written (dialog cancelled, or the write failed).
    bool SaveProjectExecute();
    void HelpContentsExecute();
    // The help page of the page and sub-page in view.
    QString helpTopicOfShownPage() const;
    void CompileProjectExecute();
    void RefreshFilesExecute();
    void Open_qvoFile(const QString &path);
    bool save2qvo();

    // Page switching.
    void MI1Click();
    void MI2Click();
    void MI4Click();
    void About1Click();

    // Appearance pages.
    void updatePreview();
    void dxButton19Click();

    // Opens addresses, mail links and folders; the desktop's opener unless a
    // test puts its own.
    using Opener = std::function<void(const std::string &)>;
    void setOpener(Opener opener) { m_opener = std::move(opener); }

  protected:
    void closeEvent(QCloseEvent *event) override;
    // Any key, click or drop may have changed the project: the caption's
    // change mark is looked at again once the event is handled.
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void showPage(QWidget *page);
    void buildActions();
    void buildMenus();
    void buildHeader(QWidget *central);
    void FormCreate();
    QToolBar *BuildToolStrip();
    // A page of the window holding a row of tabs (`tabs`).
    QWidget *MakeTabs(const char *name, const char *caption, QTabWidget **tabs);
    PageContext MakePageContext();
    void BuildInfoTab(const PageContext &context);
    void BuildCustomizeTab(const PageContext &context);
    void BuildCompileAndAboutPages(const PageContext &context);
    QWidget *helpButton(const char *name, const char *page);
    std::pair<QString, QPixmap> choosePicture();

    // Record binding.
    void recordToControls(const ebook::compiler::OpenOutcome *pictures);
    void showTrees();
    void enterProjectState();
    void resetProject();
    void refreshCaption();
    // The project as it is now counts as saved (after an open, a save, a reset).
    void markSaved();
    // After an open: a project whose folder is gone offers to choose it again.
    void offerFolderAgain(const ebook::compiler::OpenOutcome &outcome);
    // While a scan or a build lets events run, the commands that would
    // replace the project under it are switched off.
    void lockProject(bool locked);
    // Asks about unsaved changes (Yes saves, No drops, Cancel keeps); false
    // when the command must stop.
    bool askSaveChanges();
    void shellOpen(const QString &target);
    // Where dialogs start: the project file's folder, or the user's documents.
    QString startFolder() const;

    // Controls (object names as the project names them); tests find them by
    // those names.
    QAction *NewProject = nullptr, *OpenProject = nullptr, *SaveProject = nullptr,
            *ExitApp = nullptr, *Help = nullptr, *HelpContents = nullptr, *CompileProject = nullptr,
            *RunProject = nullptr, *QUIRVOSoftwareHomePage1 = nullptr, *About1 = nullptr,
            *RefreshFiles = nullptr;
    QMenu *FileMenu = nullptr;
    TMostRecentFiles *MostRecentFiles1 = nullptr;
    QToolButton *MI1 = nullptr, *MI2 = nullptr, *MI4 = nullptr;
    QFrame *Shape1 = nullptr;
    QStackedWidget *PageC1 = nullptr;
    QWidget *Tab1 = nullptr, *Tab2 = nullptr, *Tab4 = nullptr, *TabAbout = nullptr;
    QTabWidget *Tab1Pages = nullptr, *Tab2Pages = nullptr, *Tab4Pages = nullptr;
    QWidget *XPTabSheet1 = nullptr, *XPTabSheet2 = nullptr, *XPTabSheet3 = nullptr;

    // About page links, from the program's settings file.
    QString webAddress, supportMail, forumAddress;

    Dialogs *m_dialogs;
    // The message table, filled when the window is created.
    const ebook::compiler::Messages &messageTable_;
    QString m_programFolder;
    QString m_settingsFile;
    QString m_projectPath;
    bool m_projectPresent = false;
    std::uint64_t m_savedPrint = 0;
    QTimer *m_changeCheck = nullptr;
    std::unique_ptr<ebook::compiler::Project> m_project;
    InfoPage *m_info = nullptr;
    FilesPage *m_files = nullptr;
    TocPage *m_toc = nullptr;
    WindowPage *m_window = nullptr;
    ToolbarPage *m_toolbar = nullptr;
    ButtonsPage *m_buttons = nullptr;
    MessagesPage *m_messages = nullptr;
    SplashPage *m_splashPage = nullptr;
    BookmarkPage *m_bookmark = nullptr;
    CompilePage *m_compile = nullptr;
    ProjectBinding *m_binding = nullptr;
    bool m_locked = false;
    bool m_previewPlaced = false;
    TForm2 *m_preview = nullptr;
    TcompilerSplashForm *m_splash = nullptr;
    QWidget *m_about = nullptr;
    THelpWindow *m_help = nullptr;
    Opener m_opener;
};
