#pragma once
// The "编译" page of the main window: the output file, the build with its
// progress and result ("创建电子书"), and the eBook icon, autorun file and
// page source ("编译器选项"). The build itself is the logic layer's; this page
// shows it and asks the author what the build needs to know.
#include <QPixmap>
#include <QWidget>
#include <functional>
#include <memory>

#include "PageKit.h"

class Dialogs;
class LinkFindingsView;
class ProjectBinding;
class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;

namespace ebook::compiler {
struct Project;
struct OpenOutcome;
struct BuildResult;
class BuildPipeline;
} // namespace ebook::compiler

class CompilePage : public QWidget {
    Q_OBJECT
  public:
    explicit CompilePage(const PageContext &context, QWidget *parent = nullptr);
    ~CompilePage() override;

    QTabWidget *pages() const { return Tab4Pages; }

    // Handlers.
    void SpeedButton14Click();
    void doCancelClick();
    void SaveOutputFileClick();
    void Vcompile_fileChange();
    void runeBookClick();
    // Opens the folder of the output file in the desktop's file manager.
    void openFolderClick();
    void dxButton2Click();
    void dxButton4Click();

    bool buildRunning() const { return building_; }
    // Builds take the reader program from this file instead of the compiler's own.
    void setReaderProgram(const QString &file) { readerProgram_ = file; }
    // A project exists: Run may be offered when its output file does.
    void setProjectPresent(bool present);
    // The page after a reset or an open: idle, the record in its controls;
    // `pictures` names the icon file to show (null: the built-in one).
    void showProject(const ebook::compiler::OpenOutcome *pictures);
    // While a scan or a build lets events run, the page's commands are off.
    void lock(bool locked);
    QString outputPath() const;

  signals:
    // Run's state: the output file exists for a present project (and, for a
    // Windows eBook, wine is installed); `why` says why Run is off, if it is.
    void runnableChanged(bool runnable);
    void runToolTipChanged(const QString &why);
    // A build started (true) or ended (false).
    void buildRunningChanged(bool running);
    // A build was refused for want of a folder or home page: the files page
    // should show.
    void filesPageWanted();
    // A link-check finding was chosen: the files page should show that page
    // (a relative page path).
    void pageInFileListWanted(const QString &page);
    // A folder to open in the desktop's file manager.
    void openWanted(const QString &target);

  private:
    // What the icon field shows for the built-in icon.
    static QString DefaultIconText();
    // "创建电子书": the output file, the build with its result, the link check.
    QWidget *BuildCreatePage(const PageContext &context);
    QWidget *BuildOutputGroup(const PageContext &context);
    QWidget *BuildCompilerGroup(const PageContext &context);
    // The build's button, status, progress and result controls, not yet placed.
    void CreateBuildControls();
    QWidget *BuildLinkCheckGroup();
    void ConnectCreatePage();
    QWidget *buildOptionsPage(const PageContext &context);
    ebook::compiler::BuildResult runBuild();
    void showResult(const ebook::compiler::BuildResult &result);
    QString outputFolder() const;
    // Where the eBook goes when the project names no output folder.
    QString defaultFolder() const { return startFolder_(); }
    // The output file's full path, under the output fields.
    void showOutputPath();

    ebook::compiler::Project *project_;
    Dialogs *dialogs_;
    std::function<QString()> startFolder_;
    QString readerProgram_;
    std::unique_ptr<ebook::compiler::BuildPipeline> pipeline_;
    ProjectBinding *binding_ = nullptr;
    bool building_ = false;
    bool projectPresent_ = false;
    QPixmap originalIcon_;

    QTabWidget *Tab4Pages = nullptr;
    QLineEdit *Vcompile_file = nullptr, *vSave_dir = nullptr, *eBookIcon = nullptr;
    QLabel *savedirLabel = nullptr, *cStatus = nullptr, *Outname = nullptr, *OutSize = nullptr,
           *IconImage = nullptr;
    QPushButton *SaveOutputFile = nullptr, *doCancel = nullptr, *runeBook = nullptr,
                *openFolder = nullptr;
    QToolButton *SpeedButton14 = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    LinkFindingsView *linkFindings = nullptr; // the link check of the last build
    QCheckBox *autorunCD = nullptr;
    QCheckBox *searchIndex = nullptr;
    QRadioButton *Load_fromMem = nullptr, *Load_fromFile = nullptr;
    QRadioButton *Target_linux = nullptr, *Target_windows = nullptr;
};
