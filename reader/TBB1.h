#pragma once
// The reader's main window: toolbar, side pane (table of contents, search),
// and the web view that shows the eBook's pages, served from memory or from
// a temporary folder.
#include "container/block_index.h"
#include "reader/core/reader_settings.h"
#include "container/errors.h"
#include "treeview/toc_stream.h"
#include "treeview/toc_tree.h"

#include <QMainWindow>
#include <QStringList>
#include <array>
#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>

class QFrame;
class QSplitter;
class QWebEngineView;

namespace ebook::reader {

class DownloadSaver;
class FolderMode;
class ReaderFeatures;
class ReaderPage;
class ReaderProfile;
class ReaderToolbar;
class TTreeViewEx;
class TocPane;

class TBB1 : public QMainWindow {
    Q_OBJECT
  public:
    // Runs FormCreate. `image` is the eBook's file image and must outlive the
    // window; `arguments` are the program's (the first one after the program
    // name may name the start page).
    TBB1(const BlockIndex &image, const QStringList &arguments, QWidget *parent = nullptr);
    // FormDestroy: stops the view, removes the temporary folder.
    ~TBB1() override;

    // A signal (logout, kill) ends the program: from now on no window shows
    // a start or close message, none stores a last page, start-up does not
    // wait for the first page, and a folder-mode extraction stops. Safe to
    // call from a signal handler.
    static void EndBySignal() { endingBySignal_ = true; }
    static bool endingBySignal() { return endingBySignal_; }

    // Shows the window in the start state of the settings.
    void ShowAsDescribed();

    const ReaderSettings &settings() const { return settings_; }
    const WindowDescription &description() const { return description_; }
    // Prefix of every page address: the pseudo-site in memory mode, the
    // temporary folder's file URL in folder mode.
    const QString &baseAddress() const;
    QString startAddress() const { return startAddress_; }
    bool folderMode() const { return folderMode_; }
    // The temporary folder in folder mode ("/"-separated, ending in "/").
    QString tempFolder() const;
    // Things that could not be used (damaged blocks, bad pictures, ...).
    const QStringList &problems() const { return problems_; }
    // Caption of the reader's message boxes; empty for a blank title.
    QString applicationTitle() const;

    // True once the first page has finished loading.
    bool firstPageLoaded() const { return firstPage_; }
    QWebEngineView *browser() const { return webbrowser1_; }
    ReaderPage *page() const;
    TTreeViewEx *tocTree() const;
    const BlockIndex &image() const { return image_; }
    // Search pane content, find bar, command links, key guard, about box.
    ReaderFeatures *features() const { return features_; }
    QWidget *searchPanel() const;
    QWidget *tocPanel() const;
    QWidget *sidePane() const;

    // Opens base address + page name.
    void NavigateToPage(const QString &pageName);

    // Replaces the shell opener used by the logo and command links (tests).
    void SetOpener(std::function<void(const std::string &)> opener) { opener_ = std::move(opener); }
    const std::function<void(const std::string &)> &opener() const { return opener_; }
    // Replaces the save dialog of downloads (tests): given the suggested file
    // path, answers where to save, or an empty text to drop the download.
    void SetSaveAsker(std::function<QString(const QString &)> asker);

  public slots:
    void SpeedButton1Click();  // Back
    void SpeedButton2Click();  // Forward
    void SpeedButton3Click();  // Reload
    void SpeedButton4Click();  // Home
    void SpeedButton5Click();  // Stop
    void SpeedButton6Click();  // Search pane
    void SpeedButton7Click();  // Print preview
    void SpeedButton8Click();  // About box
    void SpeedButton9Click();  // Exit
    void SpeedButton12Click(); // TOC pane
    void SpeedButton10Click(); // closes the side pane (both "X" buttons)
    void Image1Click();        // logo
    void listaNext();
    void listaBack();
    void TOCtreeChange();

  signals:
    // The About button was pressed; the about box listens.
    void aboutRequested();
    // A page (or frame document) finished loading.
    void documentComplete(const QUrl &url, bool ok);

  protected:
    void showEvent(QShowEvent *event) override;   // FormShow
    void closeEvent(QCloseEvent *event) override; // FormClose

  private:
    void FormCreate(const QStringList &arguments);
    void BuildWindow();
    void BuildToolbar(QWidget *central);
    void ApplySettings();
    void ApplyIcon();
    void ApplyWindowDescription();
    // Makes the pane's entries from the contents read at start, once, and
    // tells what was damaged.
    void EnsureToc();
    // A problem found once the window may be showing.
    void TellProblem(const QString &text);
    // A file that folder mode could not write.
    void TellExtractionProblem(const QString &text);
    static QString CannotInflateBlock(const char *name, ErrorKind why);
    void extract_olista();
    void CreatePage();
    void ConnectView();
    void CreateFeatures();
    void LoadStartPage();
    void ChooseStartAddress(const QStringList &arguments);
    void webbrowser1DocumentComplete(bool ok);
    void ShowSidePane(QWidget *pane);
    Bytes BlockOrProblem(const char *name);
    void AddProblem(const QString &text);
    void ShowMessage(const std::string &text);
    // The problem box, shown once a run.
    void ShowProblems(const QString &text);
    // Marks the contents entry of the page shown, without opening it again.
    void MarkTocPage(const QUrl &url);
    // Reads the stored last page (empty when there is none).
    QString ReadBookmark();
    // Stores the page shown now as the last page.
    void StoreBookmark();

    static inline std::atomic<bool> endingBySignal_{false};
    const BlockIndex &image_;
    ReaderSettings settings_;
    WindowDescription description_;
    QString startAddress_;
    QString bookmarkAddress_;
    bool folderMode_ = false;
    // The book ends before its end block, or its blocks do not join up.
    bool bookDamaged_ = false;
    bool backAllowed_ = false;
    bool forwardAllowed_ = false;
    bool firstPage_ = false;
    // The contents being read, until the pane's entries are made.
    struct TocReading {
        std::optional<TocTree> tree;
        std::optional<ErrorKind> blockDamage;
        std::optional<TocStreamErrorKind> streamDamage;
    };
    std::future<TocReading> tocReading_;
    bool problemsShown_ = false;
    QStringList problems_;
    std::string tocTarget_; // the page an entry of the contents is opening, folded
    std::function<void(const std::string &)> opener_;

    ReaderProfile *profile_ = nullptr;
    DownloadSaver *downloads_ = nullptr;
    std::unique_ptr<FolderMode> folder_; // folder mode only
    QWebEngineView *webbrowser1_ = nullptr;
    ReaderToolbar *Panel1_ = nullptr;
    QSplitter *Splitter1_ = nullptr;
    QFrame *Panel2_ = nullptr;
    QFrame *SearchPanel_ = nullptr;
    TocPane *TocPanel_ = nullptr;
    ReaderFeatures *features_ = nullptr;
};

} // namespace ebook::reader
