#include "container/safe_name.h"

#include "platform/ascii.h"

#include <array>
#include <string_view>

namespace ebook {
namespace {

// Windows opens these as devices in every folder, whatever extension
// follows ("CON.HTM", "nul.txt") and with spaces before it ("AUX .HTM").
bool IsDeviceName(std::string_view component) {
    std::string_view stem = component.substr(0, component.find('.'));
    while (!stem.empty() && stem.back() == ' ')
        stem.remove_suffix(1);
    static constexpr std::array<std::string_view, 7> kPlain = {"CON",    "PRN",     "AUX",   "NUL",
                                                               "CONIN$", "CONOUT$", "CLOCK$"};
    for (std::string_view device : kPlain)
        if (platform::EqualsIgnoringCase(stem, device))
            return true;
    // COM0-9 and LPT0-9, and the superscript digits Windows also takes.
    static constexpr std::array<std::string_view, 3> kSuperscripts = {"\xC2\xB9", "\xC2\xB2",
                                                                      "\xC2\xB3"};
    for (std::string_view port : {std::string_view("COM"), std::string_view("LPT")}) {
        if (stem.size() < 4 || !platform::EqualsIgnoringCase(stem.substr(0, 3), port))
            continue;
        const std::string_view number = stem.substr(3);
        if (number.size() == 1 && number[0] >= '0' && number[0] <= '9')
            return true;
        for (std::string_view digit : kSuperscripts)
            if (number == digit)
                return true;
    }
    return false;
}

std::string ComponentReason(std::string_view component) {
    if (component.empty())
        return "an empty component (a rooted, UNC or doubled \"/\" name)";
    if (component == "." || component == "..")
        return "a \"" + std::string(component) + "\" component";
    if (component.back() == '.' || component.back() == ' ')
        return "a component ending in a dot or a space, which Windows drops";
    if (IsDeviceName(component))
        return "the reserved device name " + std::string(component);
    return {};
}

} // namespace

std::string UnsafeNameReason(BytesView name) {
    if (name.empty())
        return "an empty name";
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20)
            return "a control character";
        // "\" and ":" lead out of the folder (separators, drive letters,
        // streams); the rest Windows refuses or takes as wildcards.
        if (std::string_view("\\:*?\"<>|").find(c) != std::string_view::npos)
            return std::string("the character \"") + c + "\"";
    }
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = name.find('/', start);
        const std::string reason = ComponentReason(
            name.substr(start, slash == BytesView::npos ? BytesView::npos : slash - start));
        if (!reason.empty())
            return reason;
        if (slash == BytesView::npos)
            return {};
        start = slash + 1;
    }
}

bool IsSafeRelativeName(BytesView name) {
    return UnsafeNameReason(name).empty();
}

} // namespace ebook
