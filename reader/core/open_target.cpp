// Where an "OPEN#" argument points on this system: the Linux reader's mapping
// of drive-less Windows paths onto the file system. The Windows reader hands
// the argument to the shell as written and does not link this.
#include "reader/core/command_link.h"

#include "platform/ascii.h"

#include <filesystem>
#include <system_error>

namespace ebook::reader {
namespace fs = std::filesystem;
namespace {

// The entry of `folder` named `component`: the exact name when it exists,
// else the first entry that matches without regard to ASCII case.
std::optional<std::string> MatchInFolder(const fs::path &folder, const std::string &component) {
    std::error_code ec;
    if (fs::exists(folder / component, ec))
        return component;
    const std::string wanted = platform::AsciiUpper(component);
    fs::directory_iterator it(folder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (platform::AsciiUpper(name) == wanted)
            return name;
    }
    return std::nullopt;
}

} // namespace

std::string DriveTextOf(const platform::Path &volumeRoot) {
    std::string text = volumeRoot.generic_string();
    while (!text.empty() && text.back() == '/')
        text.pop_back();
    return text;
}

std::string ResolveOpenTarget(const std::string &target, const platform::Path &baseFolder) {
    if (target.empty() || IsWebAddress(target))
        return target;
    const bool absolute = target[0] == '\\' || target[0] == '/';
    fs::path resolved = absolute ? fs::path("/") : fs::path(baseFolder);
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
