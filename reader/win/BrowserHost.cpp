#include "reader/win/BrowserHost.h"

#include "platform/wide_text.h"
#include "reader/win/frame_chain.h"

#include <exdispid.h>
#include <mshtmdid.h>
#include <urlmon.h>

namespace ebook::reader {
namespace {

// The command group the document uses for its host's own business (script
// errors, its message boxes); not in MinGW's uuid library.
constexpr GUID kDocHostCommandHandler = {
    0xf38bc242, 0xb950, 0x11d1, {0x89, 0x18, 0x00, 0xc0, 0x4f, 0xc2, 0xc8, 0x36}};

// The system's user agent with the token pages look for, as the Linux
// reader's engine gets it.
std::wstring ReaderUserAgent() {
    char agent[512] = {};
    DWORD size = sizeof agent;
    std::string text = SUCCEEDED(ObtainUserAgentString(0, agent, &size)) ? agent : "Mozilla/4.0";
    const std::string token = " eBook";
    if (text.size() < token.size() || text.compare(text.size() - token.size(), token.size(), token))
        text += token; // not yet given to this process's session
    return platform::Widen(text);
}

} // namespace

HRESULT BrowserHost::QueryInterface(REFIID iid, void **out) {
    if (!out)
        return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IOleClientSite)
        *out = static_cast<IOleClientSite *>(this);
    else if (iid == IID_IOleWindow || iid == IID_IOleInPlaceSite)
        *out = static_cast<IOleInPlaceSite *>(this);
    else if (iid == IID_IOleInPlaceFrame || iid == IID_IOleInPlaceUIWindow)
        *out = static_cast<IOleInPlaceFrame *>(this);
    else if (iid == IID_IDocHostUIHandler)
        *out = static_cast<IDocHostUIHandler *>(this);
    else if (iid == __uuidof(IDocHostShowUI))
        *out = static_cast<IDocHostShowUI *>(this);
    else if (iid == IID_IOleCommandTarget)
        *out = static_cast<IOleCommandTarget *>(this);
    else if (iid == IID_IDispatch || iid == DIID_DWebBrowserEvents2)
        *out = static_cast<IDispatch *>(this);
    else {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    return S_OK;
}

bool BrowserHost::Create(HWND parent, Events events, std::wstring dialogCaption) {
    parent_ = parent;
    handlers_ = std::move(events);
    dialogCaption_ = std::move(dialogCaption);
    userAgent_ = ReaderUserAgent();
    // navigator.userAgent reads the session's agent; requests read the ambient.
    const std::string agent = platform::Narrow(userAgent_);
    UrlMkSetSessionOption(URLMON_OPTION_USERAGENT, const_cast<char *>(agent.c_str()),
                          DWORD(agent.size()), 0);
    if (FAILED(CoCreateInstance(CLSID_WebBrowser, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject,
                                reinterpret_cast<void **>(&object_))) ||
        !object_)
        return false;
    object_->SetClientSite(static_cast<IOleClientSite *>(this));
    OleSetContainedObject(object_, TRUE);
    GetClientRect(parent_, &area_);
    object_->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, static_cast<IOleClientSite *>(this), -1,
                    parent_, &area_);
    if (FAILED(object_->QueryInterface(IID_IWebBrowser2, reinterpret_cast<void **>(&browser_)))) {
        Destroy();
        return false;
    }
    browser_->put_Silent(VARIANT_FALSE);
    browser_->put_RegisterAsDropTarget(VARIANT_FALSE);
    IConnectionPointContainer *container = nullptr;
    if (SUCCEEDED(browser_->QueryInterface(IID_IConnectionPointContainer,
                                           reinterpret_cast<void **>(&container)))) {
        if (SUCCEEDED(container->FindConnectionPoint(DIID_DWebBrowserEvents2, &events_)))
            events_->Advise(static_cast<IDispatch *>(this), &cookie_);
        container->Release();
    }
    return true;
}

void BrowserHost::Destroy() {
    if (browser_)
        browser_->Stop();
    if (events_) {
        events_->Unadvise(cookie_);
        events_->Release();
        events_ = nullptr;
    }
    if (browser_) {
        browser_->Release();
        browser_ = nullptr;
    }
    if (object_) {
        object_->Close(OLECLOSE_NOSAVE);
        object_->SetClientSite(nullptr);
        object_->Release();
        object_ = nullptr;
    }
}

void BrowserHost::Resize(const RECT &area) {
    area_ = area;
    IOleInPlaceObject *inPlace = nullptr;
    if (object_ && SUCCEEDED(object_->QueryInterface(IID_IOleInPlaceObject,
                                                     reinterpret_cast<void **>(&inPlace)))) {
        inPlace->SetObjectRects(&area_, &area_);
        inPlace->Release();
    }
}

void BrowserHost::Navigate(const std::wstring &address) {
    if (!browser_)
        return;
    ownNavigation_ = address;
    BSTR url = SysAllocString(address.c_str());
    VARIANT empty;
    VariantInit(&empty);
    browser_->Navigate(url, &empty, &empty, &empty, &empty);
    SysFreeString(url);
}

std::wstring BrowserHost::LocationURL() const {
    std::wstring text;
    BSTR url = nullptr;
    if (browser_ && SUCCEEDED(browser_->get_LocationURL(&url)) && url)
        text.assign(url, SysStringLen(url));
    SysFreeString(url);
    return text;
}

void BrowserHost::ExecCommand(OLECMDID command, OLECMDEXECOPT option) {
    if (browser_)
        browser_->ExecWB(command, option, nullptr, nullptr);
}

void BrowserHost::Focus() {
    if (!object_)
        return;
    RECT area = area_;
    object_->DoVerb(OLEIVERB_UIACTIVATE, nullptr, static_cast<IOleClientSite *>(this), 0, parent_,
                    &area);
    // Without a document (none loaded yet) activation moves no focus: the
    // control's window takes it and hands it to the document when it comes.
    const HWND focus = GetFocus();
    if (focus && IsChild(parent_, focus))
        return;
    IOleInPlaceObject *inPlace = nullptr;
    HWND control = nullptr;
    if (SUCCEEDED(
            object_->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void **>(&inPlace)))) {
        inPlace->GetWindow(&control);
        inPlace->Release();
    }
    if (control)
        SetFocus(control);
}

bool BrowserHost::PreTranslate(MSG &message) {
    if (!browser_)
        return false;
    IOleInPlaceActiveObject *active = nullptr;
    bool handled = false;
    if (SUCCEEDED(browser_->QueryInterface(IID_IOleInPlaceActiveObject,
                                           reinterpret_cast<void **>(&active)))) {
        handled = active->TranslateAccelerator(&message) == S_OK;
        active->Release();
    }
    return handled;
}

HRESULT BrowserHost::GetContainer(IOleContainer **out) {
    *out = nullptr;
    return E_NOINTERFACE;
}

HRESULT BrowserHost::GetWindow(HWND *window) {
    *window = parent_;
    return S_OK;
}

HRESULT BrowserHost::GetWindowContext(IOleInPlaceFrame **frame, IOleInPlaceUIWindow **doc,
                                      LPRECT position, LPRECT clip, LPOLEINPLACEFRAMEINFO info) {
    *frame = static_cast<IOleInPlaceFrame *>(this);
    *doc = nullptr;
    *position = area_;
    *clip = area_;
    info->fMDIApp = FALSE;
    info->hwndFrame = parent_;
    info->haccel = nullptr;
    info->cAccelEntries = 0;
    return S_OK;
}

HRESULT BrowserHost::OnPosRectChange(LPCRECT position) {
    Resize(*position);
    return S_OK;
}

HRESULT BrowserHost::GetHostInfo(DOCHOSTUIINFO *info) {
    info->cbSize = sizeof(DOCHOSTUIINFO);
    // Pages look as in the browser: themed controls, no 3-D border.
    info->dwFlags = DOCHOSTUIFLAG_NO3DBORDER | DOCHOSTUIFLAG_THEME | DOCHOSTUIFLAG_DPI_AWARE;
    info->dwDoubleClick = DOCHOSTUIDBLCLK_DEFAULT;
    return S_OK;
}

HRESULT BrowserHost::TranslateAccelerator(LPMSG message, const GUID *, DWORD) {
    return handlers_.translateAccelerator && handlers_.translateAccelerator(*message) ? S_OK
                                                                                      : S_FALSE;
}

HRESULT BrowserHost::ShowMessage(HWND owner, LPOLESTR text, LPOLESTR, DWORD type, LPOLESTR, DWORD,
                                 LRESULT *result) {
    // The book's title and icon instead of the browser's name.
    MSGBOXPARAMSW box{};
    box.cbSize = sizeof box;
    box.hwndOwner = owner ? owner : parent_;
    box.hInstance = GetModuleHandleW(nullptr);
    box.lpszText = text ? text : L"";
    box.lpszCaption = dialogCaption_.c_str();
    box.dwStyle = (type & ~MB_ICONMASK) | MB_USERICON;
    box.lpszIcon = L"MAINICON";
    const int answer = MessageBoxIndirectW(&box);
    if (result)
        *result = answer;
    return S_OK;
}

HRESULT BrowserHost::Exec(const GUID *group, DWORD command, DWORD, VARIANT *, VARIANT *out) {
    if (!group || *group != kDocHostCommandHandler)
        return OLECMDERR_E_UNKNOWNGROUP;
    if (command != OLECMDID_SHOWSCRIPTERROR)
        return OLECMDERR_E_NOTSUPPORTED;
    // A script error is no business of the reader's: no box, and the page's
    // scripts go on.
    if (out) {
        VariantClear(out);
        out->vt = VT_BOOL;
        out->boolVal = VARIANT_TRUE;
    }
    return S_OK;
}

HRESULT BrowserHost::Ambient(DISPID id, VARIANT *result) const {
    switch (id) {
    case DISPID_AMBIENT_DLCONTROL:
        if (result) {
            result->vt = VT_I4;
            result->lVal = DLCTL_DLIMAGES | DLCTL_VIDEOS | DLCTL_BGSOUNDS;
        }
        return S_OK;
    case DISPID_AMBIENT_USERAGENT:
        if (result) {
            result->vt = VT_BSTR;
            result->bstrVal = SysAllocString(userAgent_.c_str());
        }
        return S_OK;
    default:
        return DISP_E_MEMBERNOTFOUND; // the control's own default
    }
}

HRESULT BrowserHost::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS *parameters, VARIANT *result,
                            EXCEPINFO *, UINT *) {
    if (id < 0) // ambient properties; events have positive numbers
        return Ambient(id, result);
    if (!parameters)
        return DISP_E_MEMBERNOTFOUND;
    // Arguments arrive in reverse order.
    VARIANTARG *args = parameters->rgvarg;
    const UINT count = parameters->cArgs;
    switch (id) {
    case DISPID_BEFORENAVIGATE2:
        // (pDisp, URL, Flags, TargetFrameName, PostData, Headers, Cancel)
        if (count == 7 && args[6].vt == VT_DISPATCH && (args[5].vt & VT_BYREF) && args[5].pvarVal &&
            args[5].pvarVal->vt == VT_BSTR && (args[0].vt & VT_BYREF)) {
            const BSTR url = args[5].pvarVal->bstrVal;
            BeforeNavigate2(args[6].pdispVal, std::wstring(url, SysStringLen(url)),
                            args[0].pboolVal);
        }
        break;
    case DISPID_NAVIGATECOMPLETE2: // (pDisp, URL)
    case DISPID_NAVIGATEERROR:     // (pDisp, URL, Frame, StatusCode, Cancel)
        if (count >= 2 && args[count - 1].vt == VT_DISPATCH)
            NavigationEnded(args[count - 1].pdispVal);
        break;
    case DISPID_DOCUMENTCOMPLETE: // (pDisp, URL): frames report theirs too
        if (count == 2 && args[1].vt == VT_DISPATCH && IdentityOf(args[1].pdispVal) &&
            IdentityOf(args[1].pdispVal) == IdentityOf(browser_) && handlers_.documentComplete)
            handlers_.documentComplete();
        break;
    case DISPID_NEWWINDOW3:
        // (ppDisp, Cancel, dwFlags, bstrUrlContext, bstrUrl). NewWindow2,
        // which names no address, comes before it and is left alone.
        if (count == 5 && args[3].vt == (VT_BOOL | VT_BYREF) && args[3].pboolVal &&
            args[0].vt == VT_BSTR) {
            *args[3].pboolVal = VARIANT_TRUE;
            if (handlers_.newWindow)
                handlers_.newWindow(std::wstring(args[0].bstrVal, SysStringLen(args[0].bstrVal)));
        }
        break;
    case DISPID_COMMANDSTATECHANGE:
        // (Command, Enable)
        if (count == 2 && handlers_.commandStateChange)
            handlers_.commandStateChange(args[1].lVal, args[0].boolVal != VARIANT_FALSE);
        break;
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
    return S_OK;
}

void BrowserHost::BeforeNavigate2(IDispatch *frame, const std::wstring &address,
                                  VARIANT_BOOL *cancel) {
    IUnknown *identity = IdentityOf(frame);
    const bool top = identity && identity == IdentityOf(browser_);
    const bool byReader = top && !ownNavigation_.empty() &&
                          WindowsAddressKey(platform::Narrow(ownNavigation_)) ==
                              WindowsAddressKey(platform::Narrow(address));
    if (top)
        ownNavigation_.clear();
    const auto whoAsked = [&] {
        FrameNavigation navigation;
        navigation.byReader = byReader;
        if (byReader)
            return navigation;
        navigation = DescribeFrames(browser_, frame);
        if (const auto hops = pending_.find(identity); hops != pending_.end())
            navigation.hops = hops->second;
        return navigation;
    };
    // The handler may show a message box, whose message loop delivers
    // other events of the control (and changes pending_) meanwhile.
    if (handlers_.beforeNavigate && handlers_.beforeNavigate(address, whoAsked))
        *cancel = VARIANT_TRUE;
    else
        pending_[identity].push_back(platform::Narrow(address));
}

void BrowserHost::NavigationEnded(IDispatch *frame) {
    IUnknown *identity = IdentityOf(frame);
    // A new top page has new frames: what was under way in the old ones is over.
    if (identity && identity == IdentityOf(browser_))
        pending_.clear();
    else
        pending_.erase(identity);
}

} // namespace ebook::reader
