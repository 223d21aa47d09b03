#include "reader/win/frame_chain.h"

#include "platform/wide_text.h"

#include <oleidl.h>

namespace ebook::reader {
namespace {

// Pages nest frames a few levels deep; a page that nests without end is cut
// short (and what lies deeper stays unknown).
constexpr int kMaxDepth = 16;
constexpr std::size_t kMaxFrames = 256;

std::string AddressOf(IWebBrowser2 *browser) {
    std::string text;
    BSTR url = nullptr;
    if (SUCCEEDED(browser->get_LocationURL(&url)) && url)
        text = platform::Narrow(std::wstring_view(url, SysStringLen(url)));
    SysFreeString(url);
    return text;
}

// Walks the frames below one page, depth first, remembering the addresses
// of the pages above the frame being looked at.
class FrameWalk {
  public:
    FrameWalk(IUnknown *target, FrameNavigation &out) : target_(target), out_(out) {}

    void Below(IWebBrowser2 *page, int depth) {
        IDispatch *document = nullptr;
        IOleContainer *container = nullptr;
        IEnumUnknown *frames = nullptr;
        if (SUCCEEDED(page->get_Document(&document)) && document &&
            SUCCEEDED(document->QueryInterface(IID_IOleContainer,
                                               reinterpret_cast<void **>(&container))) &&
            SUCCEEDED(container->EnumObjects(OLECONTF_EMBEDDINGS, &frames)) && frames) {
            above_.push_back(AddressOf(page));
            IUnknown *object = nullptr;
            while (frames->Next(1, &object, nullptr) == S_OK && object) {
                IWebBrowser2 *frame = nullptr;
                if (SUCCEEDED(object->QueryInterface(IID_IWebBrowser2,
                                                     reinterpret_cast<void **>(&frame)))) {
                    Visit(frame, depth);
                    frame->Release();
                }
                object->Release();
            }
            above_.pop_back();
        } else if (depth > 0) {
            out_.windowFrames.emplace_back(); // a document that cannot be read
        }
        if (frames)
            frames->Release();
        if (container)
            container->Release();
        if (document)
            document->Release();
    }

  private:
    void Visit(IWebBrowser2 *frame, int depth) {
        if (out_.windowFrames.size() >= kMaxFrames) {
            out_.frameKnown = false;
            return;
        }
        out_.windowFrames.push_back(AddressOf(frame));
        if (target_ && IdentityOf(frame) == target_) {
            out_.frameKnown = true;
            out_.frameAddress = out_.windowFrames.back();
            out_.aroundAddresses.assign(above_.rbegin(), above_.rend());
        }
        if (depth + 1 < kMaxDepth)
            Below(frame, depth + 1);
        else
            out_.windowFrames.emplace_back(); // deeper frames are not looked at
    }

    IUnknown *target_;
    FrameNavigation &out_;
    std::vector<std::string> above_;
};

} // namespace

IUnknown *IdentityOf(IUnknown *object) {
    IUnknown *identity = nullptr;
    if (object &&
        SUCCEEDED(object->QueryInterface(IID_IUnknown, reinterpret_cast<void **>(&identity))) &&
        identity)
        identity->Release(); // the object holds it while it lives
    return identity;
}

FrameNavigation DescribeFrames(IWebBrowser2 *top, IDispatch *frame) {
    FrameNavigation navigation;
    if (!top || !frame)
        return navigation;
    IUnknown *target = IdentityOf(frame);
    FrameWalk walk(target, navigation);
    walk.Below(top, 0);
    if (target && target == IdentityOf(top)) {
        navigation.frameKnown = navigation.windowFrames.size() < kMaxFrames;
        navigation.frameAddress = AddressOf(top);
        navigation.aroundAddresses.clear();
    }
    return navigation;
}

} // namespace ebook::reader
