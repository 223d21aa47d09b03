#pragma once
// The Windows reader's main window: toolbar, side pane (table of contents,
// search) and the system browser control showing the eBook's pages, served
// from memory or from a temporary folder.
#include "container/block_index.h"
#include "reader/core/command_link.h"
#include "platform/folder_claim.h"
#include "platform/thread_group.h"
#include "reader/core/page_search.h"
#include "reader/core/reader_settings.h"
#include "reader/core/search_index.h"
#include "reader/win/BrowserHost.h"
#include "reader/win/TeProtocol.h"
#include "reader/win/toolbar_picture.h"
#include "treeview/toc_tree.h"

#include <windows.h>
#include <commctrl.h>

#include <array>
#include <deque>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ebook::reader {

class TBB1 {
  public:
    // `image` must outlive the window; `argument` is the first command-line
    // argument, if any (a page to open).
    TBB1(const BlockIndex &image, std::optional<std::string> argument);
    ~TBB1();
    TBB1(const TBB1 &) = delete;
    TBB1 &operator=(const TBB1 &) = delete;

    // Runs FormCreate; false when the window cannot be made.
    bool Create(HINSTANCE instance);
    void ShowAsDescribed();
    HWND window() const { return BB1_; }
    // The client area the layout fills: the window's own, or while it is
    // minimised the one it gets back when restored.
    RECT ClientArea() const;
    // Lets the browser and the panes see key messages first.
    bool PreTranslate(MSG &message);
    // Test switch: searches all pages for `query` as a click would and
    // writes what the status said while it ran and after, how many timer
    // ticks the window handled meanwhile, and the results.
    bool DescribeSearch(const std::wstring &query, const std::wstring &outFile);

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
    void SpeedButton10Click(); // closes the side pane
    void Image1Click();        // logo

  private:
    // The search thread has news: results, or its end.
    static constexpr UINT kSearchNews = WM_APP + 40;
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM w, LPARAM l);
    LRESULT Handle(UINT message, WPARAM w, LPARAM l);
    // The child that had the focus when the window was left gets it back.
    void RememberFocus();
    void RestoreFocus();
    void FormCreate();
    void FormClose();
    void FormDestroy();
    void StoreLastPage();
    void BuildWindow();
    void set_toolbar(int width, int height);
    void DrawToolbarItem(const DRAWITEMSTRUCT &item);
    void BuildPanes();
    void extract_olista();
    void SetUpMode();
    // Folder mode: the eBook's files into a fresh folder of our own; what
    // cannot be written is reported, never fatal.
    void ExtractToTempFolder();
    // The page to open first: an argument, the bookmark or the home page.
    std::string FirstAddress() const;
    void WaitForFirstPage();
    void Layout();
    void FormShow();
    void ShowSidePane(HWND pane);
    // Runs `action` after the browser event under way has returned, once the
    // window shows, one action at a time.
    void Defer(std::function<void()> action);
    void RunDeferred();
    void RunCommand(const CommandLink &link);
    void webbrowser1NewWindow3(const std::wstring &address);
    void NavigateToPage(const std::string &pageName);
    bool webbrowser1BeforeNavigate2(const std::wstring &address,
                                    const std::function<FrameNavigation()> &whoAsked);
    void webbrowser1DocumentComplete();
    void OnCommand(int id, int code);
    LRESULT OnNotify(const NMHDR &header);
    void listaNext();
    void listaBack();
    void SearchAllPages();
    void ShowSearchNews();
    void StopSearch();
    void StartReadingWordIndex();
    void StopReadingWordIndex();
    const SearchIndex *WordIndex();
    void ShowMessage(const std::string &text) const;
    std::wstring Caption() const;

    const BlockIndex &image_;
    std::optional<std::string> argument_;
    ReaderSettings settings_;
    WindowDescription description_;
    std::string baseAddress_;
    std::string tempFolder_;      // folder mode: the pages' folder, "/"-separated
    platform::Path tempRoot_;     // folder mode: around it, removed at close
    platform::FolderClaim claim_; // holds tempRoot_ while the reader runs
    bool backAllowed_ = false;
    bool forwardAllowed_ = false;
    bool firstPage_ = false;
    bool folderMode_ = false;
    // The reader's own view of its window: what Layout places.
    bool toolbarShown_ = true;
    HWND sidePane_ = nullptr;  // TocPanel_, SearchPanel_ or none
    HWND lastFocus_ = nullptr; // where the focus was when the window was left
    bool shown_ = false;
    bool closing_ = false;
    bool runningDeferred_ = false;
    std::deque<std::function<void()>> deferred_;

    HINSTANCE instance_ = nullptr;
    HWND BB1_ = nullptr;
    HWND Panel1_ = nullptr;
    std::array<HWND, kButtonCount> buttons_{};
    HWND Image1_ = nullptr;
    HWND Panel2_ = nullptr;
    HWND TocPanel_ = nullptr;
    HWND SearchPanel_ = nullptr;
    HWND TOCtree_ = nullptr;
    HWND SearchTree_ = nullptr;
    HWND Edit1_ = nullptr;
    HWND browserArea_ = nullptr;
    HFONT font_ = nullptr;
    HBRUSH panelBrush_ = nullptr;
    COLORREF panelColour_ = GetSysColor(COLOR_BTNFACE);
    COLORREF captionColour_ = GetSysColor(COLOR_BTNTEXT);
    std::array<ToolbarPicture, kButtonCount> pictures_;
    ToolbarPicture logo_;
    int logoWidth_ = 48;
    std::vector<HBITMAP> bitmaps_;
    BrowserHost browser_;
    bool browserReady_ = false;
    std::unique_ptr<ProtocolRegistration> protocol_;

    TocTree toc_;
    std::vector<std::string> tocPages_; // by tree item order (depth first)
    std::vector<HTREEITEM> tocItems_;   // the same order
    std::vector<SearchHit> hits_;
    HWND Label3_ = nullptr;
    bool searching_ = false;
    std::atomic<bool> searchCancel_{false};
    // What the search thread found and has not been shown yet.
    struct Found {
        platform::Mutex lock;
        std::vector<SearchHit> hits;
        std::string error;
        bool done = false;
    } found_;
    std::unique_ptr<platform::ThreadGroup> searchThread_;
    PageTextCache searchCache_{64u << 20};
    // The eBook's word index, read in the background from the window's
    // showing on (else by the first search, on its thread); the searches
    // read it once that reading is done.
    std::unique_ptr<platform::ThreadGroup> indexThread_;
    std::atomic<bool> indexStop_{false};
    std::optional<SearchIndex> wordIndex_;
    bool wordIndexRead_ = false;
};

} // namespace ebook::reader
