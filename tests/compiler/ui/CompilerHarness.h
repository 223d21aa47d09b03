#pragma once
// The compiler window and its companion windows in a program folder of their
// own, every question answered by ScriptedDialogs; controls found by object
// name.
#include <QAbstractItemModelTester>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <memory>

#include "CompilePage.h"
#include "FileListItemModel.h"
#include "FilesPage.h"
#include "ScriptedDialogs.h"
#include "TForm1.h"
#include "TForm2.h"
#include "THelpWindow.h"
#include "TMostRecentFiles.h"
#include "TcompilerSplashForm.h"
#include "TocEditorItemModel.h"
#include "TocPage.h"
#include "ui-shared/TBB2.h"

template <class T> inline T *child(QObject *parent, const char *name) {
    T *found = parent->findChild<T *>(QString::fromLatin1(name));
    if (!found)
        qWarning("no child %s", name);
    return found;
}

inline const QString ProjectCaption = QStringLiteral("Quirvo 电子书编译器 - V3.0");

// The object name of the main window's shown page, or of the shown sub-page
// of the tab row `tabs`.
inline QString shownPage(QWidget *window) {
    return child<QStackedWidget>(window, "PageC1")->currentWidget()->objectName();
}
inline QString shownPage(QWidget *window, const char *tabs) {
    return child<QTabWidget>(window, tabs)->currentWidget()->objectName();
}
inline void showSubPage(QWidget *window, const char *tabs, const char *page) {
    child<QTabWidget>(window, tabs)->setCurrentWidget(child<QWidget>(window, page));
}

inline void writeFile(const QString &path, const QByteArray &bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A small site: two pages at the top, two pictures in a sub-folder.
inline QString makeSite(const QTemporaryDir &dir) {
    const QString site = dir.filePath(QStringLiteral("site"));
    writeFile(site + QStringLiteral("/index.htm"),
              "<html><head><title> Start </title></head><body>hi</body></html>");
    writeFile(site + QStringLiteral("/about.htm"),
              "<html><head><TITLE>About</TITLE></head></html>");
    writeFile(site + QStringLiteral("/img/small.png"), QByteArray(9 * 1024, 'a'));
    writeFile(site + QStringLiteral("/img/large.png"), QByteArray(10 * 1024, 'b'));
    return site;
}

// The compiler and its windows in a program folder of their own.
struct Harness {
    QTemporaryDir program;
    ScriptedDialogs dialogs;
    TForm2 preview;
    TcompilerSplashForm splash;
    THelpWindow help;
    std::unique_ptr<TForm1> form;
    std::unique_ptr<ebook::TBB2> about;
    // The files page and its list, found by object name.
    FilesPage *files = nullptr;
    QTreeView *VST = nullptr;
    FileListItemModel *vstModel = nullptr;
    // The TOC editor page and its tree.
    TocPage *toc = nullptr;
    QTreeView *VST2 = nullptr;
    TocEditorItemModel *vst2Model = nullptr;

    explicit Harness(const QString &folder = QString()) {
        form = std::make_unique<TForm1>(&dialogs, folder.isEmpty() ? program.path() : folder);
        about = std::make_unique<ebook::TBB2>(form.get());
        form->attachWindows(&preview, &splash, about.get(), &help);
        files = form->findChild<FilesPage *>();
        VST = child<QTreeView>(form.get(), "VST");
        vstModel = qobject_cast<FileListItemModel *>(VST->model());
        toc = form->findChild<TocPage *>();
        VST2 = child<QTreeView>(form.get(), "VST2");
        vst2Model = qobject_cast<TocEditorItemModel *>(VST2->model());
        new QAbstractItemModelTester(
            vstModel, QAbstractItemModelTester::FailureReportingMode::QtTest, form.get());
        new QAbstractItemModelTester(
            vst2Model, QAbstractItemModelTester::FailureReportingMode::QtTest, form.get());
    }
    ~Harness() {
        about.reset();
        form.reset();
    }

    void scan(const QString &site) {
        dialogs.files << site;
        files->open_dirClick();
    }
    // A new project on the small site, scanned.
    QString newProjectOnSite(const QTemporaryDir &dir) {
        const QString site = makeSite(dir);
        form->NewProjectExecute();
        scan(site);
        return site;
    }
    // Ready to build: a stand-in reader program, a new project on `site` with
    // index.htm as its home page, the Windows target when `windows`, the eBook
    // going to `dir`/out/book, and the compile page shown.
    CompilePage &readyToBuild(const QTemporaryDir &dir, const QString &site, bool windows = false) {
        CompilePage &compile = *form->findChild<CompilePage *>();
        writeFile(program.filePath(QStringLiteral("reader.bin")), "READER-PROGRAM");
        compile.setReaderProgram(program.filePath(QStringLiteral("reader.bin")));
        form->NewProjectExecute();
        scan(site);
        VST->selectionModel()->select(file(QStringLiteral("index.htm")),
                                      QItemSelectionModel::ClearAndSelect |
                                          QItemSelectionModel::Rows);
        files->SetHomepageExecute();
        if (windows)
            child<QRadioButton>(form.get(), "Target_windows")->click();
        const QString out = dir.filePath(QStringLiteral("out"));
        QDir().mkpath(out);
        dialogs.files << out + QStringLiteral("/book");
        compile.SaveOutputFileClick();
        form->MI4Click();
        return compile;
    }
    QModelIndex file(const QString &name) const {
        const auto hits = vstModel->match(vstModel->index(0, 0), Qt::DisplayRole, name, 1,
                                          Qt::MatchExactly | Qt::MatchRecursive);
        return hits.isEmpty() ? QModelIndex() : hits.first();
    }
    QStringList childNames(const QModelIndex &parent) const {
        QStringList names;
        for (int r = 0; r < vstModel->rowCount(parent); ++r)
            names << vstModel->index(r, 0, parent).data().toString();
        return names;
    }
    TMostRecentFiles *recent() const { return form->findChild<TMostRecentFiles *>(); }
    QStringList menuTexts() const {
        QStringList texts;
        for (QAction *a : child<QMenu>(form.get(), "File1")->actions())
            texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return texts;
    }
};
