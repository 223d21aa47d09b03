// The project record and the controls: binding both ways, reset, open, save.
#include "TForm1.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>

#include "Colours.h"
#include "FileListItemModel.h"
#include "PageKit.h"
#include "TForm2.h"
#include "TMostRecentFiles.h"
#include "TocEditorItemModel.h"
#include "compiler/core/build_pipeline.h"
#include "compiler/core/output_name.h"
#include "compiler/core/project.h"
#include "compiler/core/project_defaults.h"
#include "compiler/core/project_file.h"
#include "container/colour_text.h"

using ebook::compiler::ProjectRecord;
using pagekit::paintSwatch;

namespace {
QString qs(const std::string &text) {
    return QString::fromStdString(text);
}

QPixmap loadPicture(const std::string &file) {
    return file.empty() ? QPixmap() : QPixmap(qs(file));
}
} // namespace

void TForm1::controlsToRecord() {
    ProjectRecord &record = m_project->record;
    for (std::string_view name : ProjectRecord::FlagNames()) {
        auto *control =
            findChild<QAbstractButton *>(QString::fromLatin1(name.data(), int(name.size())));
        if (control)
            record.SetFlag(name, control->isChecked());
    }
    for (std::string_view name : ProjectRecord::TextNames()) {
        std::string *field = record.Text(name);
        const QString objectName = QString::fromLatin1(name.data(), int(name.size()));
        if (auto *line = findChild<QLineEdit *>(objectName))
            *field = line->text().toStdString();
        else if (auto *memo = findChild<QPlainTextEdit *>(objectName))
            // Memos hold their lines joined by CR LF.
            *field = memo->toPlainText()
                         .replace(QLatin1Char('\n'), QStringLiteral("\r\n"))
                         .toStdString();
        else if (auto *label = findChild<QLabel *>(objectName))
            *field = label->text().toStdString();
    }
    for (std::string_view name : ProjectRecord::IntegerNames())
        if (auto *spin = findChild<QSpinBox *>(QString::fromLatin1(name.data(), int(name.size()))))
            *record.Integer(name) = spin->value();
    for (int n = 1; n <= 10; ++n)
        record.ButtonImage(n) = buttonPicturePath[static_cast<std::size_t>(n - 1)].toStdString();
    record.tb_backcolor.colour = tbBackColour;
    record.tb_backcolor.fontColour = tbTextColour;
    record.projectPath = m_projectPath.toStdString();
}

// Shows the record in the controls. `pictures` names the picture files to show
// (as Open_qvoFile reports them); without it every picture is the built-in one.
void TForm1::recordToControls(const ebook::compiler::OpenOutcome *pictures) {
    const ProjectRecord &record = m_project->record;
    QList<QWidget *> quiet;
    for (QWidget *w : findChildren<QWidget *>()) {
        if (!w->signalsBlocked()) {
            w->blockSignals(true);
            quiet << w;
        }
    }
    // A project file may leave a whole radio group unchecked.
    const auto groups = findChildren<QButtonGroup *>();
    for (QButtonGroup *g : groups)
        g->setExclusive(false);
    for (std::string_view name : ProjectRecord::FlagNames()) {
        auto *control =
            findChild<QAbstractButton *>(QString::fromLatin1(name.data(), int(name.size())));
        if (control)
            control->setChecked(record.Flag(name).value_or(false));
    }
    for (QButtonGroup *g : groups)
        g->setExclusive(true);
    for (std::string_view name : ProjectRecord::TextNames()) {
        const std::string *field = record.Text(name);
        const QString objectName = QString::fromLatin1(name.data(), int(name.size()));
        if (auto *line = findChild<QLineEdit *>(objectName))
            line->setText(qs(*field));
        else if (auto *memo = findChild<QPlainTextEdit *>(objectName))
            memo->setPlainText(qs(*field).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        else if (auto *label = findChild<QLabel *>(objectName))
            label->setText(qs(*field));
    }
    for (std::string_view name : ProjectRecord::IntegerNames())
        if (auto *spin = findChild<QSpinBox *>(QString::fromLatin1(name.data(), int(name.size()))))
            spin->setValue(*record.Integer(name));
    tbBackColour = record.tb_backcolor.colour;
    tbTextColour = record.tb_backcolor.fontColour;
    UpDown3->setValue(vsplashTime->text().left(9).toInt());
    UpDown4->setValue(autoplay_interval->text().left(9).toInt());
    for (QWidget *w : quiet)
        w->blockSignals(false);

    // States the handlers would have set.
    vOnStart->setEnabled(vShowStart->isChecked());
    vOnClose->setEnabled(vShowClose->isChecked());
    for (QWidget *w : {static_cast<QWidget *>(Win_w2), static_cast<QWidget *>(Win_h2),
                       static_cast<QWidget *>(Win_w2Label), static_cast<QWidget *>(Win_h2Label)})
        w->setEnabled(WSize4->isChecked());
    BIcon1->setEnabled(BIcon3->isChecked());
    BIcon2->setEnabled(BIcon3->isChecked());
    paintSwatch(ShapeBack, toQColor(tbBackColour));
    paintSwatch(ShapeText, toQColor(tbTextColour));
    default_logo->setVisible(!Cus_logo->isChecked());
    logo_filename->setEnabled(Cus_logo->isChecked());
    Custom_Logo->setVisible(Cus_logo->isChecked());
    Custom_Logo->setScaledContents(logo_stretch->isChecked());
    Logo_hide->setVisible(No_logo->isChecked());

    for (int i = 0; i < 10; ++i) {
        buttonPicturePath[static_cast<std::size_t>(i)] = qs(record.ButtonImage(i + 1));
        const QPixmap custom =
            pictures ? loadPicture(pictures->buttonPictures[static_cast<std::size_t>(i)])
                     : QPixmap();
        pictureButton[static_cast<std::size_t>(i)]->setIcon(
            QIcon(custom.isNull() ? m_defaultPictures[i] : custom));
    }
    m_customLogo = pictures ? loadPicture(pictures->customLogo) : QPixmap();
    Custom_Logo->setPixmap(m_customLogo);
    const QPixmap splash = pictures ? loadPicture(pictures->splashPicture) : QPixmap();
    vSplashIMG->setPixmap(splash);
    splashPreviewButton->setEnabled(pictures && pictures->splashPreviewEnabled);
    const QPixmap icon = pictures ? loadPicture(pictures->iconPicture) : QPixmap();
    IconImage->setPixmap(icon.isNull() ? OriginalIcon : icon);

    savedirLabel->setText(qs(ebook::compiler::SaveDirLabel(record.vSave_dir)));
    Vcompile_fileChange();
    VST->setEnabled(m_project->files.enabled());
    nFileLabel->clear();
    nFilePath->clear();
}

// The file list as the core now holds it, with its expansion (the TOC
// editor restores its own on every reset).
void TForm1::showTrees() {
    showSortColumn(-1);
    for (ebook::compiler::TreeNode *n : m_project->files.tree().AllNodes())
        if (n->expanded)
            VST->expand(vstModel->indexOf(n));
}

// After a reset or an open: the compile page idle, the project commands live,
// the preview hidden and every page on its first sub-page.
void TForm1::enterProjectState() {
    Outname->clear();
    OutSize->clear();
    runeBook->hide();
    ProgressBar1->setValue(0);
    cStatus->setText(QString::fromUtf8(ebook::compiler::kStatusIdle));
    m_projectPresent = true;
    for (QToolButton *b : {MI1, MI2, MI4})
        b->show();
    CompileProject->setEnabled(true);
    Vcompile_fileChange();
    if (m_preview)
        m_preview->hide();
    for (QTabWidget *pages : {Tab1Pages, Tab2Pages, Tab4Pages})
        pages->setCurrentIndex(0);
}

namespace {
// Both trees look empty to their views while the core replaces them.
class FrozenTrees {
  public:
    FrozenTrees(FileListItemModel *files, TocEditorItemModel *toc) : m_files(files), m_toc(toc) {
        m_files->beginChange();
        m_toc->beginChange();
    }
    ~FrozenTrees() {
        m_files->endChange();
        m_toc->endChange();
    }
    FrozenTrees(const FrozenTrees &) = delete;
    FrozenTrees &operator=(const FrozenTrees &) = delete;

  private:
    FileListItemModel *m_files;
    TocEditorItemModel *m_toc;
};
} // namespace

void TForm1::resetProject() {
    {
        FrozenTrees frozen(vstModel, vst2Model);
        ebook::compiler::ApplyDefaults(*m_project);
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
        FrozenTrees frozen(vstModel, vst2Model);
        try {
            outcome = ebook::compiler::Open_qvoFile(*m_project, path.toStdString(),
                                                    &MostRecentFiles1->list());
        } catch (const std::exception &error) {
            failure = QString::fromUtf8(error.what());
            failed = true;
        }
    }
    if (failed)
        m_dialogs->message(this, path + QStringLiteral("\n") + failure, Dialogs::Icon::Error,
                           Dialogs::Buttons::Ok);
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
    if (outcome.refused)
        m_dialogs->message(this, qs(outcome.message), Dialogs::Icon::Error, Dialogs::Buttons::Ok);
    refreshCaption();
    updatePreview();
    // A refused file stops the open before the information page is shown.
    if (!outcome.refused)
        showPage(Tab1);
}

bool TForm1::save2qvo() {
    controlsToRecord();
    try {
        ebook::compiler::save2qvo(*m_project);
    } catch (const std::exception &error) {
        m_dialogs->message(this, QString::fromUtf8(error.what()), Dialogs::Icon::Error,
                           Dialogs::Buttons::Ok);
        return false;
    }
    return true;
}
