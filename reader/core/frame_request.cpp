#include "reader/core/frame_request.h"

#include "platform/ascii.h"
#include "reader/core/page_name.h"

#include <algorithm>

namespace ebook::reader {
namespace {

bool IsDrivePath(std::string_view address) {
    const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    return address.size() >= 3 && letter(address[0]) && address[1] == ':' &&
           (address[2] == '/' || address[2] == '\\');
}

bool IsFileAddress(std::string_view address) {
    return address.size() >= 5 && platform::AsciiUpper(address.substr(0, 5)) == "FILE:";
}

void ReplaceAll(std::string &text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

} // namespace

std::string WindowsAddressKey(std::string_view address) {
    std::string key = PercentDecode(address, /*nonAsciiOnly=*/true);
    ReplaceAll(key, "%20", " ");
    if (IsDrivePath(key))
        key = "file:///" + key;
    if (!IsFileAddress(key))
        return key;
    std::replace(key.begin(), key.end(), '\\', '/');
    return platform::AsciiUpper(key);
}

CommandRequest RequestOfFrameNavigation(const FrameNavigation &navigation,
                                        std::string_view baseAddress) {
    CommandRequest request;
    if (navigation.byReader) {
        request.from = CommandRequest::From::Reader;
        return request;
    }
    const std::string document = WindowsAddressKey(navigation.frameAddress);
    if (!navigation.frameKnown || document.empty() || document == "about:blank")
        return request;
    const std::string base = WindowsAddressKey(baseAddress);
    request.from = CommandRequest::From::Document;
    request.document = document;
    for (const std::string &around : navigation.aroundAddresses)
        request.ancestorOrigins.emplace_back(OriginOf(WindowsAddressKey(around)));
    for (const std::string &hop : navigation.hops)
        request.hops.push_back(WindowsAddressKey(hop));
    request.foreignFramesInside = std::size_t(std::count_if(
        navigation.windowFrames.begin(), navigation.windowFrames.end(),
        [&](const std::string &frame) { return !IsBookAddress(WindowsAddressKey(frame), base); }));
    return request;
}

} // namespace ebook::reader
