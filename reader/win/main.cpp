// The Windows reader: an eBook is this program with the book's blocks
// appended. Start-up: own image, splash, main window, message loop.
//
//   ebook.exe [PAGE]                       opens PAGE instead of the home page
//   ebook.exe --fetch OUTFILE ADDRESS...   (tests) fetches addresses through
//                                          the registered page handler
//   ebook.exe --describe-window OUTFILE    (tests) opens the window, writes
//                                          its child windows, and closes
#include "container/block_buffer.h"
#include "platform/own_program.h"
#include "platform/wide_text.h"
#include "reader/win/TBB1.h"
#include "reader/win/TSplashScreen.h"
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

// Pages get the newest document mode the system's browser control has,
// not the compatibility mode it gives programs that do not ask.
void AskForNewestDocumentMode() {
    const std::wstring program = platform::OwnProgramFile().filename().wstring();
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER,
                        L"Software\\Microsoft\\Internet Explorer\\Main\\FeatureControl\\"
                        L"FEATURE_BROWSER_EMULATION",
                        0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return;
    const DWORD edgeMode = 11001; // IE11 standards mode, whatever the page declares
    RegSetValueExW(key, program.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE *>(&edgeMode),
                   sizeof edgeMode);
    RegCloseKey(key);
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
    AskForNewestDocumentMode();

    const bool describe = arguments.size() >= 3 && arguments[1] == L"--describe-window";
    std::optional<std::string> page;
    if (arguments.size() >= 2 && !describe)
        page = platform::Narrow(arguments[1]);
    int result = 0;
    {
        reader::TBB1 window(image, page);
        if (!window.Create(instance)) {
            OleUninitialize();
            return 1;
        }
        window.ShowAsDescribed();
        if (describe) {
            // The layout settles within the messages already queued.
            MSG pending;
            for (int round = 0; round < 20; ++round) {
                while (PeekMessageW(&pending, nullptr, 0, 0, PM_REMOVE)) {
                    TranslateMessage(&pending);
                    DispatchMessageW(&pending);
                }
                Sleep(25);
            }
            if (!reader::DescribeWindow(window.window(), arguments[2]))
                result = 1;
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
