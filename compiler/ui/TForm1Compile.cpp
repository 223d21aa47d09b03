// The "编译" tab (build, output file, icon, options) and the About page.
#include "TForm1.h"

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
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <optional>

#include "LinkFindingsView.h"
#include "PageKit.h"
#include "TForm2.h"
#include "WaitCursor.h"
#include "compiler/core/build_pipeline.h"
#include "compiler/core/ebook_icon.h"
#include "compiler/core/output_name.h"
#include "compiler/core/project.h"

using namespace pagekit;

namespace {
// Reads the bytes as UTF-8, the encoding the core layer uses for its texts.
QString qs(const std::string &text) {
    return QString::fromStdString(text);
}
const char *const IconFilter = "图标文件 32x32 (*.ico) |*.ico";
} // namespace

// Builds the output-name, build and link-check groups. Their controls are members because the
// build, save and run handlers read them. Stretch 0, 1 and 3 give most spare height to the link
// list.
QWidget *TForm1::buildCreatePage() {
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("CreatePage"));
    auto *layout = pageLayout(page);

    QGridLayout *out = nullptr;
    layout->addWidget(
        gridGroup(QStringLiteral("输出文件名"), helpButton("SpeedButton43", "Image14"), &out));
    Vcompile_file = edit("Vcompile_file");
    vSave_dir = edit("vSave_dir");
    // The folder is read-only here; it changes only through the ".." dialog and
    // ApplyOutputFileChoice, or from the record after a build.
    vSave_dir->setReadOnly(true);
    SaveOutputFile = button("SaveOutputFile", QStringLiteral(".."));
    SaveOutputFile->setFixedWidth(32);
    SaveOutputFile->setToolTip(QStringLiteral("选择输出文件"));
    savedirLabel = new QLabel;
    savedirLabel->setObjectName(QStringLiteral("savedirLabel"));
    out->addWidget(buddyLabel(QStringLiteral("文件名(&N):"), Vcompile_file), 0, 0);
    out->addWidget(Vcompile_file, 0, 1);
    out->addWidget(SaveOutputFile, 0, 2);
    out->addWidget(new QLabel(QStringLiteral("目录:")), 1, 0);
    out->addWidget(vSave_dir, 1, 1, 1, 2);
    out->addWidget(savedirLabel, 2, 1, 1, 2);
    out->setColumnStretch(1, 1);

    QGridLayout *build = nullptr;
    layout->addWidget(
        gridGroup(QStringLiteral("编译器"), helpButton("SpeedButton44", "Image15"), &build), 1);
    SpeedButton14 = new QToolButton;
    SpeedButton14->setObjectName(QStringLiteral("SpeedButton14"));
    SpeedButton14->setText(QStringLiteral("创建电子书(&B)"));
    SpeedButton14->setIcon(QIcon(QStringLiteral(":/compiler/pictures/compile.png")));
    SpeedButton14->setIconSize(QSize(48, 48));
    SpeedButton14->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    SpeedButton14->setFixedSize(110, 84);
    // Starts with the idle text; during a build the status hook replaces it.
    cStatus = new QLabel(QString::fromUtf8(ebook::compiler::kStatusIdle));
    cStatus->setObjectName(QStringLiteral("cStatus"));
    ProgressBar1 = new QProgressBar;
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    // 0 to 100 until a build's progressMaximum hook sets the real maximum.
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    // Shown only while a build runs, through the running hook.
    doCancel = button("doCancel", QStringLiteral("取消(&C)"));
    doCancel->hide();
    Outname = new QLabel;
    Outname->setObjectName(QStringLiteral("Outname"));
    OutSize = new QLabel;
    OutSize->setObjectName(QStringLiteral("OutSize"));
    // Shown only after a build whose outcome is Built.
    runeBook = button("runeBook", QStringLiteral("运行电子书"));
    runeBook->hide();
    auto *statusRow = new QHBoxLayout;
    statusRow->addWidget(new QLabel(QStringLiteral("状态:")));
    statusRow->addWidget(cStatus, 1);
    statusRow->addWidget(doCancel);
    auto *resultRow = new QHBoxLayout;
    resultRow->addWidget(new QLabel(QStringLiteral("电子书:")));
    resultRow->addWidget(Outname);
    resultRow->addSpacing(16);
    resultRow->addWidget(new QLabel(QStringLiteral("大小:")));
    resultRow->addWidget(OutSize);
    resultRow->addStretch(1);
    resultRow->addWidget(runeBook);
    // The build button spans rows 0 to 2 on the left; those rows hold status, progress and result,
    // and the empty row 3 takes the spare height.
    build->addWidget(SpeedButton14, 0, 0, 3, 1);
    build->addLayout(statusRow, 0, 1);
    build->addWidget(ProgressBar1, 1, 1);
    build->addLayout(resultRow, 2, 1);
    build->setColumnStretch(1, 1);
    build->setRowStretch(3, 1);

    QBoxLayout *check = nullptr;
    layout->addWidget(group(QStringLiteral("链接检查"), nullptr, &check), 3);
    linkFindings = new LinkFindingsView;
    check->addWidget(linkFindings);
    // Activating a page in the link findings goes to selectFileListPage with that page.
    connect(linkFindings, &LinkFindingsView::pageActivated, this, &TForm1::selectFileListPage);

    connect(SpeedButton14, &QToolButton::clicked, this, &TForm1::SpeedButton14Click);
    connect(doCancel, &QPushButton::clicked, this, &TForm1::doCancelClick);
    connect(SaveOutputFile, &QPushButton::clicked, this, &TForm1::SaveOutputFileClick);
    connect(runeBook, &QPushButton::clicked, this, &TForm1::runeBookClick);
    // Each edit of the name copies name and folder into the record and works out again whether Run
    // is allowed.
    connect(Vcompile_file, &QLineEdit::textChanged, this, &TForm1::Vcompile_fileChange);
    // Keeps the folder's description under the folder text; the build blocks this signal, so it
    // sets the label itself afterwards.
    connect(vSave_dir, &QLineEdit::textChanged, this, [this](const QString &folder) {
        savedirLabel->setText(qs(ebook::compiler::SaveDirLabel(folder.toStdString())));
    });
    return page;
}

QWidget *TForm1::buildOptionsPage() {
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("OptionsPage"));
    auto *layout = pageLayout(page);

    QGridLayout *icon = nullptr;
    layout->addWidget(
        gridGroup(QStringLiteral("电子书图标"), helpButton("SpeedButton45", "Image16"), &icon));
    // Kept so the default button and an icon that gives no picture both fall back to it.
    OriginalIcon = QPixmap(QStringLiteral(":/compiler/pictures/ebook-icon.png"));
    IconImage = new QLabel;
    IconImage->setObjectName(QStringLiteral("IconImage"));
    IconImage->setFixedSize(40, 40);
    IconImage->setAlignment(Qt::AlignCenter);
    IconImage->setFrameShape(QFrame::StyledPanel);
    IconImage->setPixmap(OriginalIcon);
    eBookIcon = edit("eBookIcon");
    eBookIcon->setReadOnly(true);
    // Local buttons; tests reach them through their object names dxButton2 and dxButton4.
    auto *change = button("dxButton2", QStringLiteral("更改图标"));
    auto *reset = button("dxButton4", QStringLiteral("默认"));
    icon->addWidget(IconImage, 0, 0, 2, 1);
    icon->addWidget(eBookIcon, 0, 1, 1, 3);
    icon->addWidget(change, 1, 1);
    icon->addWidget(reset, 1, 2);
    icon->addWidget(new QLabel(QStringLiteral("图标尺寸必须为 32x32 像素")), 2, 1, 1, 3);
    icon->setColumnStretch(3, 1);
    connect(change, &QPushButton::clicked, this, &TForm1::dxButton2Click);
    connect(reset, &QPushButton::clicked, this, &TForm1::dxButton4Click);

    auto *row = new QHBoxLayout;
    QBoxLayout *autorun = nullptr;
    row->addWidget(
        group(QStringLiteral("自动运行"), helpButton("SpeedButton46", "Image17"), &autorun), 1);
    autorunCD = check("autorunCD", QStringLiteral("创建光碟自动运行文件"));
    autorun->addWidget(autorunCD);
    autorun->addStretch(1);
    QBoxLayout *advanced = nullptr;
    row->addWidget(
        group(QStringLiteral("高级执行选项"), helpButton("SpeedButton47", "Image18"), &advanced),
        1);
    // Neither choice is checked here; nothing here sets one.
    Load_fromMem = radio("Load_fromMem", QStringLiteral("直接从内存运行电子书"));
    Load_fromFile = radio("Load_fromFile", QStringLiteral("释放文件到临时目录"));
    advanced->addWidget(Load_fromMem);
    advanced->addWidget(Load_fromFile);
    layout->addLayout(row);
    layout->addStretch(1);
    return page;
}

// A white picture-and-text page. Each link is an anchor with href "#", so the href is ignored and
// the click is routed through shellOpen.
QWidget *TForm1::buildAboutPage() {
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabAbout"));
    page->setAutoFillBackground(true);
    page->setStyleSheet(QStringLiteral("QWidget#TabAbout { background: white; }"));
    auto *layout = new QHBoxLayout(page);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(24);
    auto *picture = new QLabel;
    picture->setObjectName(QStringLiteral("AboutPicture"));
    picture->setPixmap(QPixmap(QStringLiteral(":/compiler/pictures/about.png")));
    layout->addWidget(picture, 0, Qt::AlignTop);

    auto *column = new QVBoxLayout;
    column->setSpacing(10);
    auto *title = new QLabel(QStringLiteral("QUIRVO 电子书编译器"));
    title->setStyleSheet(QStringLiteral("font-size: 16pt; font-weight: bold; color: #1d3f73;"));
    auto *version = new QLabel(QStringLiteral("版本 3.0.3"));
    version->setObjectName(QStringLiteral("VersionLabel"));
    auto *intro = new QLabel(QStringLiteral("把一个网页文件夹编译成一个独立的电子书程序。\n选择“文"
                                            "件”菜单中的“新建”或“打开”开始工作。"));
    intro->setWordWrap(true);
    column->addWidget(title);
    column->addWidget(version);
    column->addWidget(intro);
    column->addSpacing(12);
    auto link = [this, column](const char *name, const QString &caption, const QString *target,
                               const QString &prefix) {
        auto *label = new QLabel;
        label->setObjectName(QString::fromLatin1(name));
        // The caption is HTML-escaped so it shows literally inside the anchor.
        label->setText(QStringLiteral("<a href=\"#\">%1</a>").arg(caption.toHtmlEscaped()));
        label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
        label->setFocusPolicy(Qt::StrongFocus);
        connect(label, &QLabel::linkActivated, this,
                [this, target, prefix] { shellOpen(prefix + *target); });
        column->addWidget(label);
    };
    link("WebLink", QStringLiteral("访问 QUIRVO 主页"), &webAddress, QString());
    link("MailLink", QStringLiteral("发送电子邮件给技术支持"), &supportMail,
         QStringLiteral("mailto:"));
    link("ForumLink", QStringLiteral("帮助论坛"), &forumAddress, QString());
    column->addStretch(1);
    layout->addLayout(column, 1);
    return page;
}

QString TForm1::outputFolder() const {
    // An empty folder field means the program folder. Example: folder empty and name "book.exe"
    // gives the program folder joined with "book.exe".
    return vSave_dir->text().isEmpty() ? m_programFolder : vSave_dir->text();
}

QString TForm1::outputPath() const {
    return QDir(outputFolder()).filePath(Vcompile_file->text());
}

// Writes both fields into the record on every call. Run stays off while no project is present,
// even when RunProjectEnabled would allow it.
void TForm1::Vcompile_fileChange() {
    auto &record = m_project->record;
    record.Vcompile_file = Vcompile_file->text().toStdString();
    record.vSave_dir = vSave_dir->text().toStdString();
    // Without a project there is nothing of the author's to run, whatever
    // file happens to sit beside the program.
    RunProject->setEnabled(m_projectPresent && ebook::compiler::RunProjectEnabled(
                                                   record, m_programFolder.toStdString()));
}

void TForm1::SaveOutputFileClick() {
    // Pending events are handled before the modal dialog opens.
    QApplication::processEvents();
    auto &record = m_project->record;
    const QString chosen = m_dialogs->saveFile(this, QString(), outputFolder(),
                                               QString::fromUtf8(ebook::compiler::kOutputFilter));
    // The three fields are copied from the controls first, so ApplyOutputFileChoice works on what
    // the author sees. A cancelled dialog reaches it as nullopt.
    record.vproject_dir = vproject_dir->text().toStdString();
    record.Vcompile_file = Vcompile_file->text().toStdString();
    record.vSave_dir = vSave_dir->text().toStdString();
    const auto refused = ebook::compiler::ApplyOutputFileChoice(
        record, chosen.isEmpty() ? std::nullopt
                                 : std::optional<std::filesystem::path>(chosen.toStdString()));
    // A refusal text shows as a warning, and the controls keep their old values.
    if (refused) {
        m_dialogs->message(this, qs(*refused), Dialogs::Icon::Warning, Dialogs::Buttons::Ok);
        return;
    }
    // Setting the name fires textChanged, but setting only the folder does not, hence the explicit
    // call below.
    vSave_dir->setText(qs(record.vSave_dir));
    Vcompile_file->setText(qs(record.Vcompile_file));
    // A new folder with the same file name changes the output path too.
    Vcompile_fileChange();
}

// Refused while any run is going. The controls are written into the record first, and a fresh
// pipeline is kept in m_pipeline so doCancelClick can reach it while Run lets events through.
void TForm1::SpeedButton14Click() {
    if (m_locked)
        return;
    controlsToRecord();
    ebook::compiler::BuildSettings settings;
    settings.compilerProgram = QCoreApplication::applicationFilePath().toStdString();
    settings.compilerFolder = m_programFolder.toStdString();
    if (!m_readerProgram.isEmpty())
        settings.readerProgram = m_readerProgram.toStdString();
    m_pipeline = std::make_unique<ebook::compiler::BuildPipeline>(settings);

    // Results of the previous build are cleared before the run, so a failure shows no stale name,
    // size or links.
    Outname->clear();
    OutSize->clear();
    linkFindings->Show({});
    runeBook->hide();
    RunProject->setEnabled(false);
    ProgressBar1->setValue(0);

    // The hourglass and the cancel button live exactly as long as the run.
    std::optional<WaitCursor> wait;
    ebook::compiler::BuildHooks hooks;
    hooks.status = [this](const std::string &text) { cStatus->setText(qs(text)); };
    // At least 1, so a zero maximum still gives the bar a valid range.
    hooks.progressMaximum = [this](int maximum) { ProgressBar1->setMaximum(std::max(maximum, 1)); };
    hooks.progress = [this](int value) {
        // Values outside the range are clamped, so 150 with maximum 100 shows as 100.
        ProgressBar1->setValue(std::clamp(value, 0, ProgressBar1->maximum()));
    };
    // Lets the window repaint and the cancel button be clicked while the build runs.
    hooks.pump = [] { QApplication::processEvents(); };
    // After the message the window switches to the file list sub-page the message is about.
    hooks.showFilesPageMessage = [this](const std::string &text) {
        m_dialogs->message(this, qs(text), Dialogs::Icon::Information, Dialogs::Buttons::Ok);
        showPage(Tab1);
        Tab1Pages->setCurrentWidget(XPTabSheet2);
    };
    hooks.confirm = [this](const std::string &text) {
        return m_dialogs->message(this, qs(text), Dialogs::Icon::Question,
                                  Dialogs::Buttons::YesNo) == QMessageBox::Yes;
    };
    // Opens the same output dialog as the ".." button, with its checks and warnings.
    hooks.chooseOutputFile = [this] { SaveOutputFileClick(); };
    // Sets the flag, shows Cancel, locks the project and ties the busy cursor to the run: emplaced
    // when it starts, reset when it ends.
    hooks.running = [this, &wait](bool on) {
        m_building = on;
        doCancel->setVisible(on);
        lockProject(on);
        if (on)
            doCancel->setFocus(); // a key press cancels at once
        if (on)
            wait.emplace();
        else
            wait.reset();
    };

    ebook::compiler::BuildResult result;
    // An exception from Run becomes a Failed result with its text, so the clean-up and messages
    // below still run.
    try {
        result = m_pipeline->Run(*m_project, hooks);
    } catch (const std::exception &error) {
        result.outcome = ebook::compiler::BuildOutcome::Failed;
        result.error = error.what();
    }
    // If Run left without reporting the end, as after an exception, the lock, cursor and Cancel
    // button are released here.
    if (m_building)
        hooks.running(false);

    const auto &record = m_project->record;
    {
        // Both controls take the record's values with their signals blocked; the folder label and
        // Vcompile_fileChange then run once below.
        const QSignalBlocker quietName(Vcompile_file), quietDir(vSave_dir);
        Vcompile_file->setText(qs(record.Vcompile_file));
        vSave_dir->setText(qs(record.vSave_dir));
    }
    savedirLabel->setText(qs(ebook::compiler::SaveDirLabel(record.vSave_dir)));
    // An empty status in the result keeps the last text the status hook set.
    if (!result.status.empty())
        cStatus->setText(qs(result.status));
    Outname->setText(qs(result.outputName));
    OutSize->setText(qs(result.outputSize));
    runeBook->setVisible(result.outcome == ebook::compiler::BuildOutcome::Built);
    linkFindings->Show(result.links);
    Vcompile_fileChange();
    // An error message shows only for Failed with text; a Failed result without text shows
    // nothing.
    if (result.outcome == ebook::compiler::BuildOutcome::Failed && !result.error.empty())
        m_dialogs->message(this, qs(result.error), Dialogs::Icon::Error, Dialogs::Buttons::Ok);
    // Both lists are shown only after a successful build, each file on its own line after the
    // heading text.
    if (result.outcome == ebook::compiler::BuildOutcome::Built && !result.unreachableFiles.empty()) {
        QString text = QStringLiteral("以下文件与前面的文件只有字母大小写不同，电子书只能打开前面的文件：");
        for (const std::string &file : result.unreachableFiles)
            text += QLatin1Char('\n') + qs(file);
        m_dialogs->message(this, text, Dialogs::Icon::Warning, Dialogs::Buttons::Ok);
    }
    if (result.outcome == ebook::compiler::BuildOutcome::Built && !result.folderClashFiles.empty()) {
        QString text = QStringLiteral(
            "以下文件与前面的文件或文件夹同名（不分字母大小写），电子书释放文件时无法写出它们：");
        for (const std::string &file : result.folderClashFiles)
            text += QLatin1Char('\n') + qs(file);
        m_dialogs->message(this, text, Dialogs::Icon::Warning, Dialogs::Buttons::Ok);
    }
}

void TForm1::doCancelClick() {
    // Before the first build there is no pipeline and the click does nothing.
    if (m_pipeline)
        m_pipeline->Cancel();
}

void TForm1::runeBookClick() {
    const QString program = outputPath();
    // Runs the output only when it exists as a file, detached so the compiler does not wait for
    // it, with the file's own folder as working folder.
    if (QFileInfo(program).isFile())
        QProcess::startDetached(program, {}, QFileInfo(program).absolutePath());
}

void TForm1::dxButton2Click() {
    QApplication::processEvents();
    const QString current = eBookIcon->text();
    // While the field holds the default marker text the dialog starts in the program folder,
    // otherwise in the current icon's folder.
    const QString start =
        current == QStringLiteral("默认") ? m_programFolder : QFileInfo(current).absolutePath();
    const QString chosen =
        m_dialogs->openFile(this, QString(), start, QString::fromUtf8(IconFilter));
    if (chosen.isEmpty())
        return;
    try {
        // A name CheckIconFileName throws on is shown as an error and the field keeps its old
        // value.
        ebook::compiler::CheckIconFileName(chosen.toStdString());
    } catch (const std::exception &error) {
        m_dialogs->message(this, QString::fromUtf8(error.what()), Dialogs::Icon::Error,
                           Dialogs::Buttons::Ok);
        return;
    }
    eBookIcon->setText(chosen);
    // A 32 by 32 picture from the icon; when none can be made the default picture shows, though
    // the field keeps the chosen path.
    const QPixmap picture = QIcon(chosen).pixmap(32, 32);
    IconImage->setPixmap(picture.isNull() ? OriginalIcon : picture);
}

void TForm1::dxButton4Click() {
    // Back to the marker text the change button tests for, with the built-in picture.
    eBookIcon->setText(QStringLiteral("默认"));
    IconImage->setPixmap(OriginalIcon);
}
