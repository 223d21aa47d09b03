#include "reader/win/page_fetch.h"

#include "platform/file_system.h"
#include "platform/hex_text.h"
#include "platform/wide_text.h"

#include <windows.h>
#include <urlmon.h>

#include <cstring>

namespace ebook::reader {

namespace {

// Binds as the browser control binds: asynchronously, with the data pulled
// in the data callback until the handler says S_FALSE. (URLOpenBlockingStream
// is no stand-in: Wine's never passes the data callback on, and a synchronous
// bind of a handler without a cache file hands out its stream only when the
// data was read to the end during the bind, so it fails with
// INET_E_DATA_NOT_AVAILABLE although the handler did its part.)
class PageReceiver final : public IBindStatusCallback {
  public:
    std::wstring type;
    std::wstring cacheFile; // the file the handler wrote the page to, if any
    std::string body;
    bool ended = false;
    bool stopped = false;
    HRESULT result = S_OK;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void **out) override {
        if (iid == IID_IUnknown || iid == IID_IBindStatusCallback) {
            *out = static_cast<IBindStatusCallback *>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // Lives on the caller's stack for the one blocking call.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE OnStartBinding(DWORD, IBinding *) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetPriority(LONG *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OnLowResource(DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnProgress(ULONG, ULONG, ULONG status, LPCWSTR text) override {
        if ((status == BINDSTATUS_MIMETYPEAVAILABLE ||
             status == BINDSTATUS_VERIFIEDMIMETYPEAVAILABLE) &&
            text)
            type = text;
        if (status == BINDSTATUS_CACHEFILENAMEAVAILABLE && text)
            cacheFile = text;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnStopBinding(HRESULT status, LPCWSTR) override {
        result = status;
        stopped = true;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetBindInfo(DWORD *flags, BINDINFO *info) override {
        if (flags)
            *flags =
                BINDF_ASYNCHRONOUS | BINDF_ASYNCSTORAGE | BINDF_PULLDATA | BINDF_GETNEWESTVERSION;
        if (info) {
            const ULONG size = info->cbSize;
            std::memset(info, 0, size);
            info->cbSize = size;
            info->dwBindVerb = BINDVERB_GET;
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnDataAvailable(DWORD, DWORD, FORMATETC *,
                                              STGMEDIUM *medium) override {
        if (medium && medium->tymed == TYMED_ISTREAM && medium->pstm)
            ended = Drain(medium->pstm, body) || ended;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnObjectAvailable(REFIID, IUnknown *) override { return S_OK; }

    // Small pieces, as the browser reads, so that a page crosses several
    // Read calls of the handler. True at the end of the data; E_PENDING
    // waits for the next data callback.
    static bool Drain(IStream *stream, std::string &into) {
        char piece[4096];
        for (;;) {
            ULONG got = 0;
            const HRESULT result = stream->Read(piece, sizeof piece, &got);
            into.append(piece, got);
            if (result != S_OK || got == 0)
                return result == S_FALSE || (SUCCEEDED(result) && got == 0);
        }
    }
};
// Pumps messages until the bind stops (the URL layer calls back through
// them) or ten seconds passed.
HRESULT Fetch(const std::wstring &address, PageReceiver &receiver) {
    IMoniker *moniker = nullptr;
    HRESULT result = CreateURLMonikerEx(nullptr, address.c_str(), &moniker, URL_MK_UNIFORM);
    if (FAILED(result))
        return result;
    IBindCtx *context = nullptr;
    result = CreateAsyncBindCtx(0, &receiver, nullptr, &context);
    IStream *stream = nullptr;
    if (SUCCEEDED(result))
        result = moniker->BindToStorage(context, nullptr, IID_IStream,
                                        reinterpret_cast<void **>(&stream));
    const ULONGLONG deadline = GetTickCount64() + 10000;
    while (SUCCEEDED(result) && !receiver.stopped && GetTickCount64() < deadline) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    if (SUCCEEDED(result))
        result = !receiver.stopped ? E_ABORT : receiver.result;
    // What the data callback left unread comes from the stream.
    if (SUCCEEDED(result) && stream && !receiver.ended)
        PageReceiver::Drain(stream, receiver.body);
    if (stream)
        stream->Release();
    if (context)
        context->Release();
    moniker->Release();
    return result;
}

// The size of the file the handler wrote the page to, while it is there;
// "-" when it gave none.
std::string CacheFileSize(const PageReceiver &receiver) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (receiver.cacheFile.empty() ||
        !GetFileAttributesExW(receiver.cacheFile.c_str(), GetFileExInfoStandard, &data))
        return "-";
    return std::to_string((std::uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow);
}

} // namespace

int FetchPages(const std::vector<std::wstring> &addresses, const platform::Path &outFile) {
    // Built in memory and written with plain file calls: no file streams in
    // the shipped reader for the sake of a test switch.
    std::string report;
    int failures = 0;
    for (const std::wstring &address : addresses) {
        PageReceiver receiver;
        const HRESULT result = Fetch(address, receiver);
        report += platform::Narrow(address) + '\t';
        if (FAILED(result)) {
            report +=
                "-\terror 0x" + platform::HexDigits(static_cast<std::uint32_t>(result)) + "\n\n";
            ++failures;
            continue;
        }
        report += (receiver.type.empty() ? std::string("-") : platform::Narrow(receiver.type)) +
                  '\t' + std::to_string(receiver.body.size()) + '\t' + CacheFileSize(receiver) +
                  '\n';
        report += receiver.body;
        report += '\n';
    }
    std::string reason;
    if (platform::ReplaceFileContents(outFile, report, reason) != platform::FileStatus::Ok)
        return int(addresses.size()) + 1;
    return failures;
}

} // namespace ebook::reader
