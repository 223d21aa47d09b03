#include "reader/win/page_fetch.h"

#include "platform/wide_text.h"

#include <windows.h>
#include <urlmon.h>

#include <cstdio>
#include <cstring>
#include <fstream>

namespace ebook::reader {

namespace {

// Notes the content type the handler announces; everything else is left to
// the URL layer's defaults.
class TypeWatcher final : public IBindStatusCallback {
  public:
    std::wstring type;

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
             status == BINDSTATUS_VERIFIEDMIMETYPEAVAILABLE) && text)
            type = text;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnStopBinding(HRESULT, LPCWSTR) override { return S_OK; }
    // A plain synchronous read, as the blocking call expects of its caller.
    HRESULT STDMETHODCALLTYPE GetBindInfo(DWORD *flags, BINDINFO *info) override {
        if (flags)
            *flags = BINDF_GETNEWESTVERSION;
        if (info) {
            const ULONG size = info->cbSize;
            std::memset(info, 0, size);
            info->cbSize = size;
            info->dwBindVerb = BINDVERB_GET;
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnDataAvailable(DWORD, DWORD, FORMATETC *, STGMEDIUM *) override {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnObjectAvailable(REFIID, IUnknown *) override { return S_OK; }
};

} // namespace

int FetchPages(const std::vector<std::wstring> &addresses, const std::filesystem::path &outFile) {
    std::ofstream out(outFile, std::ios::binary | std::ios::trunc);
    int failures = 0;
    for (const std::wstring &address : addresses) {
        TypeWatcher watcher;
        IStream *stream = nullptr;
        const HRESULT result = URLOpenBlockingStreamW(nullptr, address.c_str(), &stream, 0, &watcher);
        out << platform::Narrow(address) << '\t';
        if (FAILED(result) || !stream) {
            char code[32];
            std::snprintf(code, sizeof code, "error 0x%08lX", static_cast<unsigned long>(result));
            out << "-\t" << code << "\n\n";
            ++failures;
            continue;
        }
        std::string body;
        char buffer[16384];
        ULONG got = 0;
        while (SUCCEEDED(stream->Read(buffer, sizeof buffer, &got)) && got > 0)
            body.append(buffer, got);
        stream->Release();
        out << (watcher.type.empty() ? "-" : platform::Narrow(watcher.type)) << '\t' << body.size()
            << '\n'
            << body << '\n';
    }
    return failures;
}

} // namespace ebook::reader
