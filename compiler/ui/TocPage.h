#pragma once
// The "目录" page: whether the eBook has a table of contents and how it
// navigates, and the TOC editor (the entries, their labels and pages), filled
// from the file list that the files page lends while this page shows.
#include <QWidget>
#include <functional>
#include <optional>
#include <string>

#include "PageKit.h"

class Dialogs;
class FilesPage;
class ProjectBinding;
class QAction;
class QBoxLayout;
class QCheckBox;
class QLineEdit;
class QMenu;
class QRadioButton;
class QTreeView;
class QLabel;
class TocEditorItemModel;
class TocTreeView;

#include "compiler/core/toc_editor_model.h"

namespace ebook::compiler {
struct Project;
}

class TocPage : public QWidget {
    Q_OBJECT
  public:
    // `files` lends its file list while this page shows.
    TocPage(const PageContext &context, FilesPage *files, QWidget *parent = nullptr);

    // Handlers.
    void TOCAddHTMLExecute();
    void TOCaddAllExecute();
    void TOCaddFilesExecute();
    void TOCNewExecute();
    void TOCRemoveFilesExecute();
    void TOCRemoveAllExecute();
    void VST2Change();
    // The file list shows beside the editor while this page shows.
    void TOCshowExecute();
    void TOChideExecute();

    TocEditorItemModel *model() const { return vst2Model; }
    // The view lets go of the model before the project's trees go.
    void releaseModel();
    // The record into the controls, no entry chosen (New, Open).
    void showProject();
    // While other long work lets events run, the add commands are refused.
    void lock(bool locked) { locked_ = locked; }

  signals:
    // Long work started (true) or ended (false): the project stays locked meanwhile.
    void busyChanged(bool busy);
    // A control changed its field (the object name of the control).
    void changed(const QString &name);

  private:
    // The lent file list, the editor's buttons and the entry editor.
    void BuildEditor(QBoxLayout *layout);
    QBoxLayout *BuildEditorButtons();
    // The entries' tree, the drop hint and the label and page fields.
    QBoxLayout *BuildEntryEditor();
    // Up, down, out of or into the entry before: the selected entries move,
    // and stay selected.
    void moveEntries(ebook::compiler::TocEditorModel::Move move);
    void WireEditor();
    // The context menu and the keyboard moves of the entries.
    void WireMenuAndMoves();
    void WireDragAndDrop();
    void WireEntryTree();
    // The label and page fields edit the one selected entry.
    void WireEntryFields();
    std::optional<int> addToToc(
        const std::function<std::optional<int>(const std::string &projectDir,
                                               const std::function<void()> &perFile)> &command);

    ebook::compiler::Project *project_;
    Dialogs *dialogs_;
    FilesPage *files_;
    ProjectBinding *binding_ = nullptr;
    bool locked_ = false;

    QCheckBox *UseTOC = nullptr, *UseTOCauto = nullptr;
    QRadioButton *Nav_web = nullptr, *Nav_order = nullptr;
    QWidget *JvPanel25 = nullptr;
    TocTreeView *VST2 = nullptr;
    QLabel *dropHint = nullptr; // where a drag would land
    TocEditorItemModel *vst2Model = nullptr;
    QLineEdit *nFileLabel = nullptr, *nFilePath = nullptr;
    QMenu *TOCMenu = nullptr;
    QAction *TOCNew = nullptr, *TOCAddHTML = nullptr, *TOCRemoveFiles = nullptr,
            *TOCRemoveAll = nullptr, *TOCaddAll = nullptr, *TOCaddFiles = nullptr,
            *TOCMoveUp = nullptr, *TOCMoveDown = nullptr, *TOCMoveIn = nullptr,
            *TOCMoveOut = nullptr;
};
