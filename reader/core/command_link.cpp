#include "reader/core/command_link.h"
#include "reader/core/page_name.h"

#include <system_error>

namespace ebook::reader {
namespace {

constexpr std::string_view kMarker = "#DO#";
constexpr std::size_t kCommandLength = 5;

void ReplaceAll(std::string &text, std::string_view from, std::string_view to) {
    for (std::size_t pos = text.find(from); pos != std::string::npos;
         pos = text.find(from, pos + to.size()))
        text.replace(pos, from.size(), to);
}

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

bool SameIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    return true;
}

LinkCommand CommandOf(std::string_view text) {
    static constexpr std::pair<std::string_view, LinkCommand> kCommands[] = {
        {"SHOW#", LinkCommand::Show}, {"OPEN#", LinkCommand::Open}, {"EXIT#", LinkCommand::Exit},
        {"FIND#", LinkCommand::Find}, {"TOC1#", LinkCommand::Toc},  {"PRIN#", LinkCommand::Print},
    };
    for (const auto &[name, command] : kCommands)
        if (text == name)
            return command;
    return LinkCommand::Unknown;
}

// The entry of `folder` named `component`: the exact name when it exists,
// else the first entry that matches without regard to ASCII case.
std::optional<std::string> MatchInFolder(const std::filesystem::path &folder,
                                         const std::string &component) {
    std::error_code ec;
    if (std::filesystem::exists(folder / component, ec))
        return component;
    std::filesystem::directory_iterator it(folder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (SameIgnoringAsciiCase(name, component))
            return name;
    }
    return std::nullopt;
}

} // namespace

std::string UpperAscii(std::string_view text) {
    std::string out(text);
    for (char &c : out)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return out;
}

std::optional<CommandLink> ParseCommandLink(std::string_view address) {
    const std::size_t at = address.find(kMarker);
    if (at == std::string_view::npos)
        return std::nullopt;
    const std::string_view rest = address.substr(at + kMarker.size());
    CommandLink link;
    link.commandText = UpperAscii(rest.substr(0, kCommandLength));
    link.command = CommandOf(link.commandText);
    std::string argument(rest.size() > kCommandLength ? rest.substr(kCommandLength) : "");
    ReplaceAll(argument, "%5C", "\\");
    ReplaceAll(argument, "%20", " ");
    link.argument = UpperAscii(argument);
    return link;
}

std::string DecodeNonAsciiEscapes(std::string_view address) {
    return PercentDecode(address, /*nonAsciiOnly=*/true);
}

std::string ReplacePlaceholders(std::string argument, const std::string &driveText,
                                const std::string &windowsText) {
    ReplaceAll(argument, "$DRV$", driveText);
    ReplaceAll(argument, "$WIN$", windowsText);
    return argument;
}

std::string DriveTextOf(const std::filesystem::path &volumeRoot) {
    std::string text = volumeRoot.generic_string();
    while (!text.empty() && text.back() == '/')
        text.pop_back();
    return text;
}

bool IsWebAddress(std::string_view target) {
    const std::size_t colon = target.find(':');
    if (colon == std::string_view::npos || colon < 2 || !IsAsciiLetter(target[0]))
        return false;
    for (std::size_t i = 1; i < colon; ++i) {
        const char c = target[i];
        if (!IsAsciiLetter(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.')
            return false;
    }
    return true;
}

std::string ResolveOpenTarget(const std::string &target, const std::filesystem::path &baseFolder) {
    if (target.empty() || IsWebAddress(target))
        return target;
    const bool absolute = target[0] == '\\' || target[0] == '/';
    std::filesystem::path resolved = absolute ? std::filesystem::path("/") : baseFolder;
    bool matching = true;
    std::size_t start = 0;
    while (start <= target.size()) {
        std::size_t end = target.find_first_of("\\/", start);
        if (end == std::string::npos)
            end = target.size();
        const std::string component = target.substr(start, end - start);
        start = end + 1;
        if (component.empty())
            continue;
        if (matching && component != "." && component != "..") {
            if (auto found = MatchInFolder(resolved, component)) {
                resolved /= *found;
                continue;
            }
            matching = false;
        }
        resolved /= component;
    }
    return resolved.string();
}

} // namespace ebook::reader
