// Handlers of the TOC editor.
#include "TForm1.h"
#include "StringConversion.h"

#include <QApplication>
#include <QLineEdit>
#include <QTreeView>
#include <functional>
#include <optional>

#include "FilesPage.h"
#include "TocEditorItemModel.h"
#include "WaitCursor.h"
#include "compiler/core/file_list_model.h"
#include "compiler/core/project.h"
#include "compiler/core/toc_editor_model.h"
#include "UiText.h"

// The project stays locked while long work lets events run.
class TForm1::ProjectLock {
  public:
    // Constructing the lock calls lockProject(true) and its destructor calls lockProject(false),
    // so the project is unlocked on every way out of the enclosing scope.
    explicit ProjectLock(TForm1 *form) : m_form(form) { m_form->lockProject(true); }
    ~ProjectLock() { m_form->lockProject(false); }
    // Copying is deleted because a copy's destructor would call lockProject(false) a second time.
    ProjectLock(const ProjectLock &) = delete;
    ProjectLock &operator=(const ProjectLock &) = delete;

  private:
    TForm1 *m_form;
};

// Runs one of the editor's add commands: hourglass, the window live while
// titles are read (the project locked meanwhile), errors shown, view
// refreshed. The number of entries added; nothing for an empty file list, a
// failure, or while other long work runs.
std::optional<int> TForm1::addToToc(
    const std::function<std::optional<int>(const std::string &projectDir,
                                           const std::function<void()> &perFile)> &command) {
    // While m_locked is set, no command runs and nothing is returned. The pump below lets clicks
    // arrive during a run, so this check is what stops a nested add.
    if (m_locked)
        return std::nullopt;
    WaitCursor wait;
    // The lock is declared after the wait cursor, so it is destroyed first: the project is
    // unlocked before the cursor is restored.
    const ProjectLock lock(this);
    const std::string folder = m_project->record.vproject_dir;
    // The command is handed this pump to call per file, so the window repaints and takes input
    // between files.
    const auto pump = [] { QApplication::processEvents(); };
    std::optional<int> added;
    try {
        // The command's result reaches added through the by-reference capture, and only if the
        // command returns normally.
        vst2Model->change([&] { added = command(folder, pump); });
    } catch (const std::exception &error) {
        m_dialogs->message(this, logicText(error.what()), Dialogs::Icon::Error,
                           Dialogs::Buttons::Ok);
        // On an exception, nothing is returned, so callers show no count message.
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
    // The file list's view selection is copied into its model before AddSelectedFiles reads the
    // selected files.
    m_files->syncSelection();
    // The count is ignored here: adding selected files shows no message, unlike the other two add
    // commands.
    addToToc([this](const std::string &folder, const std::function<void()> &pump) {
        return m_project->toc.AddSelectedFiles(m_project->files, folder, pump);
    });
}

void TForm1::TOCNewExecute() {
    vst2Model->change([this] { m_project->toc.AddNewEntry(); });
}

void TForm1::TOCRemoveFilesExecute() {
    // The tree view's selection is copied into the editor model first, because RemoveSelected acts
    // on the model's own notion of the selection.
    vst2Model->syncSelection(VST2->selectionModel());
    vst2Model->change([this] { m_project->toc.RemoveSelected(); });
    // The label and page edits are cleared, since the entries they showed may no longer exist.
    nFileLabel->clear();
    nFilePath->clear();
}

void TForm1::TOCRemoveAllExecute() {
    vst2Model->change([this] { m_project->toc.RemoveAll(); });
    nFileLabel->clear();
    nFilePath->clear();
}
