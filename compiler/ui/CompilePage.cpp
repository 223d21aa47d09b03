#include "CompilePage.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStandardPaths>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <optional>

#include "Dialogs.h"
#include "LinkFindingsView.h"
#include "PageKit.h"
#include "ProjectBinding.h"
#include "StringConversion.h"
#include "WaitCursor.h"
#include "compiler/core/build_pipeline.h"
#include "compiler/core/ebook_icon.h"
#include "compiler/core/output_name.h"
#include "compiler/core/project.h"
#include "compiler/core/project_file.h"
#include "UiText.h"

using namespace pagekit;
using ebook::compiler::BuildOutcome;
using ebook::compiler::BuildResult;

namespace {
const char *const IconFilter = "图标文件 32x32 (*.ico) |*.ico";

// Windows eBooks run here with wine, when it is installed.
QString WineProgram() {
    for (const char *name : {"wine", "wine64"}) {
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!found.isEmpty())
            return found;
    }
    const QString debian = QStringLiteral("/usr/lib/wine/wine64");
    return QFileInfo(debian).isExecutable() ? debian : QString();
}
} // namespace

CompilePage::CompilePage(const PageContext &context, QWidget *parent)
    : QWidget(parent), project_(context.project), dialogs_(context.dialogs),
      startFolder_(context.startFolder),
      originalIcon_(QStringLiteral(":/compiler/pictures/ebook-icon.png")) {
    setObjectName(QStringLiteral("Tab4"));
    setWindowTitle(uiText("编译"));
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(4, 4, 4, 4);
    Tab4Pages = new QTabWidget(this);
    Tab4Pages->setObjectName(QStringLiteral("Tab4Pages"));
    box->addWidget(Tab4Pages);
    Tab4Pages->addTab(BuildCreatePage(context), uiText("创建电子书"));
    Tab4Pages->addTab(buildOptionsPage(context), uiText("编译器选项"));
    binding_ = new ProjectBinding(this, &project_->record);
    // The project file keeps the Chinese word for the built-in icon; the
    // field shows it in the interface language.
    binding_->ShowAs("eBookIcon", ebook::compiler::kDefaultIcon, DefaultIconText());
    // Run follows the output name once the record has it.
    connect(binding_, &ProjectBinding::changed, this, [this](const QString &name) {
        if (name == QLatin1String("Vcompile_file") || name.startsWith(QLatin1String("Target_")))
            Vcompile_fileChange();
    });
}

CompilePage::~CompilePage() = default;

QString CompilePage::DefaultIconText() {
    return uiText("默认");
}

QWidget *CompilePage::BuildCreatePage(const PageContext &context) {
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("CreatePage"));
    auto *layout = pageLayout(page);
    layout->addWidget(BuildOutputGroup(context));

    // The build and the link check share the rest of the page; the findings
    // take what the build does not need, and the author can move the line.
    auto *split = new QSplitter(Qt::Vertical);
    split->setObjectName(QStringLiteral("compileSplitter"));
    split->setChildrenCollapsible(false);
    layout->addWidget(split, 1);
    split->addWidget(BuildCompilerGroup(context));
    split->addWidget(BuildLinkCheckGroup());
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    ConnectCreatePage();
    return page;
}

QWidget *CompilePage::BuildOutputGroup(const PageContext &context) {
    QGridLayout *out = nullptr;
    QWidget *box =
        gridGroup(uiText("输出文件名"), context.helpButton("SpeedButton43", "Image14"), &out);
    Vcompile_file = edit("Vcompile_file");
    vSave_dir = edit("vSave_dir");
    vSave_dir->setReadOnly(true);
    SaveOutputFile = button("SaveOutputFile", QStringLiteral(".."));
    SaveOutputFile->setFixedWidth(32);
    SaveOutputFile->setToolTip(uiText("选择输出文件"));
    savedirLabel = new QLabel;
    savedirLabel->setObjectName(QStringLiteral("savedirLabel"));
    out->addWidget(buddyLabel(uiText("文件名(&N):"), Vcompile_file), 0, 0);
    out->addWidget(Vcompile_file, 0, 1);
    out->addWidget(SaveOutputFile, 0, 2);
    out->addWidget(new QLabel(uiText("目录:")), 1, 0);
    out->addWidget(vSave_dir, 1, 1, 1, 2);
    out->addWidget(savedirLabel, 2, 1, 1, 2);
    out->setColumnStretch(1, 1);
    return box;
}

QWidget *CompilePage::BuildCompilerGroup(const PageContext &context) {
    QGridLayout *build = nullptr;
    QWidget *box =
        gridGroup(uiText("编译器"), context.helpButton("SpeedButton44", "Image15"), &build);
    CreateBuildControls();
    auto *statusRow = new QHBoxLayout;
    statusRow->addWidget(new QLabel(uiText("状态:")));
    statusRow->addWidget(cStatus, 1);
    statusRow->addWidget(doCancel);
    auto *resultRow = new QHBoxLayout;
    resultRow->addWidget(new QLabel(uiText("电子书:")));
    resultRow->addWidget(Outname, 1);
    Outname->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Outname->setWordWrap(true);
    resultRow->addSpacing(16);
    resultRow->addWidget(new QLabel(uiText("大小:")));
    resultRow->addWidget(OutSize);
    resultRow->addWidget(runeBook);
    resultRow->addWidget(openFolder);
    build->addWidget(SpeedButton14, 0, 0, 3, 1);
    build->addLayout(statusRow, 0, 1);
    build->addWidget(ProgressBar1, 1, 1);
    build->addLayout(resultRow, 2, 1);
    build->setColumnStretch(1, 1);
    return box;
}

void CompilePage::CreateBuildControls() {
    SpeedButton14 = new QToolButton;
    SpeedButton14->setObjectName(QStringLiteral("SpeedButton14"));
    SpeedButton14->setText(uiText("创建电子书(&B)"));
    SpeedButton14->setIcon(QIcon(QStringLiteral(":/compiler/pictures/compile.png")));
    SpeedButton14->setIconSize(QSize(48, 48));
    SpeedButton14->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    SpeedButton14->setFixedSize(110, 84);
    cStatus = new QLabel(logicText(ebook::compiler::kStatusIdle));
    cStatus->setObjectName(QStringLiteral("cStatus"));
    ProgressBar1 = new QProgressBar;
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    doCancel = button("doCancel", uiText("取消(&C)"));
    doCancel->hide();
    Outname = new QLabel;
    Outname->setObjectName(QStringLiteral("Outname"));
    OutSize = new QLabel;
    OutSize->setObjectName(QStringLiteral("OutSize"));
    runeBook = button("runeBook", uiText("运行电子书"));
    runeBook->hide();
    openFolder = button("openFolder", uiText("打开文件夹"));
    openFolder->setToolTip(uiText("在文件管理器中打开电子书所在的文件夹"));
    openFolder->hide();
}

QWidget *CompilePage::BuildLinkCheckGroup() {
    QBoxLayout *check = nullptr;
    QWidget *box = group(uiText("链接检查"), nullptr, &check);
    linkFindings = new LinkFindingsView;
    check->addWidget(linkFindings);
    linkFindings->setPageFiles([this](const QString &page) {
        return QDir(toQ(project_->record.vproject_dir)).filePath(page);
    });
    connect(linkFindings, &LinkFindingsView::pageActivated, this,
            &CompilePage::pageInFileListWanted);
    return box;
}

void CompilePage::ConnectCreatePage() {
    connect(SpeedButton14, &QToolButton::clicked, this, &CompilePage::SpeedButton14Click);
    connect(doCancel, &QPushButton::clicked, this, &CompilePage::doCancelClick);
    connect(SaveOutputFile, &QPushButton::clicked, this, &CompilePage::SaveOutputFileClick);
    connect(runeBook, &QPushButton::clicked, this, &CompilePage::runeBookClick);
    connect(openFolder, &QPushButton::clicked, this, &CompilePage::openFolderClick);
}

QWidget *CompilePage::buildOptionsPage(const PageContext &context) {
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("OptionsPage"));
    auto *layout = pageLayout(page);

    QGridLayout *icon = nullptr;
    layout->addWidget(
        gridGroup(uiText("电子书图标"), context.helpButton("SpeedButton45", "Image16"), &icon));
    IconImage = new QLabel;
    IconImage->setObjectName(QStringLiteral("IconImage"));
    IconImage->setFixedSize(40, 40);
    IconImage->setAlignment(Qt::AlignCenter);
    IconImage->setFrameShape(QFrame::StyledPanel);
    IconImage->setPixmap(originalIcon_);
    eBookIcon = edit("eBookIcon");
    eBookIcon->setReadOnly(true);
    auto *change = button("dxButton2", uiText("更改图标"));
    auto *reset = button("dxButton4", uiText("默认"));
    icon->addWidget(IconImage, 0, 0, 2, 1);
    icon->addWidget(eBookIcon, 0, 1, 1, 3);
    icon->addWidget(change, 1, 1);
    icon->addWidget(reset, 1, 2);
    icon->addWidget(new QLabel(uiText("图标尺寸必须为 32x32 像素")), 2, 1, 1, 3);
    icon->setColumnStretch(3, 1);
    connect(change, &QPushButton::clicked, this, &CompilePage::dxButton2Click);
    connect(reset, &QPushButton::clicked, this, &CompilePage::dxButton4Click);

    auto *row = new QHBoxLayout;
    QBoxLayout *autorun = nullptr;
    row->addWidget(
        group(uiText("自动运行"), context.helpButton("SpeedButton46", "Image17"), &autorun), 1);
    autorunCD = check("autorunCD", uiText("创建光碟自动运行文件"));
    autorun->addWidget(autorunCD);
    autorun->addStretch(1);
    QBoxLayout *advanced = nullptr;
    row->addWidget(
        group(uiText("高级执行选项"), context.helpButton("SpeedButton47", "Image18"), &advanced),
        1);
    Load_fromMem = radio("Load_fromMem", uiText("直接从内存运行电子书"));
    Load_fromFile = radio("Load_fromFile", uiText("释放文件到临时目录"));
    advanced->addWidget(Load_fromMem);
    advanced->addWidget(Load_fromFile);
    QBoxLayout *system = nullptr;
    row->addWidget(group(uiText("目标系统"), nullptr, &system), 1);
    Target_linux = radio("Target_linux", uiText("Linux 电子书"));
    Target_windows = radio("Target_windows", uiText("Windows 电子书（.exe）"));
    system->addWidget(Target_linux);
    system->addWidget(Target_windows);
    layout->addLayout(row);
    QBoxLayout *search = nullptr;
    layout->addWidget(group(uiText("搜索"), nullptr, &search));
    searchIndex = check("searchIndex", uiText("为大型电子书建立搜索索引"));
    searchIndex->setToolTip(uiText("页面达到 64 MB 的电子书带上页面的词索引，搜索不必逐页解压"));
    search->addWidget(searchIndex);
    layout->addStretch(1);
    return page;
}

void CompilePage::setProjectPresent(bool present) {
    projectPresent_ = present;
    Vcompile_fileChange();
}

void CompilePage::showProject(const ebook::compiler::OpenOutcome *pictures) {
    binding_->show();
    Outname->clear();
    OutSize->clear();
    runeBook->hide();
    openFolder->hide();
    ProgressBar1->setValue(0);
    cStatus->setText(logicText(ebook::compiler::kStatusIdle));
    const QPixmap icon = pictures && !pictures->iconPicture.empty()
                             ? QPixmap(toQ(pictures->iconPicture))
                             : QPixmap();
    IconImage->setPixmap(icon.isNull() ? originalIcon_ : icon);
    Vcompile_fileChange();
}

void CompilePage::lock(bool locked) {
    for (QWidget *w :
         {static_cast<QWidget *>(SpeedButton14), static_cast<QWidget *>(SaveOutputFile),
          static_cast<QWidget *>(Vcompile_file), Tab4Pages->widget(1)})
        w->setEnabled(!locked);
}

QString CompilePage::outputFolder() const {
    return toQ(ebook::compiler::OutputFolder(project_->record, toStd(defaultFolder())).string());
}

QString CompilePage::outputPath() const {
    return toQ(ebook::compiler::OutputPath(project_->record, toStd(defaultFolder())).string());
}

void CompilePage::showOutputPath() {
    savedirLabel->setText(
        project_->record.Vcompile_file.empty()
            ? QString()
            : uiText("电子书将写到: %1").arg(QDir::toNativeSeparators(outputPath())));
}

void CompilePage::Vcompile_fileChange() {
    showOutputPath();
    // Without a project there is nothing of the author's to run, whatever
    // file happens to sit beside the program.
    const bool windows =
        ebook::compiler::TargetOf(project_->record) == ebook::compiler::ReaderTarget::Windows;
    const bool noWine = windows && WineProgram().isEmpty();
    const QString why =
        noWine ? uiText("Windows 电子书要用 wine 运行，本机没有安装 wine") : QString();
    runeBook->setEnabled(!noWine);
    runeBook->setToolTip(why);
    emit runToolTipChanged(why);
    emit runnableChanged(
        !noWine && projectPresent_ &&
        ebook::compiler::RunProjectEnabled(project_->record, toStd(defaultFolder())));
}

void CompilePage::SaveOutputFileClick() {
    QApplication::processEvents();
    auto &record = project_->record;
    const bool windows =
        ebook::compiler::TargetOf(record) == ebook::compiler::ReaderTarget::Windows;
    const QString chosen = dialogs_->saveFile(
        this, QString(), outputFolder(),
        uiText(windows ? ebook::compiler::kOutputFilter : ebook::compiler::kLinuxOutputFilter));
    const auto refused = ebook::compiler::ApplyOutputFileChoice(
        record,
        chosen.isEmpty() ? std::nullopt : std::optional<std::filesystem::path>(toStd(chosen)));
    if (refused) {
        dialogs_->message(this, logicText(*refused), Dialogs::Icon::Warning, Dialogs::Buttons::Ok);
        return;
    }
    {
        const QSignalBlocker quietName(Vcompile_file), quietDir(vSave_dir);
        vSave_dir->setText(toQ(record.vSave_dir));
        Vcompile_file->setText(toQ(record.Vcompile_file));
    }
    // A new folder with the same file name changes the output path too.
    Vcompile_fileChange();
}

void CompilePage::SpeedButton14Click() {
    if (!SpeedButton14->isEnabled())
        return;
    Outname->clear();
    OutSize->clear();
    linkFindings->Show({});
    runeBook->hide();
    openFolder->hide();
    emit runnableChanged(false);
    ProgressBar1->setValue(0);
    showResult(runBuild());
}

BuildResult CompilePage::runBuild() {
    ebook::compiler::BuildSettings settings;
    settings.compilerProgram = toStd(QCoreApplication::applicationFilePath());
    settings.compilerFolder = toStd(defaultFolder());
    settings.target = ebook::compiler::TargetOf(project_->record);
    if (!readerProgram_.isEmpty())
        settings.readerProgram = toStd(readerProgram_);
    pipeline_ = std::make_unique<ebook::compiler::BuildPipeline>(settings);

    // The hourglass and the cancel button live exactly as long as the run.
    std::optional<WaitCursor> wait;
    ebook::compiler::BuildHooks hooks;
    hooks.status = [this](const std::string &text) { cStatus->setText(logicText(text)); };
    hooks.progressMaximum = [this](int maximum) { ProgressBar1->setMaximum(std::max(maximum, 1)); };
    hooks.progress = [this](int value) {
        ProgressBar1->setValue(std::clamp(value, 0, ProgressBar1->maximum()));
    };
    hooks.pump = [] { QApplication::processEvents(); };
    hooks.showFilesPageMessage = [this](const std::string &text) {
        dialogs_->message(this, logicText(text), Dialogs::Icon::Information, Dialogs::Buttons::Ok);
        emit filesPageWanted();
    };
    hooks.confirm = [this](const std::string &text) {
        return dialogs_->message(this, logicText(text), Dialogs::Icon::Question,
                                 Dialogs::Buttons::YesNo) == QMessageBox::Yes;
    };
    hooks.chooseOutputFile = [this] { SaveOutputFileClick(); };
    hooks.allowOutsideFiles = [this](const std::vector<std::string> &files) {
        QString question = uiText(ebook::compiler::kOutsideFilesQuestion);
        for (const std::string &file : files)
            question += QLatin1Char('\n') + toQ(file);
        return dialogs_->message(this, question, Dialogs::Icon::Warning, Dialogs::Buttons::YesNo) ==
               QMessageBox::Yes;
    };
    hooks.running = [this, &wait](bool on) {
        building_ = on;
        doCancel->setVisible(on);
        emit buildRunningChanged(on);
        if (on)
            doCancel->setFocus(); // a key press cancels at once
        if (on)
            wait.emplace();
        else
            wait.reset();
    };

    BuildResult result;
    try {
        result = pipeline_->Run(*project_, hooks);
    } catch (const std::exception &error) {
        result.outcome = BuildOutcome::Failed;
        result.error = error.what();
    }
    if (building_)
        hooks.running(false);
    return result;
}

void CompilePage::showResult(const BuildResult &result) {
    const auto &record = project_->record;
    {
        const QSignalBlocker quietName(Vcompile_file), quietDir(vSave_dir);
        Vcompile_file->setText(toQ(record.Vcompile_file));
        vSave_dir->setText(toQ(record.vSave_dir));
    }
    if (!result.status.empty())
        cStatus->setText(logicText(result.status));
    const bool built = result.outcome == BuildOutcome::Built;
    Outname->setText(built ? QDir::toNativeSeparators(toQ(result.output.string())) : QString());
    OutSize->setText(toQ(result.outputSize));
    runeBook->setVisible(built);
    openFolder->setVisible(built);
    linkFindings->Show(result.links);
    Vcompile_fileChange();
    if (result.outcome == BuildOutcome::Failed && !result.error.empty())
        dialogs_->message(this, logicText(result.error), Dialogs::Icon::Error,
                          Dialogs::Buttons::Ok);
    if (result.outcome != BuildOutcome::Built)
        return;
    const auto warn = [this](const QString &header, const std::vector<std::string> &files) {
        if (files.empty())
            return;
        QString text = header;
        for (const std::string &file : files)
            text += QLatin1Char('\n') + toQ(file);
        dialogs_->message(this, text, Dialogs::Icon::Warning, Dialogs::Buttons::Ok);
    };
    warn(uiText("以下文件与前面的文件只有字母大小写不同，电子书只能打开前面的文件："),
         result.unreachableFiles);
    warn(uiText(
             "以下文件与前面的文件或文件夹同名（不分字母大小写），电子书释放文件时无法写出它们："),
         result.folderClashFiles);
    warn(uiText(ebook::compiler::kLinksLeavingWarning), result.linksLeavingSite);
    warn(uiText(ebook::compiler::kVanishedFilesWarning), result.vanishedFiles);
    warn(uiText(ebook::compiler::kPicturesOutsideNote), result.picturesOutside);
    warn(uiText(ebook::compiler::kUnsafeNamesWarning), result.unsafeNameFiles);
}

void CompilePage::doCancelClick() {
    if (pipeline_)
        pipeline_->Cancel();
}

void CompilePage::runeBookClick() {
    const QString program = outputPath();
    if (!QFileInfo(program).isFile())
        return;
    const QString folder = QFileInfo(program).absolutePath();
    if (ebook::compiler::TargetOf(project_->record) == ebook::compiler::ReaderTarget::Windows) {
        const QString wine = WineProgram();
        if (!wine.isEmpty())
            QProcess::startDetached(wine, {program}, folder);
        return;
    }
    QProcess::startDetached(program, {}, folder);
}

void CompilePage::openFolderClick() {
    const QFileInfo program(outputPath());
    if (program.absoluteDir().exists())
        emit openWanted(program.absolutePath());
}

void CompilePage::dxButton2Click() {
    QApplication::processEvents();
    const QString current = eBookIcon->text();
    const QString start =
        current == DefaultIconText() ? defaultFolder() : QFileInfo(current).absolutePath();
    const QString chosen = dialogs_->openFile(this, QString(), start, uiText(IconFilter));
    if (chosen.isEmpty())
        return;
    try {
        ebook::compiler::CheckIconFileName(toStd(chosen));
    } catch (const std::exception &error) {
        dialogs_->message(this, logicText(error.what()), Dialogs::Icon::Error,
                          Dialogs::Buttons::Ok);
        return;
    }
    eBookIcon->setText(chosen);
    const QPixmap picture = QIcon(chosen).pixmap(32, 32);
    IconImage->setPixmap(picture.isNull() ? originalIcon_ : picture);
}

void CompilePage::dxButton4Click() {
    eBookIcon->setText(DefaultIconText());
    IconImage->setPixmap(originalIcon_);
}
