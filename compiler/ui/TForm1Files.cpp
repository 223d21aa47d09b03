// Handlers of the project files page and the TOC editor.
#include "TForm1.h"
#include "ProjectBinding.h"
#include "StringConversion.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTreeView>
#include <QUrl>
#include <functional>
#include <optional>

#include "FileListItemModel.h"
#include "FilePropertiesDialog.h"
#include "TocEditorItemModel.h"
#include "WaitCursor.h"
#include "compiler/core/file_list_model.h"
#include "compiler/core/project.h"
#include "compiler/core/toc_editor_model.h"
#include "UiText.h"

namespace {
const char *const NothingSelected = "没有选择文件。";
}

// The project stays locked while long work lets events run.
class TForm1::ProjectLock {
  public:
    explicit ProjectLock(TForm1 *form) : m_form(form) { m_form->lockProject(true); }
    ~ProjectLock() { m_form->lockProject(false); }
    ProjectLock(const ProjectLock &) = delete;
    ProjectLock &operator=(const ProjectLock &) = delete;

  private:
    TForm1 *m_form;
};

void TForm1::open_dirClick() {
    if (!QFileInfo(m_lastChosenFolder).isDir())
        m_lastChosenFolder.clear();
    const QString chosen = m_dialogs->folder(this, uiText("选择目录"), m_lastChosenFolder);
    if (chosen.isEmpty())
        return;
    m_lastChosenFolder = chosen;
    scanFolder(chosen);
}

void TForm1::scanFolder(const QString &folder) {
    if (m_locked)
        return;
    WaitCursor wait;
    const ProjectLock lock(this);
    auto &record = m_project->record;

    // Keep the window live during long scans; the list stays empty until filled.
    const auto pump = [](std::size_t) {
        QApplication::processEvents();
        return true;
    };
    vstModel->beginChange();
    try {
        m_project->files.ChooseProjectFolder(record, folder.toStdString(), pump);
    } catch (const std::exception &error) {
        vstModel->endChange();
        showFilesFields();
        m_dialogs->message(this, logicText(error.what()), Dialogs::Icon::Error,
                           Dialogs::Buttons::Ok);
        return;
    }
    vstModel->endChange();
    showSortColumn(-1);
    VST->setEnabled(m_project->files.enabled());
    for (ebook::compiler::TreeNode *n : m_project->files.tree().AllNodes())
        if (n->expanded)
            VST->expand(vstModel->indexOf(n));
    showFilesFields();
    // The list lacks the files of folders the scan could not read: say so.
    const auto &unreadable = m_project->files.unreadableFolders();
    if (!unreadable.empty()) {
        QString text = uiText(ebook::compiler::kUnreadableFoldersWarning);
        for (const ebook::compiler::UnreadableFolder &folder : unreadable)
            text += QLatin1Char('\n') + toQ(folder.path) +
                    QStringLiteral(" (") + toQ(folder.reason) +
                    QLatin1Char(')');
        m_dialogs->message(this, text, Dialogs::Icon::Warning, Dialogs::Buttons::Ok);
    }
}

// The fields the logic layer sets when it scans a folder or picks the home page.
void TForm1::showFilesFields() {
    for (const char *name : {"vproject_dir", "vproject_homefile", "ltotalfiles", "Ltotalsize"})
        m_binding->show(name);
}

void TForm1::SetHomepageExecute() {
    vstModel->syncSelection(VST->selectionModel());
    if (!m_project->files.SetHomePageToSelected(m_project->record)) {
        m_dialogs->message(this, uiText(NothingSelected), Dialogs::Icon::Information,
                           Dialogs::Buttons::Ok);
        return;
    }
    showFilesFields();
    vstModel->checksChanged();
}

void TForm1::FilePropertiesExecute() {
    const ebook::compiler::TreeNode *focused = vstModel->node(VST->currentIndex());
    if (!focused) {
        m_dialogs->message(this, uiText(NothingSelected), Dialogs::Icon::Information,
                           Dialogs::Buttons::Ok);
        return;
    }
    FilePropertiesDialog dialog(toQ(focused->data.FullPath), this);
    dialog.exec();
}

void TForm1::BrowseFolderExecute() {
    if (!vproject_dir->text().isEmpty())
        shellOpen(vproject_dir->text());
}

void TForm1::CheckSelectedExecute(bool checked) {
    vstModel->syncSelection(VST->selectionModel());
    if (checked)
        m_project->files.CheckSelected();
    else
        m_project->files.UncheckSelected();
    vstModel->checksChanged();
}

void TForm1::CheckAll(bool checked) {
    if (checked)
        m_project->files.CheckAll();
    else
        m_project->files.UncheckAll();
    vstModel->checksChanged();
}

void TForm1::VSTHeaderClick(int column) {
    vstModel->headerClick(column);
    showSortColumn(column);
}

void TForm1::showSortColumn(int column) {
    vstModel->setTintedColumn(column);
    QHeaderView *header = VST->header();
    header->setSortIndicatorShown(column >= 0);
    if (column >= 0)
        header->setSortIndicator(column, m_project->files.sortDirection() ==
                                                 ebook::compiler::SortDirection::Ascending
                                             ? Qt::AscendingOrder
                                             : Qt::DescendingOrder);
}

// Runs one of the editor's add commands: hourglass, the window live while
// titles are read (the project locked meanwhile), errors shown, view
// refreshed. The number of entries added; nothing for an empty file list, a
// failure, or while other long work runs.
std::optional<int> TForm1::addToToc(
    const std::function<std::optional<int>(const std::string &projectDir,
                                           const std::function<void()> &perFile)> &command) {
    if (m_locked)
        return std::nullopt;
    WaitCursor wait;
    const ProjectLock lock(this);
    const std::string folder = m_project->record.vproject_dir;
    const auto pump = [] { QApplication::processEvents(); };
    std::optional<int> added;
    try {
        vst2Model->change([&] { added = command(folder, pump); });
    } catch (const std::exception &error) {
        m_dialogs->message(this, logicText(error.what()), Dialogs::Icon::Error,
                           Dialogs::Buttons::Ok);
        added.reset();
    }
    return added;
}

void TForm1::TOCAddHTMLExecute() {
    const auto added =
        addToToc([this](const std::string &folder, const std::function<void()> &pump) {
            return m_project->toc.AddHtmlFiles(m_project->files, folder, pump);
        });
    if (added)
        m_dialogs->message(this,
                           logicText(ebook::compiler::FoundHtmlFilesMessage(*added)),
                           Dialogs::Icon::Information, Dialogs::Buttons::Ok);
}

void TForm1::TOCaddAllExecute() {
    const auto added =
        addToToc([this](const std::string &folder, const std::function<void()> &pump) {
            return m_project->toc.AddAllFiles(m_project->files, folder, pump);
        });
    if (added)
        m_dialogs->message(this, logicText(ebook::compiler::FoundFilesMessage(*added)),
                           Dialogs::Icon::Information, Dialogs::Buttons::Ok);
}

void TForm1::TOCaddFilesExecute() {
    vstModel->syncSelection(VST->selectionModel());
    addToToc([this](const std::string &folder, const std::function<void()> &pump) {
        return m_project->toc.AddSelectedFiles(m_project->files, folder, pump);
    });
}

void TForm1::TOCNewExecute() {
    vst2Model->change([this] { m_project->toc.AddNewEntry(); });
}

void TForm1::TOCRemoveFilesExecute() {
    vst2Model->syncSelection(VST2->selectionModel());
    vst2Model->change([this] { m_project->toc.RemoveSelected(); });
    nFileLabel->clear();
    nFilePath->clear();
}

void TForm1::TOCRemoveAllExecute() {
    vst2Model->change([this] { m_project->toc.RemoveAll(); });
    nFileLabel->clear();
    nFilePath->clear();
}

void TForm1::selectFileListPage(const QString &page) {
    const std::string wanted = page.toStdString();
    const auto &record = m_project->record;
    const ebook::compiler::TreeNode *found = nullptr;
    m_project->files.tree().ForEach([&](const ebook::compiler::TreeNode &node) {
        if (!found && node.IsFile() &&
            ebook::compiler::RelativePagePath(node.data.FullPath, record.vproject_dir) == wanted)
            found = &node;
    });
    if (!found)
        return;
    showPage(Tab1);
    Tab1Pages->setCurrentWidget(XPTabSheet2);
    const QModelIndex index = vstModel->indexOf(found);
    VST->scrollTo(index);
    VST->setCurrentIndex(index);
    VST->setFocus();
}
