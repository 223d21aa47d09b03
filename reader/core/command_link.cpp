#include "reader/core/command_link.h"

#include "platform/ascii.h"
#include "reader/core/page_name.h"

namespace ebook::reader {
namespace {

constexpr std::string_view kMarker = "#DO#";
constexpr std::size_t kCommandLength = 5;

void ReplaceAll(std::string &text, std::string_view from, std::string_view to) {
    for (std::size_t pos = text.find(from); pos != std::string::npos;
         pos = text.find(from, pos + to.size()))
        text.replace(pos, from.size(), to);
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

} // namespace

std::optional<CommandLink> ParseCommandLink(std::string_view address) {
    const std::size_t at = address.find(kMarker);
    if (at == std::string_view::npos)
        return std::nullopt;
    const std::string_view rest = address.substr(at + kMarker.size());
    CommandLink link;
    link.commandText = platform::AsciiUpper(rest.substr(0, kCommandLength));
    link.command = CommandOf(link.commandText);
    std::string argument(rest.size() > kCommandLength ? rest.substr(kCommandLength) : "");
    ReplaceAll(argument, "%5C", "\\");
    ReplaceAll(argument, "%20", " ");
    link.argument = platform::AsciiUpper(argument);
    return link;
}

std::string CommandAddress(std::string_view address) {
    return PercentDecode(address, kCommandDecodedCharacters);
}

std::optional<CommandLink> ParseCommandAddress(std::string_view address) {
    return ParseCommandLink(CommandAddress(address));
}

std::string ReplacePlaceholders(std::string argument, const std::string &driveText,
                                const std::string &windowsText) {
    ReplaceAll(argument, "$DRV$", driveText);
    ReplaceAll(argument, "$WIN$", windowsText);
    return argument;
}

bool IsWebAddress(std::string_view target) {
    const std::size_t colon = target.find(':');
    if (colon == std::string_view::npos || colon < 2 || !platform::IsAsciiLetter(target[0]))
        return false;
    for (std::size_t i = 1; i < colon; ++i) {
        const char c = target[i];
        if (!platform::IsAsciiLetter(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' &&
            c != '.')
            return false;
    }
    return true;
}

} // namespace ebook::reader
