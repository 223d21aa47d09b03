#pragma once
// Hosts the system browser control (IWebBrowser2) in a child window: the
// OLE in-place container, the event sink and the host's answers to the
// control (ambient properties, script errors, the boxes pages open). It
// reports the events the reader needs and decides nothing about pages.
#include <windows.h>
#include <exdisp.h>
#include <mshtmhst.h>

#include "reader/core/frame_request.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace ebook::reader {

class BrowserHost final : public IOleClientSite,
                          public IOleInPlaceSite,
                          public IOleInPlaceFrame,
                          public IDocHostUIHandler,
                          public IDocHostShowUI,
                          public IOleCommandTarget,
                          public IDispatch {
  public:
    struct Events {
        // True cancels the navigation (command links). `whoAsked` reads,
        // when called, the frames that may have asked for it.
        std::function<bool(const std::wstring &address,
                           const std::function<FrameNavigation()> &whoAsked)>
            beforeNavigate;
        // The top page (not a frame) has loaded.
        std::function<void()> documentComplete;
        // A page asked for a new window (link target, window.open): the
        // control never makes one; the host gets the address instead.
        std::function<void(const std::wstring &address)> newWindow;
        // Command 1 is forward, 2 back.
        std::function<void(long command, bool enabled)> commandStateChange;
        // True when the host handled the key (the control then ignores it).
        std::function<bool(const MSG &message)> translateAccelerator;
    };

    // Creates the control inside `parent`; false when the system has none
    // (the window then shows without pages). Boxes that pages open (alert,
    // confirm) carry `dialogCaption` and the program's icon.
    bool Create(HWND parent, Events events, std::wstring dialogCaption = {});
    void Destroy();
    void Resize(const RECT &area);
    IWebBrowser2 *browser() const { return browser_; }

    // The reader's own navigation (start page, table of contents, Home).
    void Navigate(const std::wstring &address);
    // Forgets the navigations under way (the reader stopped them).
    void ForgetPendingNavigations() { pending_.clear(); }
    // The address shown now; empty when none.
    std::wstring LocationURL() const;
    // Print preview, find and the like, by the control's command numbers.
    void ExecCommand(OLECMDID command, OLECMDEXECOPT option = OLECMDEXECOPT_DODEFAULT);
    // Lets the control handle a key message first; true when it did.
    bool PreTranslate(MSG &message);
    // Gives the keyboard focus to the page (UI-activates the document).
    void Focus();
    // The user agent the control is given: the system's own, then "eBook".
    const std::wstring &userAgent() const { return userAgent_; }

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void **out) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; } // owned by the window
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    // IOleClientSite
    HRESULT STDMETHODCALLTYPE SaveObject() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetMoniker(DWORD, DWORD, IMoniker **) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetContainer(IOleContainer **out) override;
    HRESULT STDMETHODCALLTYPE ShowObject() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnShowWindow(BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE RequestNewObjectLayout() override { return E_NOTIMPL; }
    // IOleWindow (site and frame)
    HRESULT STDMETHODCALLTYPE GetWindow(HWND *window) override;
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    // IOleInPlaceSite
    HRESULT STDMETHODCALLTYPE CanInPlaceActivate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnInPlaceActivate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnUIActivate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetWindowContext(IOleInPlaceFrame **frame, IOleInPlaceUIWindow **doc,
                                               LPRECT position, LPRECT clip,
                                               LPOLEINPLACEFRAMEINFO info) override;
    HRESULT STDMETHODCALLTYPE Scroll(SIZE) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OnUIDeactivate(BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnInPlaceDeactivate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE DiscardUndoState() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DeactivateAndUndo() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OnPosRectChange(LPCRECT position) override;
    // IOleInPlaceUIWindow / IOleInPlaceFrame
    HRESULT STDMETHODCALLTYPE GetBorder(LPRECT) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE RequestBorderSpace(LPCBORDERWIDTHS) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetBorderSpace(LPCBORDERWIDTHS) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetActiveObject(IOleInPlaceActiveObject *, LPCOLESTR) override {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetMenu(HMENU, HOLEMENU, HWND) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE RemoveMenus(HMENU) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetStatusText(LPCOLESTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE EnableModeless(BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG, WORD) override { return E_NOTIMPL; }
    // IDocHostUIHandler
    HRESULT STDMETHODCALLTYPE ShowContextMenu(DWORD, POINT *, IUnknown *, IDispatch *) override {
        return S_FALSE; // the control's own menu
    }
    HRESULT STDMETHODCALLTYPE GetHostInfo(DOCHOSTUIINFO *info) override;
    HRESULT STDMETHODCALLTYPE ShowUI(DWORD, IOleInPlaceActiveObject *, IOleCommandTarget *,
                                     IOleInPlaceFrame *, IOleInPlaceUIWindow *) override {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE HideUI() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE UpdateUI() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnDocWindowActivate(BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnFrameWindowActivate(BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE ResizeBorder(LPCRECT, IOleInPlaceUIWindow *, BOOL) override {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG message, const GUID *, DWORD) override;
    HRESULT STDMETHODCALLTYPE GetOptionKeyPath(LPOLESTR *, DWORD) override { return S_FALSE; }
    HRESULT STDMETHODCALLTYPE GetDropTarget(IDropTarget *, IDropTarget **) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetExternal(IDispatch **out) override {
        *out = nullptr;
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE TranslateUrl(DWORD, LPWSTR, LPWSTR *out) override {
        *out = nullptr;
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE FilterDataObject(IDataObject *, IDataObject **out) override {
        *out = nullptr;
        return S_FALSE;
    }
    // IDocHostShowUI: the boxes pages open
    HRESULT STDMETHODCALLTYPE ShowMessage(HWND owner, LPOLESTR text, LPOLESTR caption, DWORD type,
                                          LPOLESTR helpFile, DWORD helpContext,
                                          LRESULT *result) override;
    HRESULT STDMETHODCALLTYPE ShowHelp(HWND, LPOLESTR, UINT, DWORD, POINT, IDispatch *) override {
        return S_FALSE; // the control's own help
    }
    // IOleCommandTarget: what the document asks of its host
    HRESULT STDMETHODCALLTYPE QueryStatus(const GUID *, ULONG, OLECMD *, OLECMDTEXT *) override {
        return OLECMDERR_E_UNKNOWNGROUP;
    }
    HRESULT STDMETHODCALLTYPE Exec(const GUID *group, DWORD command, DWORD, VARIANT *,
                                   VARIANT *out) override;
    // IDispatch: the control's events and the ambient properties it reads
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT *count) override {
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo **) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR *, UINT, LCID, DISPID *) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS *parameters,
                                     VARIANT *, EXCEPINFO *, UINT *) override;

  private:
    HRESULT Ambient(DISPID id, VARIANT *result) const;
    void BeforeNavigate2(IDispatch *frame, const std::wstring &address, VARIANT_BOOL *cancel);
    void NavigationEnded(IDispatch *frame);

    HWND parent_ = nullptr;
    IOleObject *object_ = nullptr;
    IWebBrowser2 *browser_ = nullptr;
    IConnectionPoint *events_ = nullptr;
    DWORD cookie_ = 0;
    RECT area_{};
    Events handlers_;
    std::wstring dialogCaption_;
    std::wstring userAgent_;
    // The address of the reader's own Navigate call until the control
    // reports it (or another navigation of the top page).
    std::wstring ownNavigation_;
    // By frame identity: the addresses its navigation under way passed
    // (a redirect comes as another navigation of the same frame).
    std::map<IUnknown *, std::vector<std::string>> pending_;
};

} // namespace ebook::reader
