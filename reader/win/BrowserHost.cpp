#include "reader/win/BrowserHost.h"

#include "platform/wide_text.h"
#include "reader/win/frame_chain.h"

#include <exdispid.h>

namespace ebook::reader {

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
    else if (iid == IID_IDispatch || iid == DIID_DWebBrowserEvents2)
        *out = static_cast<IDispatch *>(this);
    else {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    return S_OK;
}

bool BrowserHost::Create(HWND parent, Events events) {
    parent_ = parent;
    handlers_ = std::move(events);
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

HRESULT BrowserHost::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS *parameters, VARIANT *,
                            EXCEPINFO *, UINT *) {
    if (!parameters)
        return S_OK;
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
    case DISPID_DOCUMENTCOMPLETE:
        if (handlers_.documentComplete)
            handlers_.documentComplete();
        break;
    case DISPID_COMMANDSTATECHANGE:
        // (Command, Enable)
        if (count == 2 && handlers_.commandStateChange)
            handlers_.commandStateChange(args[1].lVal, args[0].boolVal != VARIANT_FALSE);
        break;
    default:
        break;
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
