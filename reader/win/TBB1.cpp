#include "reader/win/TBB1.h"

#include "container/colour_text.h"
#include "container/ebook_layout.h"
#include "platform/file_system.h"
#include "platform/folder_claim.h"
#include "platform/own_program.h"
#include "platform/folder_operation.h"
#include "platform/shell_open.h"
#include "platform/system_folders.h"
#include "platform/wide_text.h"
#include "reader/core/book_pages.h"
#include "reader/core/command_link.h"
#include "reader/core/frame_request.h"
#include "reader/core/last_page.h"
#include "reader/core/start_address.h"
#include "reader/core/toolbar_layout.h"
#include "reader/win/TBB2.h"
#include "reader/win/bitmap.h"
#include "reader/win/control_ids.h"
#include "reader/win/resource_ids.h"

#include <commctrl.h>
#include <wininet.h>

#include <algorithm>

namespace ebook::reader {

namespace {

constexpr wchar_t kWindowClass[] = L"TBB1";
constexpr wchar_t kPanelClass[] = L"QuirvoPanel";
constexpr int kSidePaneWidth = 240;
// Posted to the main window: run the deferred actions.
constexpr UINT kRunDeferred = WM_APP + 1;
constexpr const char *kDesignCaptions[kButtonCount] = {
    "后退", "下一步", "重新加载", "主页", "停止", "搜索", "打印", "关于", "退出", "目录"};

using platform::Narrow;
using platform::Widen;

// A plain child window that paints its background and passes commands and
// notifications of its controls to the main window.
// The toolbar panel paints with the brush kept in its user data, when it
// has one, and shows the hand over the logo only.
LRESULT CALLBACK PanelProc(HWND window, UINT message, WPARAM w, LPARAM l) {
    switch (message) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_DRAWITEM:
        return SendMessageW(GetAncestor(window, GA_ROOT), message, w, l);
    case WM_ERASEBKGND:
        if (auto brush = reinterpret_cast<HBRUSH>(GetWindowLongPtrW(window, GWLP_USERDATA))) {
            RECT area{};
            GetClientRect(window, &area);
            FillRect(reinterpret_cast<HDC>(w), &area, brush);
            return 1;
        }
        return DefWindowProcW(window, message, w, l);
    case WM_SETCURSOR:
        if (GetDlgCtrlID(reinterpret_cast<HWND>(w)) == kImage1) {
            SetCursor(LoadCursorW(nullptr, IDC_HAND));
            return TRUE;
        }
        return DefWindowProcW(window, message, w, l);
    default:
        return DefWindowProcW(window, message, w, l);
    }
}

DWORD StyleOf(const WindowDescription &d, DWORD &extended) {
    extended = 0;
    DWORD style = WS_CLIPCHILDREN;
    switch (d.border) {
    case BorderStyle::None:
        return style | WS_POPUP;
    case BorderStyle::ToolWindow:
        extended = WS_EX_TOOLWINDOW;
        return style | WS_CAPTION | WS_SYSMENU;
    case BorderStyle::SizeableToolWindow:
        extended = WS_EX_TOOLWINDOW;
        return style | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
    case BorderStyle::Single:
    case BorderStyle::Sizeable:
        style |= WS_CAPTION | (d.border == BorderStyle::Sizeable ? WS_THICKFRAME : WS_BORDER);
        if (d.systemMenu)
            style |= WS_SYSMENU;
        if (d.minimizeBox)
            style |= WS_MINIMIZEBOX;
        if (d.maximizeBox)
            style |= WS_MAXIMIZEBOX;
        return style;
    }
    return style | WS_OVERLAPPEDWINDOW;
}

// CLR_INVALID for a text that names no colour. System colours ("clBtnFace")
// are this system's own.
COLORREF ColourRefOf(const std::string &text) {
    try {
        const ColourValue value = TextToColour(text);
        if (value < 0 && (value & 0xFF) <= COLOR_MENUBAR)
            return GetSysColor(value & 0xFF);
        const std::uint32_t rgb = ColourToRgb(value);
        return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
    } catch (const std::exception &) {
        return CLR_INVALID;
    }
}

} // namespace

TBB1::TBB1(const BlockIndex &image, std::optional<std::string> argument)
    : image_(image), argument_(std::move(argument)) {}

TBB1::~TBB1() {
    StopReadingWordIndex();
    for (HBITMAP bitmap : bitmaps_)
        DeleteObject(bitmap);
    if (panelBrush_)
        DeleteObject(panelBrush_);
    if (font_)
        DeleteObject(font_);
}

std::wstring TBB1::Caption() const {
    return Widen(description_.applicationTitle);
}

void TBB1::ShowMessage(const std::string &text) const {
    MessageBoxW(BB1_, Widen(text).c_str(), Caption().c_str(), MB_OK);
}

bool TBB1::Create(HINSTANCE instance) {
    instance_ = instance;
    WNDCLASSEXW type{};
    type.cbSize = sizeof type;
    type.lpfnWndProc = WindowProc;
    type.hInstance = instance;
    type.hIcon = LoadIconW(instance, L"MAINICON");
    type.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    type.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    type.lpszClassName = kWindowClass;
    RegisterClassExW(&type);
    type.lpfnWndProc = PanelProc;
    type.hIcon = nullptr;
    type.lpszClassName = kPanelClass;
    RegisterClassExW(&type);

    Bytes settingsText;
    try {
        settingsText = image_.Get(blocks::Settings);
    } catch (const std::exception &) {
        // A damaged settings block reads as none: the defaults apply.
    }
    settings_ = ParseReaderSettings(settingsText);
    description_ = DescribeWindow(settings_);
    DWORD extended = 0;
    const DWORD style = StyleOf(description_, extended);
    BB1_ = CreateWindowExW(extended, kWindowClass, Widen(description_.caption).c_str(), style,
                           CW_USEDEFAULT, CW_USEDEFAULT, description_.width, description_.height,
                           nullptr, nullptr, instance, this);
    if (!BB1_)
        return false;
    FormCreate();
    return true;
}

void TBB1::FormCreate() {
    backAllowed_ = forwardAllowed_ = firstPage_ = false;
    font_ = CreateFontW(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                        OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH,
                        L"SimSun");
    BuildWindow();
    if (!settings_.data.empty()) {
        set_toolbar(settings_.buttonWidth, settings_.buttonHeight);
        if (!settings_.startMessage.empty())
            ShowMessage(settings_.startMessage); // before the window shows
        if (settings_.useToc)
            extract_olista();
        if (settings_.useTocAuto)
            ShowSidePane(TocPanel_);
    }
    // The pages must not open in offline mode.
    INTERNET_CONNECTED_INFO online{INTERNET_STATE_CONNECTED, 0};
    InternetSetOptionW(nullptr, INTERNET_OPTION_CONNECTED_STATE, &online, sizeof online);
    SetUpMode();
}

void TBB1::BuildWindow() {
    const auto child = [&](const wchar_t *type, const wchar_t *text, DWORD style, HWND parent,
                           int id) {
        HWND control = CreateWindowExW(0, type, text, WS_CHILD | style, 0, 0, 10, 10, parent,
                                       reinterpret_cast<HMENU>(INT_PTR(id)), instance_, nullptr);
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
        return control;
    };
    Panel1_ = child(kPanelClass, L"", WS_VISIBLE | WS_CLIPCHILDREN, BB1_, kPanel1);
    for (int i = 0; i < kButtonCount; ++i) {
        const std::string caption =
            settings_.captions[std::size_t(i)].empty() && settings_.data.empty()
                ? kDesignCaptions[i]
                : settings_.captions[std::size_t(i)];
        buttons_[std::size_t(i)] =
            child(L"BUTTON", Widen(caption).c_str(), BS_OWNERDRAW, Panel1_, kFirstButton + i);
        TrackToolbarButtonHover(buttons_[std::size_t(i)]);
        pictures_[std::size_t(i)] =
            ToolbarPicture::FromResource(instance_, IDR_BUTTON_PICTURE_1 + i);
    }
    Image1_ = child(L"STATIC", L"", WS_VISIBLE | SS_OWNERDRAW | SS_NOTIFY, Panel1_, kImage1);
    logo_ = ToolbarPicture::FromResource(instance_, IDR_LOGO);
    browserArea_ = child(kPanelClass, L"", WS_VISIBLE | WS_CLIPCHILDREN, BB1_, kBrowserArea);
    BuildPanes();

    BrowserHost::Events events;
    events.beforeNavigate = [this](const std::wstring &a,
                                   const std::function<FrameNavigation()> &whoAsked) {
        return webbrowser1BeforeNavigate2(a, whoAsked);
    };
    events.documentComplete = [this] { webbrowser1DocumentComplete(); };
    events.newWindow = [this](const std::wstring &address) { webbrowser1NewWindow3(address); };
    events.commandStateChange = [this](long command, bool enabled) {
        if (settings_.tocNavigation())
            return; // Back and Forward follow the table of contents
        if (command == CSC_NAVIGATEFORWARD)
            forwardAllowed_ = enabled;
        else if (command == CSC_NAVIGATEBACK)
            backAllowed_ = enabled;
    };
    // No Ctrl shortcut reaches the control (new window, print without asking, ...).
    events.translateAccelerator = [](const MSG &) { return GetKeyState(VK_CONTROL) < 0; };
    browserReady_ = browser_.Create(browserArea_, std::move(events), Caption());
    if (!browserReady_)
        child(L"STATIC", L"This system has no web browser control: pages cannot be shown.",
              WS_VISIBLE | SS_CENTER, browserArea_, kNoBrowser);
}

void TBB1::set_toolbar(int width, int height) {
    if (settings_.toolbarHidden()) {
        toolbarShown_ = false;
        ShowWindow(Panel1_, SW_HIDE);
        EnableWindow(Panel1_, FALSE);
        return;
    }
    if (ColourRefOf(settings_.bgColor) != CLR_INVALID)
        panelColour_ = ColourRefOf(settings_.bgColor);
    if (ColourRefOf(settings_.txColor) != CLR_INVALID)
        captionColour_ = ColourRefOf(settings_.txColor);
    panelBrush_ = CreateSolidBrush(panelColour_);
    SetWindowLongPtrW(Panel1_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(panelBrush_));
    for (const ButtonPlace &place : LayoutToolbar(settings_.data, width)) {
        HWND button = buttons_[std::size_t(place.button - 1)];
        MoveWindow(button, place.x, 1, width, height, FALSE);
        ShowWindow(button, SW_SHOW);
    }
    const char logo = settings_.logoMode();
    if (logo == '1') {
        // A missing or broken logo leaves none, and no room for it.
        HBITMAP picture = BitmapFromBmpBytes(
            image_.Find(blocks::Logo).empty() ? BytesView() : BytesView(image_.Get(blocks::Logo)));
        logo_ = ToolbarPicture::FromBitmap(picture);
        logoWidth_ = logo_.width();
        if (picture)
            bitmaps_.push_back(picture);
    } else if (logo == '2') {
        ShowWindow(Image1_, SW_HIDE);
    }
    for (int i = 0; i < kButtonCount; ++i) {
        Bytes bytes;
        try {
            bytes = image_.Get(blocks::ButtonPicture(i + 1));
        } catch (const std::exception &) {
        }
        if (HBITMAP picture = BitmapFromBmpBytes(bytes)) {
            bitmaps_.push_back(picture);
            pictures_[std::size_t(i)] = ToolbarPicture::FromBitmap(picture);
        }
    }
}

void TBB1::DrawToolbarItem(const DRAWITEMSTRUCT &item) {
    if (item.CtlID == kImage1) {
        HBRUSH brush = CreateSolidBrush(panelColour_);
        FillRect(item.hDC, &item.rcItem, brush);
        DeleteObject(brush);
        if (settings_.logoMode() == '1' && settings_.logoStretch())
            logo_.Draw(item.hDC, item.rcItem, panelColour_);
        else
            logo_.DrawCentred(item.hDC, item.rcItem, panelColour_);
        return;
    }
    const int button = int(item.CtlID) - kFirstButton;
    if (button < 0 || button >= kButtonCount)
        return;
    DrawToolbarButton(item, pictures_[std::size_t(button)],
                      {panelColour_, captionColour_, font_, ToolbarButtonIsHot(item.hwndItem)});
}

void TBB1::SetUpMode() {
    // The folders that killed or crashed readers left behind go first.
    std::string reason;
    const platform::Path temp = platform::TempFilesFolder(reason);
    if (!temp.empty())
        platform::SweepAbandonedFolders(temp, "TMP");
    folderMode_ = settings_.folderMode();
    if (folderMode_) {
        ExtractToTempFolder();
        // A file address, so that "#", "%" and "?" in the folder's name
        // stay part of the path.
        if (!tempFolder_.empty())
            baseAddress_ = FileAddressOfFolder(tempFolder_);
    } else {
        protocol_ = std::make_unique<ProtocolRegistration>(image_);
        baseAddress_ = Narrow(kSitePrefix);
    }
    const std::string start = FirstAddress();
    if (start.empty() || !browserReady_)
        return;
    browser_.Navigate(Widen(start));
    if (folderMode_)
        WaitForFirstPage();
}

void TBB1::ExtractToTempFolder() {
    const std::string cannotWrite = "无法写出电子书的文件：";
    try {
        // A claimed folder of our own around the extraction: even a failed
        // extraction leaves nothing behind after close, and a later reader
        // removes it if this one never gets to.
        tempRoot_ = MakeFreshTempFolder();
        claim_.Claim(tempRoot_);
        // A block that cannot be written costs that page only; the message
        // names the first few.
        ExtractionReport report;
        tempFolder_ = ExtractFileBlocks(image_, tempRoot_, report);
        std::string problems;
        constexpr std::size_t kListed = 20;
        for (std::size_t i = 0; i < std::min(report.skipped.size(), kListed); ++i)
            problems += cannotWrite + report.skipped[i] + "\n";
        if (report.skipped.size() > kListed)
            problems += "……\n";
        if (report.diskFull)
            problems += cannotWrite + "磁盘已满，上面那个文件之后的文件都缺失\n";
        if (!problems.empty())
            ShowMessage(problems);
    } catch (const std::exception &e) {
        ShowMessage(cannotWrite + e.what());
    }
}

std::string TBB1::FirstAddress() const {
    StartInputs in;
    in.baseAddress = baseAddress_;
    in.home = settings_.home;
    in.bookmarkOn = settings_.bookmark;
    in.bookmarkAddress = LastPage(settings_.title, settings_.enumber).Read(settings_.bookmark);
    in.folderMode = folderMode_;
    in.tempFolder = tempFolder_;
    in.argument = argument_;
    in.hasData = !settings_.data.empty();
    return StartAddress(in);
}

// The first page loads before the window shows; a page that never finishes
// does not hold the reader up for long.
void TBB1::WaitForFirstPage() {
    const DWORD until = GetTickCount() + 15000;
    VARIANT_BOOL busy = VARIANT_TRUE;
    while (GetTickCount() < until && SUCCEEDED(browser_.browser()->get_Busy(&busy)) && busy) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        Sleep(10);
    }
}

void TBB1::ShowAsDescribed() {
    if (description_.centred) {
        RECT area{};
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
        SetWindowPos(BB1_, nullptr, area.left + (area.right - area.left - description_.width) / 2,
                     area.top + (area.bottom - area.top - description_.height) / 2, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER);
    }
    ShowWindow(BB1_, description_.state == StartState::Maximized   ? SW_SHOWMAXIMIZED
                     : description_.state == StartState::Minimized ? SW_SHOWMINIMIZED
                                                                   : SW_SHOW);
    // A window without border gets its only WM_SIZE while it is made, before
    // its children exist; a shown window is laid out whatever it got.
    Layout();
    UpdateWindow(BB1_);
    FormShow();
}

void TBB1::FormShow() {
    shown_ = true;
    StartReadingWordIndex();
    browser_.Focus();
    // What pages asked for while the window was not there yet.
    if (!deferred_.empty())
        PostMessageW(BB1_, kRunDeferred, 0, 0);
}

RECT TBB1::ClientArea() const {
    RECT client{};
    if (!IsIconic(BB1_)) {
        GetClientRect(BB1_, &client);
        return client;
    }
    WINDOWPLACEMENT place{};
    place.length = sizeof place;
    GetWindowPlacement(BB1_, &place);
    RECT frame{};
    AdjustWindowRectEx(&frame, DWORD(GetWindowLongPtrW(BB1_, GWL_STYLE)), FALSE,
                       DWORD(GetWindowLongPtrW(BB1_, GWL_EXSTYLE)));
    const RECT &normal = place.rcNormalPosition;
    client.right = std::max(0L, (normal.right - normal.left) - (frame.right - frame.left));
    client.bottom = std::max(0L, (normal.bottom - normal.top) - (frame.bottom - frame.top));
    return client;
}

void TBB1::Layout() {
    const RECT client = ClientArea();
    int top = 0;
    int bottom = client.bottom;
    if (toolbarShown_) {
        const int height = ToolbarPanelHeight(settings_.buttonHeight);
        const bool atBottom = settings_.toolbarAtBottom();
        MoveWindow(Panel1_, 0, atBottom ? bottom - height : 0, client.right, height, TRUE);
        (atBottom ? bottom : top) += atBottom ? -height : height;
        MoveWindow(Image1_, client.right - logoWidth_, 0, logoWidth_, height, TRUE);
    }
    int left = 0;
    if (sidePane_) {
        MoveWindow(Panel2_, 0, top, kSidePaneWidth, bottom - top, TRUE);
        left = kSidePaneWidth + 5;            // the splitter's gap
        SendMessageW(Panel2_, WM_SIZE, 0, 0); // also when its size stayed
    }
    const int width = std::max(0, int(client.right) - left);
    const int height = std::max(0, bottom - top);
    MoveWindow(browserArea_, left, top, width, height, TRUE);
    RECT area{0, 0, width, height};
    browser_.Resize(area);
    if (HWND note = GetDlgItem(browserArea_, kNoBrowser))
        MoveWindow(note, 0, area.bottom / 2 - 10, area.right, 20, TRUE);
}

void TBB1::NavigateToPage(const std::string &pageName) {
    browser_.Navigate(Widen(baseAddress_ + pageName));
}

bool TBB1::webbrowser1BeforeNavigate2(const std::wstring &address,
                                      const std::function<FrameNavigation()> &whoAsked) {
    const std::optional<CommandLink> link = ParseCommandAddress(Narrow(address));
    if (!link)
        return false;
    // Only the reader and the eBook's own pages drive the reader; a command
    // that anything else may have asked for is just not followed.
    const std::string base = WindowsAddressKey(baseAddress_);
    if (!MayRunCommand(RequestOfFrameNavigation(whoAsked(), base), base))
        return true;
    // A box or a close inside the control's event would run the control's
    // other events, or destroy it, while this one is still on the stack.
    Defer([this, command = *link] { RunCommand(command); });
    return true;
}

void TBB1::webbrowser1NewWindow3(const std::wstring &address) {
    const std::string wanted = Narrow(address);
    switch (PlaceOfNewWindow(WindowsAddressKey(wanted), WindowsAddressKey(baseAddress_))) {
    case NewWindowPlace::Reader:
        Defer([this, address] { browser_.Navigate(address); });
        break;
    case NewWindowPlace::WebBrowser:
        Defer([wanted] { platform::ShellOpen(wanted); });
        break;
    case NewWindowPlace::Nowhere:
        break;
    }
}

void TBB1::Defer(std::function<void()> action) {
    deferred_.push_back(std::move(action));
    PostMessageW(BB1_, kRunDeferred, 0, 0);
}

void TBB1::RunDeferred() {
    // A box of an earlier action runs a message loop: the next action waits
    // for it instead of nesting inside it.
    if (!shown_ || closing_ || runningDeferred_ || deferred_.empty())
        return;
    runningDeferred_ = true;
    const std::function<void()> action = std::move(deferred_.front());
    deferred_.pop_front();
    action();
    runningDeferred_ = false;
    if (!deferred_.empty() && !closing_)
        PostMessageW(BB1_, kRunDeferred, 0, 0);
}

void TBB1::RunCommand(const CommandLink &link) {
    switch (link.command) {
    case LinkCommand::Show:
        ShowMessage(link.argument);
        break;
    case LinkCommand::Open: {
        const std::string folder = platform::OwnProgramFolder().u8string();
        const std::string drive = folder.substr(0, 2);
        const std::string windows = std::string(1, platform::WindowsDriveLetter()) + ":";
        platform::ShellOpen(ReplacePlaceholders(link.argument, drive, windows));
        break;
    }
    case LinkCommand::Exit:
        PostMessageW(BB1_, WM_CLOSE, 0, 0);
        break;
    case LinkCommand::Find:
        SpeedButton6Click();
        break;
    case LinkCommand::Toc:
        SpeedButton12Click();
        break;
    case LinkCommand::Print:
        SpeedButton7Click();
        break;
    case LinkCommand::Unknown:
        break;
    }
}

void TBB1::webbrowser1DocumentComplete() {
    browser_.Focus();
    if (sidePane_ == SearchPanel_)
        SetFocus(SearchTree_);
    if (firstPage_ && sidePane_ == TocPanel_)
        SetFocus(TOCtree_);
    firstPage_ = true;
}

void TBB1::SpeedButton1Click() {
    if (settings_.tocNavigation())
        listaBack();
    else if (backAllowed_ && browser_.browser())
        browser_.browser()->GoBack();
}

void TBB1::SpeedButton2Click() {
    if (settings_.tocNavigation())
        listaNext();
    else if (forwardAllowed_ && browser_.browser())
        browser_.browser()->GoForward();
}

void TBB1::SpeedButton3Click() {
    if (browser_.browser())
        browser_.browser()->Refresh();
}

void TBB1::SpeedButton4Click() {
    NavigateToPage(settings_.home);
}

void TBB1::SpeedButton5Click() {
    if (browser_.browser())
        browser_.browser()->Stop();
    browser_.ForgetPendingNavigations();
}

void TBB1::SpeedButton7Click() {
    browser_.ExecCommand(OLECMDID_PRINTPREVIEW);
}

void TBB1::SpeedButton8Click() {
    // Captioned as the About button is, closed by the search pane's close text.
    wchar_t caption[256] = {};
    GetWindowTextW(buttons_[7], caption, 255);
    TBB2::ShowModal(BB1_, Narrow(caption), settings_.searchTexts[4],
                    {settings_.title, settings_.enumber, settings_.author, settings_.web,
                     settings_.email, settings_.about});
}

void TBB1::SpeedButton9Click() {
    PostMessageW(BB1_, WM_CLOSE, 0, 0);
}

void TBB1::Image1Click() {
    if (!settings_.logoURL.empty())
        platform::ShellOpen(settings_.logoURL);
}

bool TBB1::PreTranslate(MSG &message) {
    // The browser area itself too: it has the focus until the page takes it.
    if (message.message >= WM_KEYFIRST && message.message <= WM_KEYLAST &&
        (message.hwnd == browserArea_ || IsChild(browserArea_, message.hwnd)))
        return browser_.PreTranslate(message);
    if (message.message == WM_KEYDOWN && message.wParam == VK_RETURN && message.hwnd == Edit1_) {
        SearchAllPages();
        return true;
    }
    return false;
}

void TBB1::FormClose() {
    closing_ = true;
    StoreLastPage();
    if (!settings_.closeMessage.empty())
        ShowMessage(settings_.closeMessage);
}

void TBB1::FormDestroy() {
    StopReadingWordIndex();
    browser_.Destroy();
    protocol_.reset();
    if (!tempRoot_.empty()) {
        claim_.Release();
        platform::DeleteFolder(tempRoot_);
        tempRoot_ = {};
    }
}

void TBB1::StoreLastPage() {
    if (settings_.bookmark)
        LastPage(settings_.title, settings_.enumber).Store(Narrow(browser_.LocationURL()));
}

LRESULT CALLBACK TBB1::WindowProc(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (message == WM_NCCREATE) {
        auto *self = static_cast<TBB1 *>(reinterpret_cast<CREATESTRUCTW *>(l)->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        self->BB1_ = window;
    }
    auto *self = reinterpret_cast<TBB1 *>(GetWindowLongPtrW(window, GWLP_USERDATA));
    return self ? self->Handle(message, w, l) : DefWindowProcW(window, message, w, l);
}

void TBB1::RememberFocus() {
    const HWND focus = GetFocus();
    lastFocus_ = focus && IsChild(BB1_, focus) ? focus : nullptr;
}

// Coming back to the window: the focus goes where it was, else to the page,
// never to the main window itself (it takes no keys).
void TBB1::RestoreFocus() {
    if (lastFocus_ && IsWindow(lastFocus_) && IsChild(BB1_, lastFocus_) &&
        IsWindowVisible(lastFocus_))
        SetFocus(lastFocus_);
    else
        browser_.Focus();
}

LRESULT TBB1::Handle(UINT message, WPARAM w, LPARAM l) {
    switch (message) {
    case WM_SIZE:
        Layout();
        return 0;
    case kRunDeferred:
        RunDeferred();
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(w) == WA_INACTIVE)
            RememberFocus();
        return DefWindowProcW(BB1_, message, w, l);
    case WM_SETFOCUS:
        RestoreFocus();
        return 0;
    case WM_COMMAND:
        OnCommand(LOWORD(w), HIWORD(w));
        return 0;
    case WM_NOTIFY:
        return OnNotify(*reinterpret_cast<const NMHDR *>(l));
    case WM_DRAWITEM:
        DrawToolbarItem(*reinterpret_cast<const DRAWITEMSTRUCT *>(l));
        return TRUE;
    case kSearchNews:
        ShowSearchNews();
        return 0;
    case WM_SETCURSOR:
        if (searching_ && LOWORD(l) == HTCLIENT) {
            SetCursor(LoadCursorW(nullptr, IDC_APPSTARTING));
            return TRUE;
        }
        return DefWindowProcW(BB1_, message, w, l);
    case WM_ERASEBKGND:
        return 1;
    case WM_QUERYENDSESSION:
        return TRUE;
    case WM_ENDSESSION:
        // The system ends the program without closing its window: no close
        // message, but the last page is kept and the folder removed.
        if (w) {
            StoreLastPage();
            FormDestroy();
        }
        return 0;
    case WM_CLOSE:
        FormClose();
        DestroyWindow(BB1_);
        return 0;
    case WM_DESTROY:
        FormDestroy();
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(BB1_, message, w, l);
    }
}

} // namespace ebook::reader
