#include "reader/win/TeProtocol.h"

#include "platform/wide_text.h"
#include "reader/core/content_type.h"
#include "reader/core/page_name.h"

#include <algorithm>
#include <cstring>

namespace ebook::reader {

namespace {

// {82184935-B894-4AB2-8590-603BA7D74B71}
constexpr CLSID kClassId = {0x82184935, 0xb894, 0x4ab2, {0x85, 0x90, 0x60, 0x3b, 0xa7, 0xd7, 0x4b, 0x71}};

// One request: Start inflates the block and reports its size (the URL layer
// reads nothing from a request that reports no size), Read hands it out.
class TeProtocol final : public IInternetProtocol {
  public:
    explicit TeProtocol(const BlockIndex &image) : image_(image) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void **out) override {
        if (!out)
            return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IInternetProtocolRoot || iid == IID_IInternetProtocol) {
            *out = static_cast<IInternetProtocol *>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --references_;
        if (left == 0)
            delete this;
        return left;
    }

    HRESULT STDMETHODCALLTYPE Start(LPCWSTR url, IInternetProtocolSink *sink, IInternetBindInfo *,
                                    DWORD, HANDLE_PTR) override {
        std::string pageName;
        if (!url || !sink || !PageNameOfSiteAddress(url, pageName))
            return INET_E_USE_DEFAULT_PROTOCOLHANDLER;
        FSink = sink;
        FSink->AddRef();
        FUrl = url;
        FRead = 0;
        try {
            page_ = image_.Get(pageName);
        } catch (const std::exception &) {
            page_.clear(); // a damaged block serves as an empty page
        }
        // Tell the type: the control would otherwise guess from the bytes.
        const std::wstring type = platform::Widen(ContentTypeOf(pageName));
        FSink->ReportProgress(BINDSTATUS_VERIFIEDMIMETYPEAVAILABLE, type.c_str());
        const ULONG size = ULONG(std::min<std::size_t>(page_.size(), 0xFFFFFFFFu));
        FSink->ReportData(BSCF_FIRSTDATANOTIFICATION | BSCF_LASTDATANOTIFICATION |
                              BSCF_DATAFULLYAVAILABLE,
                          size, size);
        FSink->ReportResult(S_OK, 0, nullptr);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Continue(PROTOCOLDATA *) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Abort(HRESULT, DWORD) override { return E_NOTIMPL; }
    // The page stays until the object goes: the URL layer may still read
    // what it was told is fully available after the request ended.
    HRESULT STDMETHODCALLTYPE Terminate(DWORD) override {
        if (FSink)
            FSink->Release();
        FSink = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Suspend() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Resume() override { return E_NOTIMPL; }

    // S_FALSE once everything has been handed out (at once for a missing
    // page, which reads as empty).
    HRESULT STDMETHODCALLTYPE Read(void *buffer, ULONG count, ULONG *got) override {
        const std::size_t left = page_.size() - std::size_t(FRead);
        const ULONG delivered = ULONG(std::min<std::size_t>(left, count));
        std::memcpy(buffer, page_.data() + FRead, delivered);
        if (got)
            *got = delivered;
        FRead += delivered;
        return FRead == page_.size() ? S_FALSE : S_OK;
    }
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER *) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE LockRequest(DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE UnlockRequest() override { return S_OK; }

  private:
    ~TeProtocol() { Terminate(0); }
    const BlockIndex &image_;
    ULONG references_ = 1;
    std::wstring FUrl;
    std::uint64_t FRead = 0;
    IInternetProtocolSink *FSink = nullptr;
    Bytes page_;
};

class ProtocolFactory final : public IClassFactory {
  public:
    explicit ProtocolFactory(const BlockIndex &image) : image_(image) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void **out) override {
        if (!out)
            return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IClassFactory) {
            *out = static_cast<IClassFactory *>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --references_;
        if (left == 0)
            delete this;
        return left;
    }
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown *outer, REFIID iid, void **out) override {
        if (outer)
            return CLASS_E_NOAGGREGATION;
        TeProtocol *protocol = new TeProtocol(image_);
        const HRESULT result = protocol->QueryInterface(iid, out);
        protocol->Release();
        return result;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

  private:
    const BlockIndex &image_;
    ULONG references_ = 1;
};

} // namespace

bool PageNameOfSiteAddress(const std::wstring &address, std::string &pageName) {
    const std::size_t prefix = std::size(kSitePrefix) - 1;
    if (address.size() < prefix)
        return false;
    for (std::size_t i = 0; i < prefix; ++i) {
        const wchar_t c = address[i];
        const wchar_t lower = c >= L'A' && c <= L'Z' ? wchar_t(c - L'A' + L'a') : c;
        if (lower != kSitePrefix[i])
            return false;
    }
    // The control escapes non-ASCII characters as UTF-8 percent escapes;
    // raw ones arrive as UTF-16 and become the UTF-8 the blocks are named in.
    pageName = PageNameFromAddress(platform::Narrow(address.substr(prefix)));
    return true;
}

ProtocolRegistration::ProtocolRegistration(const BlockIndex &image) {
    factory_ = new ProtocolFactory(image);
    if (SUCCEEDED(CoInternetGetSession(0, &session_, 0)) && session_)
        registered_ = SUCCEEDED(session_->RegisterNameSpace(factory_, kClassId, L"http", 0,
                                                            nullptr, 0));
}

ProtocolRegistration::~ProtocolRegistration() {
    if (session_) {
        if (registered_)
            session_->UnregisterNameSpace(factory_, L"http");
        session_->Release();
    }
    factory_->Release();
}

} // namespace ebook::reader
