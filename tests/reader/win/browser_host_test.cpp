// BrowserHost under the system's own browser control (Wine's, in the tests):
// the host contract the reader relies on, on a hidden window.
#include "reader/win/BrowserHost.h"

#include <gtest/gtest.h>

#include <exdispid.h>
#include <idispids.h>
#include <mshtmdid.h>
#include <mshtmhst.h>
#include <olectl.h>

#include <string>
#include <vector>

namespace ebook::reader {
namespace {

constexpr GUID kDocHostCommandHandler = {
    0xf38bc242, 0xb950, 0x11d1, {0x89, 0x18, 0x00, 0xc0, 0x4f, 0xc2, 0xc8, 0x36}};

// Lets the control deliver what it queued.
void Pump(DWORD milliseconds) {
    const DWORD until = GetTickCount() + milliseconds;
    do {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        Sleep(10);
    } while (GetTickCount() < until);
}

// The first window of class `kind` below `parent`, at any depth.
HWND FindBelow(HWND parent, const wchar_t *kind) {
    struct Search {
        const wchar_t *kind;
        HWND found;
    } search{kind, nullptr};
    EnumChildWindows(
        parent,
        [](HWND child, LPARAM data) -> BOOL {
            auto &s = *reinterpret_cast<Search *>(data);
            wchar_t name[64] = {};
            GetClassNameW(child, name, 63);
            if (lstrcmpW(name, s.kind) != 0)
                return TRUE;
            s.found = child;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

SIZE SizeOf(HWND window) {
    RECT box{};
    GetWindowRect(window, &box);
    return {box.right - box.left, box.bottom - box.top};
}

struct Navigation {
    std::wstring address;
    bool byReader;
};

class BrowserHostTest : public testing::Test {
  protected:
    static void SetUpTestSuite() { OleInitialize(nullptr); }
    static void TearDownTestSuite() { OleUninitialize(); }

    void SetUp() override {
        // Hidden, as the reader's window is while it is made.
        window_ = CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0,
                                  500, 400, nullptr, nullptr, nullptr, nullptr);
        area_ = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 10, 20,
                                320, 200, window_, nullptr, nullptr, nullptr);
        ASSERT_TRUE(area_);
        BrowserHost::Events events;
        events.beforeNavigate = [this](const std::wstring &address,
                                       const std::function<FrameNavigation()> &whoAsked) {
            navigations_.push_back({address, whoAsked().byReader});
            return address.find(L"#DO#") != std::wstring::npos;
        };
        events.newWindow = [this](const std::wstring &address) { newWindows_.push_back(address); };
        ASSERT_TRUE(host_.Create(area_, std::move(events), L"Book title"));
    }

    void TearDown() override {
        host_.Destroy();
        DestroyWindow(window_);
    }

    // The host's own IDispatch, as the control reaches it through its site.
    IDispatch *Site() {
        IDispatch *dispatch = nullptr;
        static_cast<IOleClientSite &>(host_).QueryInterface(IID_IDispatch,
                                                            reinterpret_cast<void **>(&dispatch));
        return dispatch;
    }

    HRESULT Invoke(DISPID id, std::vector<VARIANTARG> arguments, VARIANT *result) {
        DISPPARAMS parameters{arguments.data(), nullptr, UINT(arguments.size()), 0};
        return Site()->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &parameters,
                              result, nullptr, nullptr);
    }

    HWND window_ = nullptr;
    HWND area_ = nullptr;
    BrowserHost host_;
    std::vector<Navigation> navigations_;
    std::vector<std::wstring> newWindows_;
};

TEST_F(BrowserHostTest, ControlIsInPlaceActiveAtTheAreasSize) {
    ASSERT_NE(host_.browser(), nullptr);
    IOleInPlaceObject *inPlace = nullptr;
    ASSERT_EQ(
        host_.browser()->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void **>(&inPlace)),
        S_OK);
    HWND control = nullptr;
    EXPECT_EQ(inPlace->GetWindow(&control), S_OK);
    inPlace->Release();
    ASSERT_TRUE(control);
    EXPECT_TRUE(IsChild(area_, control));
    const HWND embedding = FindBelow(area_, L"Shell Embedding");
    ASSERT_TRUE(embedding);
    EXPECT_EQ(SizeOf(embedding).cx, 320);
    EXPECT_EQ(SizeOf(embedding).cy, 200);

    host_.Resize({0, 0, 250, 120});
    Pump(50);
    EXPECT_EQ(SizeOf(embedding).cx, 250);
    EXPECT_EQ(SizeOf(embedding).cy, 120);
}

TEST_F(BrowserHostTest, CommandAddressReachesTheHandlerExactlyAndIsCancelled) {
    const std::wstring command = L"http://ebook/index.htm#DO#EXIT#";
    host_.Navigate(command);
    Pump(300);
    ASSERT_EQ(navigations_.size(), 1u);
    EXPECT_EQ(navigations_[0].address, command);
    EXPECT_TRUE(navigations_[0].byReader);
    EXPECT_NE(host_.LocationURL(), command);
}

TEST_F(BrowserHostTest, OrdinaryAddressIsNotCancelled) {
    const std::wstring page = L"http://ebook/index.htm";
    host_.Navigate(page);
    Pump(300);
    ASSERT_FALSE(navigations_.empty());
    EXPECT_EQ(navigations_[0].address, page);
    EXPECT_EQ(host_.LocationURL(), page);
}

TEST_F(BrowserHostTest, NewWindowIsKeptAndItsAddressHandedOn) {
    VARIANT_BOOL cancel = VARIANT_FALSE;
    IDispatch *made = nullptr;
    std::vector<VARIANTARG> arguments(5);
    // Reverse order: bstrUrl, bstrUrlContext, dwFlags, Cancel, ppDisp.
    arguments[0].vt = VT_BSTR;
    arguments[0].bstrVal = SysAllocString(L"http://ebook/other.htm");
    arguments[1].vt = VT_BSTR;
    arguments[1].bstrVal = SysAllocString(L"http://ebook/index.htm");
    arguments[2].vt = VT_I4;
    arguments[2].lVal = 0;
    arguments[3].vt = VT_BOOL | VT_BYREF;
    arguments[3].pboolVal = &cancel;
    arguments[4].vt = VT_DISPATCH | VT_BYREF;
    arguments[4].ppdispVal = &made;
    EXPECT_EQ(Invoke(DISPID_NEWWINDOW3, arguments, nullptr), S_OK);
    EXPECT_EQ(cancel, VARIANT_TRUE);
    EXPECT_EQ(made, nullptr);
    ASSERT_EQ(newWindows_.size(), 1u);
    EXPECT_EQ(newWindows_[0], L"http://ebook/other.htm");
    SysFreeString(arguments[0].bstrVal);
    SysFreeString(arguments[1].bstrVal);
}

TEST_F(BrowserHostTest, AmbientPropertiesAreAnswered) {
    VARIANT result;
    VariantInit(&result);
    ASSERT_EQ(Invoke(DISPID_AMBIENT_DLCONTROL, {}, &result), S_OK);
    EXPECT_EQ(result.vt, VT_I4);
    EXPECT_EQ(result.lVal, DLCTL_DLIMAGES | DLCTL_VIDEOS | DLCTL_BGSOUNDS);

    VariantInit(&result);
    ASSERT_EQ(Invoke(DISPID_AMBIENT_USERAGENT, {}, &result), S_OK);
    ASSERT_EQ(result.vt, VT_BSTR);
    const std::wstring agent(result.bstrVal, SysStringLen(result.bstrVal));
    VariantClear(&result);
    EXPECT_EQ(agent.rfind(L"Mozilla/", 0), 0u) << agent.c_str();
    EXPECT_EQ(agent.size() - agent.rfind(L" eBook"), 6u) << agent.c_str();
    EXPECT_EQ(agent.find(L"eBook"), agent.rfind(L"eBook")) << "token given once";

    for (DISPID other : {DISPID(DISPID_AMBIENT_SILENT), DISPID(DISPID_AMBIENT_USERMODE),
                         DISPID(DISPID_AMBIENT_OFFLINEIFNOTCONNECTED), DISPID(-1)}) {
        VariantInit(&result);
        EXPECT_EQ(Invoke(other, {}, &result), DISP_E_MEMBERNOTFOUND) << other;
        EXPECT_EQ(result.vt, VT_EMPTY) << other;
    }
}

TEST_F(BrowserHostTest, ScriptErrorsAreAnsweredWithoutABox) {
    IOleCommandTarget *target = nullptr;
    ASSERT_EQ(static_cast<IOleClientSite &>(host_).QueryInterface(
                  IID_IOleCommandTarget, reinterpret_cast<void **>(&target)),
              S_OK);
    VARIANT out;
    VariantInit(&out);
    EXPECT_EQ(target->Exec(&kDocHostCommandHandler, OLECMDID_SHOWSCRIPTERROR, 0, nullptr, &out),
              S_OK);
    EXPECT_EQ(out.vt, VT_BOOL);
    EXPECT_EQ(out.boolVal, VARIANT_TRUE); // the page's scripts go on
    EXPECT_EQ(target->Exec(&kDocHostCommandHandler, OLECMDID_PRINT, 0, nullptr, nullptr),
              OLECMDERR_E_NOTSUPPORTED);
    EXPECT_EQ(target->Exec(&IID_IUnknown, OLECMDID_SHOWSCRIPTERROR, 0, nullptr, nullptr),
              OLECMDERR_E_UNKNOWNGROUP);
    EXPECT_EQ(target->Exec(nullptr, OLECMDID_SHOWSCRIPTERROR, 0, nullptr, nullptr),
              OLECMDERR_E_UNKNOWNGROUP);
}

TEST_F(BrowserHostTest, PageBoxesCarryTheBookTitle) {
    IDocHostShowUI *show = nullptr;
    ASSERT_EQ(static_cast<IOleClientSite &>(host_).QueryInterface(__uuidof(IDocHostShowUI),
                                                                  reinterpret_cast<void **>(&show)),
              S_OK);
    // The box is modal: a timer on this thread reads and closes it.
    static std::wstring caption;
    caption.clear();
    const UINT_PTR timer = SetTimer(nullptr, 0, 200, [](HWND, UINT, UINT_PTR, DWORD) {
        HWND box = FindWindowW(L"#32770", nullptr);
        if (!box)
            return;
        wchar_t text[128] = {};
        GetWindowTextW(box, text, 127);
        caption = text;
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    });
    LRESULT answer = 0;
    wchar_t text[] = L"hello";
    wchar_t browserCaption[] = L"Microsoft Internet Explorer";
    EXPECT_EQ(show->ShowMessage(window_, text, browserCaption, MB_OK | MB_ICONWARNING, nullptr, 0,
                                &answer),
              S_OK);
    KillTimer(nullptr, timer);
    EXPECT_EQ(caption, L"Book title");
    EXPECT_EQ(answer, IDOK);
}

} // namespace
} // namespace ebook::reader
