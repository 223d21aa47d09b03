#include "reader/win/TeProtocol.h"

#include "container/ebook_layout.h"
#include "container/inflate_stream.h"
#include "platform/ascii.h"
#include "platform/file_system.h"
#include "platform/folder_operation.h"
#include "platform/wide_text.h"
#include "reader/core/content_type.h"
#include "reader/core/page_name.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace ebook::reader {

namespace {

// {82184935-B894-4AB2-8590-603BA7D74B71}
constexpr CLSID kClassId = {
    0x82184935, 0xb894, 0x4ab2, {0x85, 0x90, 0x60, 0x3b, 0xa7, 0xd7, 0x4b, 0x71}};

// The page piece by piece: Start inflates the first piece, which holds the
// whole of most pages, so their size is known at no cost; a longer page is
// measured by one inflating pass that keeps nothing. Read goes on from where
// Start stopped, so no page is ever held whole. A damaged block ends where
// its readable bytes end; a missing one is an empty page.
class PageStream {
  public:
    void Open(BytesView payload) {
        stream_.reset();
        head_.clear();
        headRead_ = 0;
        size_ = 0;
        if (payload.empty())
            return;
        stream_ = std::make_unique<InflateStream>(payload);
        head_.resize(kPiece);
        head_.resize(Pull(*stream_, head_.data(), kPiece));
        size_ = head_.size();
        if (stream_->AtEnd() || head_.size() < kPiece)
            return;
        InflateStream counter(payload);
        char scratch[kPiece];
        for (std::size_t got; (got = Pull(counter, scratch, kPiece)) > 0;)
            size_ = counter.produced();
        size_ = std::max<std::uint64_t>(size_, head_.size());
    }
    std::uint64_t size() const { return size_; }
    std::uint64_t handedOut() const { return handedOut_; }
    // Up to `count` bytes; 0 at the end.
    ULONG Read(char *out, ULONG count) {
        ULONG got = 0;
        if (headRead_ < head_.size()) {
            got = ULONG(std::min<std::size_t>(head_.size() - headRead_, count));
            std::memcpy(out, head_.data() + headRead_, got);
            headRead_ += got;
        }
        if (got < count && stream_ && handedOut_ + got < size_) {
            const std::size_t want = std::min<std::uint64_t>(count - got, size_ - handedOut_ - got);
            const std::size_t pulled = Pull(*stream_, out + got, want);
            got += ULONG(pulled);
            if (pulled == 0) // damaged further on than the measuring pass saw
                size_ = handedOut_ + got;
        }
        handedOut_ += got;
        return got;
    }

  private:
    static constexpr std::size_t kPiece = 64 * 1024;
    // What the stream gives before the end or the first damaged byte.
    static std::size_t Pull(InflateStream &stream, char *out, std::size_t max) {
        try {
            return stream.Read(out, max);
        } catch (const std::exception &) {
            return 0;
        }
    }
    std::unique_ptr<InflateStream> stream_;
    std::string head_;
    std::size_t headRead_ = 0;
    std::uint64_t size_ = 0;
    std::uint64_t handedOut_ = 0;
};

// A COM object on the heap that deletes itself with its last reference. It
// answers for IUnknown and for the interfaces `Object::Answers` names.
template <class Object, class Interface> class SelfDeleting : public Interface {
  public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void **out) override {
        if (!out)
            return E_POINTER;
        if (iid == IID_IUnknown || Object::Answers(iid)) {
            *out = static_cast<Interface *>(this);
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
            delete static_cast<Object *>(this);
        return left;
    }

  private:
    ULONG references_ = 1;
};

// One request. The whole page is available at once (it comes from memory),
// so Start announces its type and size and the end of the request; the
// consumer then calls Read until S_FALSE, from its data callback or from the
// stream it was given.
class TeProtocol final : public SelfDeleting<TeProtocol, IInternetProtocol> {
  public:
    TeProtocol(const BlockIndex &image, CacheFiles &files) : image_(image), files_(files) {}

    HRESULT STDMETHODCALLTYPE Start(LPCWSTR url, IInternetProtocolSink *sink, IInternetBindInfo *,
                                    DWORD, HANDLE_PTR) override {
        std::string pageName;
        if (!url || !sink || !PageNameOfSiteAddress(url, pageName))
            return INET_E_USE_DEFAULT_PROTOCOLHANDLER;
        const BytesView payload = image_.Find(pageName);
        page_.Open(payload);
        // A type of our own table is verified: the control would otherwise
        // guess from the bytes. For others the type the system knows for the
        // extension (a media player's, a document viewer's), unverified.
        std::wstring type = platform::Widen(ContentTypeOf(pageName));
        const bool ours = type != platform::Widen(kUnknownContentType);
        LPWSTR known = nullptr;
        if (!ours &&
            SUCCEEDED(FindMimeFromData(nullptr, url, nullptr, 0, nullptr, FMFD_URLASFILENAME,
                                       &known, 0)) &&
            known) {
            type = known;
            CoTaskMemFree(known);
        }
        sink->ReportProgress(ours ? BINDSTATUS_VERIFIEDMIMETYPEAVAILABLE
                                  : BINDSTATUS_MIMETYPEAVAILABLE,
                             type.c_str());
        if (!payload.empty() && NeedsFile(platform::Narrow(type))) {
            const std::wstring file = files_.Write(payload, pageName);
            if (!file.empty())
                sink->ReportProgress(BINDSTATUS_CACHEFILENAMEAVAILABLE, file.c_str());
        }
        const ULONG size = ULONG(std::min<std::uint64_t>(page_.size(), 0xFFFFFFFFu));
        sink->ReportData(BSCF_FIRSTDATANOTIFICATION | BSCF_LASTDATANOTIFICATION |
                             BSCF_DATAFULLYAVAILABLE,
                         size, size);
        sink->ReportResult(S_OK, 0, nullptr);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Continue(PROTOCOLDATA *) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Abort(HRESULT, DWORD) override { return S_OK; }
    // The page stays until the object goes: the URL layer may still read
    // what it was told is fully available after the request ended.
    HRESULT STDMETHODCALLTYPE Terminate(DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Suspend() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Resume() override { return E_NOTIMPL; }

    // S_FALSE once everything has been handed out (at once for a missing
    // page, which reads as empty).
    HRESULT STDMETHODCALLTYPE Read(void *buffer, ULONG count, ULONG *got) override {
        const ULONG delivered = buffer ? page_.Read(static_cast<char *>(buffer), count) : 0;
        if (got)
            *got = delivered;
        return page_.handedOut() >= page_.size() ? S_FALSE : S_OK;
    }
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER *) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE LockRequest(DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE UnlockRequest() override { return S_OK; }

    static bool Answers(REFIID iid) {
        return iid == IID_IInternetProtocolRoot || iid == IID_IInternetProtocol;
    }

  private:
    friend class SelfDeleting<TeProtocol, IInternetProtocol>;
    ~TeProtocol() = default;
    const BlockIndex &image_;
    CacheFiles &files_;
    PageStream page_;
};

class ProtocolFactory final : public SelfDeleting<ProtocolFactory, IClassFactory> {
  public:
    ProtocolFactory(const BlockIndex &image, CacheFiles &files) : image_(image), files_(files) {}
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown *outer, REFIID iid, void **out) override {
        if (outer)
            return CLASS_E_NOAGGREGATION;
        TeProtocol *protocol = new TeProtocol(image_, files_);
        const HRESULT result = protocol->QueryInterface(iid, out);
        protocol->Release();
        return result;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

    static bool Answers(REFIID iid) { return iid == IID_IClassFactory; }

  private:
    const BlockIndex &image_;
    CacheFiles &files_;
};

} // namespace

bool PageNameOfSiteAddress(const std::wstring &address, std::string &pageName) {
    const std::size_t prefix = std::size(kSitePrefix) - 1;
    if (address.size() < prefix)
        return false;
    for (std::size_t i = 0; i < prefix; ++i)
        if (platform::AsciiLower(address[i]) != kSitePrefix[i])
            return false;
    // The control escapes non-ASCII characters as UTF-8 percent escapes;
    // raw ones arrive as UTF-16 and become the UTF-8 the blocks are named in.
    pageName = PageNameFromAddress(platform::Narrow(address.substr(prefix)));
    return true;
}

CacheFiles::~CacheFiles() {
    if (folder_.empty())
        return;
    claim_.Release();
    platform::DeleteFolder(folder_);
}

std::wstring CacheFiles::Write(BytesView payload, const std::string &pageName) {
    try {
        if (folder_.empty()) {
            folder_ = MakeFreshTempFolder();
            claim_.Claim(folder_);
        }
    } catch (const std::exception &) {
        return {};
    }
    // The extension only: the rest of a page's name may not suit a file.
    const std::size_t dot = pageName.rfind('.');
    std::string extension = dot == std::string::npos ? "" : pageName.substr(dot);
    const bool plain =
        extension.size() <= 8 &&
        std::all_of(extension.begin() + (extension.empty() ? 0 : 1), extension.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        });
    const platform::Path file =
        folder_ / platform::Utf8Path(std::to_string(++next_) + (plain ? extension : ""));
    std::string reason;
    platform::NewFile out;
    if (out.Create(file, reason) != platform::WriteStatus::Ok)
        return {};
    try {
        InflateStream stream(payload);
        std::string piece(256 * 1024, '\0');
        for (std::size_t got; (got = stream.Read(&piece[0], piece.size())) > 0;)
            if (out.Write(BytesView(piece.data(), got), reason) != platform::WriteStatus::Ok)
                return {};
    } catch (const std::exception &) {
        return {}; // a damaged block: the file goes with `out`
    }
    if (out.Close(reason) != platform::WriteStatus::Ok)
        return {};
    return file.native();
}

ProtocolRegistration::ProtocolRegistration(const BlockIndex &image) {
    factory_ = new ProtocolFactory(image, files_);
    if (SUCCEEDED(CoInternetGetSession(0, &session_, 0)) && session_)
        registered_ =
            SUCCEEDED(session_->RegisterNameSpace(factory_, kClassId, L"http", 0, nullptr, 0));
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
