// The project record and the controls: binding both ways, reset, open, save.
#include "TForm1.h"
#include "StringConversion.h"

#include <QAction>
#include <QTabWidget>
#include <QToolButton>

#include "FileListItemModel.h"
#include "ButtonsPage.h"
#include "CompilePage.h"
#include "FilesPage.h"
#include "BookmarkPage.h"
#include "InfoPage.h"
#include "MessagesPage.h"
#include "ProjectBinding.h"
#include "SplashPage.h"
#include "TForm2.h"
#include "TMostRecentFiles.h"
#include "TocEditorItemModel.h"
#include "TocPage.h"
#include "ToolbarPage.h"
#include "WindowPage.h"
#include "compiler/core/project.h"
#include "compiler/core/project_defaults.h"
#include "compiler/core/project_file.h"
#include "UiText.h"

namespace {
const char *const FolderAgainQuestion =
    "要重新选择方案目录吗？文件列表中的选择、主页和目录都会保留。";

QPixmap loadPicture(const std::string &file) {
    return file.empty() ? QPixmap() : QPixmap(toQ(file));
}
} // namespace

// Shows the record in the controls. `pictures` names the picture files to show
// (as Open_qvoFile reports them); without it every picture is the built-in one.
void TForm1::recordToControls(const ebook::compiler::OpenOutcome *pictures) {
    QList<QWidget *> quiet;
    for (QWidget *w : findChildren<QWidget *>()) {
        if (!w->signalsBlocked()) {
            w->blockSignals(true);
            quiet << w;
        }
    }
    m_binding->show();
    m_info->showProject();
    m_toc->showProject();
    m_window->showProject();
    m_messages->showProject();
    m_toolbar->showProject(pictures ? loadPicture(pictures->customLogo) : QPixmap());
    ButtonsPage::Pictures buttonPictures;
    if (pictures)
        for (std::size_t i = 0; i < buttonPictures.size(); ++i)
            buttonPictures[i] = loadPicture(pictures->buttonPictures[i]);
    m_buttons->showProject(buttonPictures);
    m_bookmark->showProject();
    m_splashPage->showProject(pictures ? loadPicture(pictures->splashPicture) : QPixmap(),
                              pictures && pictures->splashPreviewEnabled);
    for (QWidget *w : quiet)
        w->blockSignals(false);

    // States the handlers would have set.

    m_compile->showProject(pictures);
    m_files->showProject();
}

// The file list as the core now holds it, with its expansion (the TOC
// editor restores its own on every reset).
void TForm1::showTrees() {
    m_files->showTree();
}

// After a reset or an open: the compile page idle, the project commands live,
// the preview hidden and every page on its first sub-page.
void TForm1::enterProjectState() {
    m_projectPresent = true;
    for (QToolButton *b : {MI1, MI2, MI4})
        b->show();
    CompileProject->setEnabled(true);
    m_compile->setProjectPresent(true);
    if (m_preview)
        m_preview->hide();
    for (QTabWidget *pages : {Tab1Pages, Tab2Pages, Tab4Pages})
        pages->setCurrentIndex(0);
}

namespace {
// Both trees look empty to their views while the core replaces them.
struct FrozenTrees {
    FrozenTrees(FileListItemModel *fileList, TocEditorItemModel *tocEditor)
        : files(fileList), toc(tocEditor) {}
    TreeItemModel::Change files, toc;
};
} // namespace

void TForm1::resetProject() {
    {
        FrozenTrees frozen(m_files->model(), m_toc->model());
        ebook::compiler::ApplyDefaults(*m_project);
        // A new project's texts for the eBook speak the author's language.
        ebook::compiler::ApplyInterfaceDefaults(
            m_project->record, [](const std::string &text) { return toStd(logicText(text)); });
    }
    showTrees();
    recordToControls(nullptr);
    enterProjectState();
}

void TForm1::Open_qvoFile(const QString &path) {
    ebook::compiler::OpenOutcome outcome;
    QString failure;
    bool failed = false;
    {
        FrozenTrees frozen(m_files->model(), m_toc->model());
        try {
            outcome = ebook::compiler::Open_qvoFile(*m_project, path.toStdString(),
                                                    &MostRecentFiles1->list());
        } catch (const std::exception &error) {
            failure = logicText(error.what());
            failed = true;
        }
    }
    MostRecentFiles1->rebuildMenu();
    showTrees();
    recordToControls(&outcome);
    enterProjectState();
    // A project that did not open whole has no file: a save must not write
    // it over the project opened before, nor over the damaged file.
    if (outcome.refused || failed)
        m_projectPath.clear();
    else
        m_projectPath = path;
    markSaved();
    // The file's name and why it did not open.
    if (outcome.refused || failed)
        m_dialogs->message(
            this, path + QStringLiteral("\n") + (failed ? failure : logicText(outcome.message)),
            Dialogs::Icon::Error, Dialogs::Buttons::Ok);
    updatePreview();
    // A refused file stops the open before the information page is shown.
    if (outcome.refused || failed)
        return;
    showPage(Tab1);
    offerFolderAgain(outcome);
}

void TForm1::offerFolderAgain(const ebook::compiler::OpenOutcome &outcome) {
    if (!outcome.folderMissing)
        return;
    Tab1Pages->setCurrentWidget(XPTabSheet2);
    const QString gone = logicText(QString::fromUtf8(ebook::compiler::kProjectFolderMissing)
                                       .arg(toQ(m_project->record.vproject_dir))
                                       .toStdString());
    if (m_dialogs->message(this, gone + QLatin1Char('\n') + uiText(FolderAgainQuestion),
                           Dialogs::Icon::Warning, Dialogs::Buttons::YesNo) == QMessageBox::Yes)
        m_files->chooseFolderAgain();
}

bool TForm1::save2qvo() {
    m_project->record.projectPath = m_projectPath.toStdString();
    try {
        ebook::compiler::save2qvo(*m_project);
    } catch (const std::exception &error) {
        m_dialogs->message(this, logicText(error.what()), Dialogs::Icon::Error,
                           Dialogs::Buttons::Ok);
        return false;
    }
    return true;
}
