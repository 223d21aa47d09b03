// The side pane of the Windows reader: table of contents and search.
#include "reader/win/TBB1.h"

#include "container/ebook_layout.h"
#include "platform/file_system.h"
#include "platform/wide_text.h"
#include "reader/core/toc_navigation.h"
#include "reader/win/control_ids.h"
#include "treeview/toc_stream.h"

#include <commctrl.h>

#include <algorithm>

namespace ebook::reader {

namespace {

using platform::Widen;

// Height of each stacked control in a pane and of the status strip; stacked controls step down by
// kRow + 4, so they sit at y = 4, 30, 56 and so on.
constexpr int kRow = 22;

// Appends an item at the end of `parent`'s children and returns its handle. The tree view copies
// the caption during the send, so the temporary `caption` may die afterwards. `data` is an index
// into tocPages_ or hits_, which OnNotify reads back from the item.
HTREEITEM AddItem(HWND tree, HTREEITEM parent, const std::string &text, LPARAM data) {
    const std::wstring caption = Widen(text);
    TVINSERTSTRUCTW insert{};
    insert.hParent = parent;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_PARAM;
    insert.item.pszText = const_cast<wchar_t *>(caption.c_str());
    insert.item.lParam = data;
    return reinterpret_cast<HTREEITEM>(
        SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
}

// Lays out a pane's controls from top to bottom; the last one fills the rest.
// The side pane itself holds the TOC and the search pane, one over the
// other: each fills it.
LRESULT CALLBACK PaneProc(HWND pane, UINT message, WPARAM w, LPARAM l) {
    switch (message) {
    case WM_SIZE: {
        RECT area{};
        GetClientRect(pane, &area);
        // Panel2_ holds TocPanel_ and SearchPanel_ on top of each other, each sized to all of it.
        // ShowSidePane decides which one is visible.
        if (GetDlgCtrlID(pane) == kPanel2) {
            for (HWND child = GetWindow(pane, GW_CHILD); child;
                 child = GetWindow(child, GW_HWNDNEXT))
                MoveWindow(child, 0, 0, area.right, area.bottom, TRUE);
            return 0;
        }
        // In the order they were made (each control carries its number).
        std::vector<HWND> children;
        for (HWND child = GetWindow(pane, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
            children.push_back(child);
        std::sort(children.begin(), children.end(), [](HWND a, HWND b) {
            return GetWindowLongPtrW(a, GWLP_USERDATA) < GetWindowLongPtrW(b, GWLP_USERDATA);
        });
        // The first stacked control (the pane's title, at y == 4) is made 24 narrower. That leaves
        // room for the close button pinned at right - 24.
        int y = 4;
        int bottom = area.bottom;
        HWND last = nullptr;
        for (HWND child : children) {
            const int id = GetDlgCtrlID(child);
            if (id == kTocClose || id == kSearchClose) {
                MoveWindow(child, area.right - 24, 4, 20, 20, TRUE);
                continue;
            }
            // Only the search pane has the status strip. It takes the bottom kRow pixels, and the
            // stretched last control stops above it.
            if (id == kLabel3) { // the status strip
                bottom -= kRow;
                MoveWindow(child, 4, bottom, area.right - 8, kRow, TRUE);
                continue;
            }
            // In a 200-wide search pane, the title gets width 168 at y 4. The next controls get
            // width 192 at y 30, 56, 82, 108, 134 and 160, and the search tree starts at y 186.
            MoveWindow(child, 4, y, area.right - 8 - (y == 4 ? 24 : 0), kRow, TRUE);
            y += kRow + 4;
            last = child;
        }
        // The last stacked control (a tree) is stretched from its top to 4 above `bottom`. In a
        // 400-high search pane, `bottom` is 378, so a search tree at y 186 gets height 188; in the
        // TOC pane, a tree at y 30 gets 366.
        if (last) {
            RECT box{};
            GetWindowRect(last, &box);
            MapWindowPoints(nullptr, pane, reinterpret_cast<POINT *>(&box), 2);
            MoveWindow(last, 4, box.top, area.right - 8, bottom - box.top - 4, TRUE);
        }
        return 0;
    }
    case WM_COMMAND:
    case WM_NOTIFY:
        // Child controls notify their parent, which is this pane. The message is forwarded to the
        // top-level window, so that TBB1's handler can pass it to OnCommand or OnNotify, even from
        // the panes nested inside Panel2_.
        return SendMessageW(GetAncestor(pane, GA_ROOT), message, w, l);
    default:
        return DefWindowProcW(pane, message, w, l);
    }
}

} // namespace

// Builds the side pane after BB1_ and font_ exist. Panel2_ is made without WS_VISIBLE, and both
// inner panes are hidden, so nothing shows until ShowSidePane.
void TBB1::BuildPanes() {
    WNDCLASSEXW type{};
    type.cbSize = sizeof type;
    type.lpfnWndProc = PaneProc;
    type.hInstance = instance_;
    type.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    type.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    type.lpszClassName = L"QuirvoPane";
    RegisterClassExW(&type);
    // Shared by every `make` call; it numbers the controls in creation order for PaneProc's sort.
    LONG_PTR made = 0;
    const auto make = [&](const wchar_t *kind, const std::string &text, DWORD style, HWND parent,
                          int id, DWORD extended = 0) {
        HWND control = CreateWindowExW(extended, kind, Widen(text).c_str(),
                                       WS_CHILD | WS_VISIBLE | style, 0, 0, 10, 10, parent,
                                       reinterpret_cast<HMENU>(INT_PTR(id)), instance_, nullptr);
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
        SetWindowLongPtrW(control, GWLP_USERDATA, ++made);
        return control;
    };
    Panel2_ = CreateWindowExW(0, L"QuirvoPane", L"", WS_CHILD | WS_CLIPCHILDREN, 0, 0, 10, 10, BB1_,
                              reinterpret_cast<HMENU>(INT_PTR(kPanel2)), instance_, nullptr);
    // The inner panes also go through `make`, so they get the same font and a creation number, and
    // PaneProc sizes both of them to fill Panel2_.
    TocPanel_ = make(L"QuirvoPane", "", WS_CLIPCHILDREN, Panel2_, kTocPanel);
    SearchPanel_ = make(L"QuirvoPane", "", WS_CLIPCHILDREN, Panel2_, kSearchPanel);
    ShowWindow(TocPanel_, SW_HIDE);
    ShowWindow(SearchPanel_, SW_HIDE);
    const DWORD treeStyle =
        TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS | WS_TABSTOP;

    // Captions with id 0 are laid out only by their place in the creation order; the id is never
    // looked up.
    make(L"STATIC", "目录", SS_LEFT, TocPanel_, 0);
    make(L"BUTTON", "X", BS_PUSHBUTTON | BS_FLAT, TocPanel_, kTocClose);
    TOCtree_ = make(WC_TREEVIEWW, "", treeStyle, TocPanel_, kTOCtree, WS_EX_CLIENTEDGE);

    // Indexes 0 to 3 of searchTexts are read below. When captions[5] is empty, the search button
    // falls back to the built-in label.
    const auto &texts = settings_.searchTexts;
    make(L"STATIC", "搜索", SS_LEFT, SearchPanel_, 0);
    make(L"BUTTON", "X", BS_PUSHBUTTON | BS_FLAT, SearchPanel_, kSearchClose);
    make(L"STATIC", texts[0], SS_LEFT, SearchPanel_, 0);
    make(L"BUTTON", texts[1], BS_PUSHBUTTON | WS_TABSTOP, SearchPanel_, kButton2);
    make(L"STATIC", texts[2], SS_LEFT, SearchPanel_, 0);
    Edit1_ = make(L"EDIT", "", ES_AUTOHSCROLL | WS_TABSTOP, SearchPanel_, kEdit1, WS_EX_CLIENTEDGE);
    make(L"BUTTON", settings_.captions[5].empty() ? "搜索" : settings_.captions[5],
         BS_PUSHBUTTON | WS_TABSTOP, SearchPanel_, kButton1);
    make(L"STATIC", texts[3], SS_LEFT, SearchPanel_, 0);
    SearchTree_ = make(WC_TREEVIEWW, "", treeStyle, SearchPanel_, kSearchTree, WS_EX_CLIENTEDGE);
    Label3_ = make(L"STATIC", "", SS_LEFT | SS_CENTERIMAGE, SearchPanel_, kLabel3);
}

// Rebuilds the TOC tree from the eBook's TOC block. The tree and both vectors are cleared first,
// so that index i in tocPages_, tocItems_ and the item's lParam always name the same node.
void TBB1::extract_olista() {
    try {
        toc_ = LoadTocStream(image_.Get(blocks::Toc));
    } catch (const std::exception &) {
        toc_ = {}; // a damaged table of contents shows empty
    }
    tocPages_.clear();
    tocItems_.clear();
    SendMessageW(TOCtree_, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
    // Depth first, parents before children: the order Back and Forward use.
    const std::vector<const TocNode *> order = TocOrder(toc_);
    std::vector<std::pair<const TocNode *, HTREEITEM>> placed;
    // Finds the tree item of the already-placed node that lists `node` as a child. The
    // parents-first order guarantees the parent is placed before the child. Top-level nodes fall
    // through to TVI_ROOT.
    const auto parentOf = [&](const TocNode *node) -> HTREEITEM {
        for (const auto &[candidate, item] : placed)
            for (const TocNode &child : candidate->children)
                if (&child == node)
                    return item;
        return TVI_ROOT;
    };
    for (const TocNode *node : order) {
        // A node without data gets an empty page, and OnNotify then ignores its selection.
        const TocNodeData data = node->data ? TocNodeData::Unpack(*node->data) : TocNodeData{};
        const HTREEITEM item =
            AddItem(TOCtree_, parentOf(node), node->text, LPARAM(tocPages_.size()));
        placed.emplace_back(node, item);
        tocPages_.push_back(data.page);
        tocItems_.push_back(item);
    }
}

// Records the pane for Layout, then hides the other pane and shows the container. Layout has to
// run after these steps, because Panel2_'s visibility changes how the client area is split.
void TBB1::ShowSidePane(HWND pane) {
    sidePane_ = pane;
    ShowWindow(pane == TocPanel_ ? SearchPanel_ : TocPanel_, SW_HIDE);
    ShowWindow(pane, SW_SHOW);
    ShowWindow(Panel2_, SW_SHOW);
    Layout();
}

void TBB1::SpeedButton6Click() {
    ShowSidePane(SearchPanel_);
    SetFocus(Edit1_);
}

void TBB1::SpeedButton12Click() {
    ShowSidePane(TocPanel_);
}

// Only the container is hidden. The inner pane keeps its state until ShowSidePane picks one again.
void TBB1::SpeedButton10Click() {
    sidePane_ = nullptr;
    ShowWindow(Panel2_, SW_HIDE);
    Layout();
}

namespace {
// Returns nullopt when nothing is selected or the selection is not among `items`, for example when
// the tree is empty.
std::optional<std::size_t> SelectedIndex(HWND tree, const std::vector<HTREEITEM> &items) {
    const auto selected =
        reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i] == selected)
            return i;
    return std::nullopt;
}
} // namespace

void TBB1::listaNext() {
    // Selecting the item raises TVN_SELCHANGED, and OnNotify turns that into navigation. A nullopt
    // from TocNext sends a null item, which clears the selection and goes nowhere.
    const auto next = TocNext(tocItems_.size(), SelectedIndex(TOCtree_, tocItems_));
    SendMessageW(TOCtree_, TVM_SELECTITEM, TVGN_CARET,
                 next ? reinterpret_cast<LPARAM>(tocItems_[*next]) : 0);
}

void TBB1::listaBack() {
    const auto back = TocBack(tocItems_.size(), SelectedIndex(TOCtree_, tocItems_));
    SendMessageW(TOCtree_, TVM_SELECTITEM, TVGN_CARET,
                 back ? reinterpret_cast<LPARAM>(tocItems_[*back]) : 0);
}

// The search runs on a thread of its own, so the window answers meanwhile;
// its results come back as messages, in order, and show as they come.
void TBB1::SearchAllPages() {
    // Only one search runs at a time; the search button is also disabled until it ends.
    if (searching_)
        return;
    wchar_t text[256] = {};
    GetWindowTextW(Edit1_, text, 255);
    const SearchQuery query(platform::Narrow(text));
    // An empty query leaves the previous results and the status untouched.
    if (query.empty())
        return;
    SendMessageW(SearchTree_, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
    hits_.clear();
    {
        std::lock_guard<platform::Mutex> hold(found_.lock);
        found_.hits.clear();
        found_.error.clear();
        found_.done = false;
    }
    searching_ = true;
    searchCancel_ = false;
    EnableWindow(GetDlgItem(SearchPanel_, kButton1), FALSE);
    SetWindowTextW(Label3_, Widen("正在搜索...").c_str());
    SetCursor(LoadCursorW(nullptr, IDC_APPSTARTING));
    // Any earlier thread was already joined and released by StopSearch when its search ended.
    searchThread_ = std::make_unique<platform::ThreadGroup>();
    const HWND window = BB1_;
    // Each hit is appended under the lock and announced with a posted message. Several messages
    // may find one batch, because ShowSearchNews takes everything waiting. A last message follows
    // once `done` is set.
    const bool started = searchThread_->Start([this, query, window] {
        SearchOptions options;
        // This may block: WordIndex waits for the background reading, or reads the index on this
        // thread.
        options.wordIndex = WordIndex();
        options.cache = &searchCache_;
        options.cancel = &searchCancel_;
        options.onHit = [&](const SearchHit &hit) {
            std::lock_guard<platform::Mutex> hold(found_.lock);
            found_.hits.push_back(hit);
            PostMessageW(window, kSearchNews, 0, 0);
        };
        const SearchOutcome outcome = ParallelSearch(image_, query, options);
        std::lock_guard<platform::Mutex> hold(found_.lock);
        found_.error = outcome.error;
        found_.done = true;
        PostMessageW(window, kSearchNews, 0, 0);
    });
    // When no thread starts, the search ends at once: ShowSearchNews sees `done` and `searching_`,
    // restores the button and reports zero pages.
    if (!started) {
        found_.done = true;
        ShowSearchNews();
    }
}

// Takes the waiting hits under the lock and adds them to the tree outside it. The item's lParam is
// the hit's index in hits_.
void TBB1::ShowSearchNews() {
    std::vector<SearchHit> arrived;
    bool done = false;
    std::string error;
    {
        std::lock_guard<platform::Mutex> hold(found_.lock);
        arrived.swap(found_.hits);
        done = found_.done;
        error = found_.error;
    }
    for (SearchHit &hit : arrived) {
        AddItem(SearchTree_, TVI_ROOT, hit.caption, LPARAM(hits_.size()));
        hits_.push_back(std::move(hit));
    }
    // Messages that come after the search was finished, or after it was stopped, only add any
    // leftover hits.
    if (!done || !searching_)
        return;
    // The thread has set `done` and is returning, so the join in StopSearch is short.
    StopSearch();
    EnableWindow(GetDlgItem(SearchPanel_, kButton1), TRUE);
    SetWindowTextW(Label3_, Widen(std::to_string(hits_.size()) + " 页面找到").c_str());
    POINT at{};
    GetCursorPos(&at);
    SetCursorPos(at.x, at.y); // the busy cursor goes
    if (!error.empty())
        ShowMessage(error);
}

// Drives the same path as a real click. BM_CLICK reaches SearchPanel_, PaneProc forwards it to the
// window, and OnCommand calls SearchAllPages. The status therefore already shows the busy text
// when "during" is read.
bool TBB1::DescribeSearch(const std::wstring &query, const std::wstring &outFile) {
    const auto textOf = [](HWND control) {
        wchar_t text[256] = {};
        GetWindowTextW(control, text, 255);
        return platform::Narrow(text);
    };
    SpeedButton6Click();
    SetWindowTextW(Edit1_, query.c_str());
    SendMessageW(GetDlgItem(SearchPanel_, kButton1), BM_CLICK, 0, 0);
    std::string report = "during\t" + textOf(Label3_) + "\n";
    // A thread timer (null window) posts WM_TIMER every 10 ms. Counting these proves messages were
    // pumped during the search, and it ensures a message arrives to recheck the deadline.
    const UINT_PTR timer = SetTimer(nullptr, 0, 10, nullptr);
    const ULONGLONG deadline = GetTickCount64() + 60000;
    int ticks = 0;
    MSG message;
    // The loop stops when ShowSearchNews clears `searching_`, after 60 seconds, or on WM_QUIT or a
    // GetMessage error.
    while (searching_ && GetTickCount64() < deadline && GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (message.message == WM_TIMER && !message.hwnd)
            ++ticks;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    KillTimer(nullptr, timer);
    report += "ticks\t" + std::to_string(ticks) + "\nafter\t" + textOf(Label3_) + "\n";
    for (const SearchHit &hit : hits_)
        report += "hit\t" + hit.caption + "\n";
    std::string reason;
    // True only when the report file was written; the failure reason is dropped.
    return platform::ReplaceFileContents(platform::Path(outFile), report, reason) ==
           platform::FileStatus::Ok;
}

// The index is read while the reader shows its first page, so the first
// search need not wait for it; closing stops the reading within a piece.
void TBB1::StartReadingWordIndex() {
    // No reading is started when one already runs, or when a search has begun, because that search
    // reads the index itself through WordIndex.
    if (indexThread_ || searchThread_) // a search reads it already
        return;
    indexThread_ = std::make_unique<platform::ThreadGroup>();
    if (!indexThread_->Start([this] { wordIndex_ = SearchIndex::OfBook(image_, &indexStop_); }))
        indexThread_.reset(); // the first search reads it
}

// The stop flag must be set before StopSearch. Otherwise a search thread joined there could sit in
// WordIndex waiting for a full index reading.
void TBB1::StopReadingWordIndex() {
    indexStop_ = true;
    StopSearch(); // a search may be waiting for the index
    indexThread_.reset();
}

// On the search thread, which alone touches the index once it is read.
const SearchIndex *TBB1::WordIndex() {
    // The branch is chosen by whether a background reading thread exists; its result lands in
    // wordIndex_ once JoinAll returns.
    if (indexThread_) {
        indexThread_->JoinAll();
    } else if (!wordIndexRead_) {
        // A reading done on the search thread uses the search's cancel flag, so stopping the
        // search also stops the reading.
        wordIndex_ = SearchIndex::OfBook(image_, &searchCancel_);
        wordIndexRead_ = !searchCancel_; // a stopped reading is read again
    }
    // Returns null only while wordIndex_ has never been set.
    return wordIndex_ ? &*wordIndex_ : nullptr;
}

// Sets the cancel flag first, so that the thread ends soon. Only after the join is `searching_`
// cleared, which ends DescribeSearch's loop.
void TBB1::StopSearch() {
    searchCancel_ = true;
    searchThread_.reset(); // waits for the thread
    searching_ = false;
}

void TBB1::OnCommand(int id, int code) {
    // BN_CLICKED and STN_CLICKED are both 0 in the Windows headers, so any control's notification
    // code 0 counts as a click.
    if (code != BN_CLICKED && code != STN_CLICKED)
        return;
    switch (id) {
    case kFirstButton + 0:
        SpeedButton1Click();
        break;
    case kFirstButton + 1:
        SpeedButton2Click();
        break;
    case kFirstButton + 2:
        SpeedButton3Click();
        break;
    case kFirstButton + 3:
        SpeedButton4Click();
        break;
    case kFirstButton + 4:
        SpeedButton5Click();
        break;
    case kFirstButton + 5:
        SpeedButton6Click();
        break;
    case kFirstButton + 6:
        SpeedButton7Click();
        break;
    case kFirstButton + 7:
        SpeedButton8Click();
        break;
    case kFirstButton + 8:
        SpeedButton9Click();
        break;
    // The tenth toolbar button opens the TOC pane. SpeedButton10Click is reached only through the
    // panes' close buttons.
    case kFirstButton + 9:
        SpeedButton12Click();
        break;
    case kImage1:
        Image1Click();
        break;
    case kTocClose:
    case kSearchClose:
        SpeedButton10Click();
        break;
    case kButton1:
        SearchAllPages();
        break;
    case kButton2:
        // The Find command is handed to the browser control's own find.
        browser_.ExecCommand(OLECMDID_FIND);
        break;
    default:
        break;
    }
}

LRESULT TBB1::OnNotify(const NMHDR &header) {
    // Only selection changes matter. The ANSI and wide codes are both accepted, and itemNew's
    // hItem and lParam are read the same way in either form.
    if (header.code != TVN_SELCHANGEDW && header.code != TVN_SELCHANGEDA)
        return 0;
    const auto &change = reinterpret_cast<const NMTREEVIEWW &>(header);
    // A cleared selection, such as one from listaNext at the end, navigates nowhere.
    if (!change.itemNew.hItem)
        return 0;
    const auto index = std::size_t(change.itemNew.lParam);
    // The lParam index is checked against the vector of the tree that sent it; TOC entries with no
    // page do nothing.
    if (header.idFrom == kTOCtree && index < tocPages_.size() && !tocPages_[index].empty())
        NavigateToPage(tocPages_[index]);
    else if (header.idFrom == kSearchTree && index < hits_.size())
        NavigateToPage(hits_[index].pageName);
    return 0;
}

} // namespace ebook::reader
