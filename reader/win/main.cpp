// The Windows reader: an eBook is this program with the book's blocks
// appended. Start-up: own image, splash, main window, message loop.
//
//   ebook.exe [PAGE]                       opens PAGE instead of the home page
//   ebook.exe --fetch OUTFILE ADDRESS...   (tests) fetches addresses through
//                                          the registered page handler
//   ebook.exe --describe-window OUTFILE [PAGE]
//                                          (tests) opens the window (at PAGE),
//                                          writes its child windows, closes
//   ebook.exe --describe-about OUTFILE     (tests) opens the about box, writes
//                                          its controls and texts, and closes
//   ebook.exe --describe-search QUERY OUTFILE  (tests) searches all pages,
//                                          writes the status and results, closes
#include "container/block_buffer.h"
#include "platform/own_program.h"
#include "platform/wide_text.h"
#include "reader/win/TBB1.h"
#include "reader/win/TSplashScreen.h"
#include "reader/win/document_mode.h"
#include "reader/win/page_fetch.h"
#include "reader/win/window_description.h"

#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

// An exception that nothing catches ends the program as abort() does. The
// library's own handler would first write the exception's name to the
// console, which a window program does not have, and would bring the
// demangler and printf into the program for it (about 70 KB).
namespace __gnu_cxx {
void __verbose_terminate_handler() {
    std::abort();
}
} // namespace __gnu_cxx

namespace {

using namespace ebook;

// Lets the layout settle within the messages already queued.
void Settle() {
    MSG pending;
    for (int round = 0; round < 20; ++round) {
        while (PeekMessageW(&pending, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&pending);
            DispatchMessageW(&pending);
        }
        Sleep(25);
    }
}

// --describe-about: the box is described from inside its own modal loop, a
// moment after it showed (long enough for a screenshot), then closed.
HWND describedOwner = nullptr;
std::wstring aboutListing;
bool aboutDescribed = false;

void CALLBACK DescribeAboutBox(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    HWND box = GetLastActivePopup(describedOwner);
    if (box && box != describedOwner) {
        RECT client{};
        GetClientRect(box, &client);
        aboutDescribed = reader::DescribeWindow(box, client, aboutListing, true);
        SendMessageW(box, WM_COMMAND, IDOK, 0);
    }
}

std::vector<std::wstring> Arguments() {
    int count = 0;
    wchar_t **list = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::wstring> arguments(list, list + (list ? count : 0));
    LocalFree(list);
    return arguments;
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    BlockBuffer &buffer = TheBlockBuffer();
    try {
        buffer.ReadOwnImage();
    } catch (const std::exception &e) {
        MessageBoxW(nullptr, platform::Widen(e.what()).c_str(), L"eBook", MB_OK | MB_ICONERROR);
        return 1;
    }
    const BlockIndex image(buffer.view());
    const std::vector<std::wstring> arguments = Arguments();
    // Relative OPEN# targets and the logo's address start in the eBook's own
    // folder, wherever it was started from.
    SetCurrentDirectoryW(platform::OwnProgramFolder().c_str());

    if (arguments.size() >= 3 && arguments[1] == L"--fetch") {
        OleInitialize(nullptr);
        int failures = 0;
        {
            reader::ProtocolRegistration handler(image);
            failures = handler.registered()
                           ? reader::FetchPages({arguments.begin() + 3, arguments.end()},
                                                platform::Path(arguments[2]))
                           : 100;
        }
        OleUninitialize();
        return failures;
    }

    reader::TSplashScreen splash(image, instance);
    OleInitialize(nullptr);
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_TREEVIEW_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    const reader::DocumentMode documentMode(platform::OwnProgramFile().filename().wstring());

    const bool describe = arguments.size() >= 3 && arguments[1] == L"--describe-window";
    const bool describeAbout = arguments.size() >= 3 && arguments[1] == L"--describe-about";
    const bool describeSearch = arguments.size() >= 4 && arguments[1] == L"--describe-search";
    std::optional<std::string> page;
    const std::size_t pageArgument = describe ? 3 : 1;
    if (arguments.size() > pageArgument && !describeAbout && !describeSearch)
        page = platform::Narrow(arguments[pageArgument]);
    int result = 0;
    {
        reader::TBB1 window(image, page);
        if (!window.Create(instance)) {
            OleUninitialize();
            return 1;
        }
        window.ShowAsDescribed();
        if (describe) {
            Settle();
            if (!reader::DescribeWindow(window.window(), window.ClientArea(), arguments[2]))
                result = 1;
            PostMessageW(window.window(), WM_CLOSE, 0, 0);
        }
        if (describeSearch) {
            Settle();
            result = window.DescribeSearch(arguments[2], arguments[3]) ? 0 : 1;
            PostMessageW(window.window(), WM_CLOSE, 0, 0);
        }
        if (describeAbout) {
            Settle();
            describedOwner = window.window();
            aboutListing = arguments[2];
            SetTimer(nullptr, 0, 2000, DescribeAboutBox);
            window.SpeedButton8Click();
            result = aboutDescribed ? 0 : 1;
            PostMessageW(window.window(), WM_CLOSE, 0, 0);
        }
        MSG message;
        while (GetMessageW(&message, nullptr, 0, 0) > 0) {
            if (window.PreTranslate(message))
                continue;
            if (IsWindow(window.window()) && IsDialogMessageW(window.window(), &message))
                continue;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        result = result ? result : int(message.wParam);
    }
    OleUninitialize();
    return result;
}
