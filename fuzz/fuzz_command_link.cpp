// Command links from web pages: parsing the address, decoding its escapes,
// the drive placeholders, and resolving an OPEN# target against a small book
// folder. Links hold their command and an upper-cased argument; web
// addresses pass as they stand; relative targets stay below the folder.
#include "fuzz/scratch_folder.h"
#include "reader/core/command_link.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

namespace fs = std::filesystem;

namespace {

const fs::path &BookFolder() {
    static const fs::path folder = [] {
        const fs::path base = ebook::fuzz::FreshScratchSubfolder("book");
        fs::create_directories(base / "Docs" / "Sub");
        for (const char *name : {"Index.htm", "Docs/Guide.PDF", "Docs/Sub/a b.txt"})
            std::ofstream(base / name) << "x";
        return base;
    }();
    return folder;
}

bool HasLowerAscii(const std::string &text) {
    for (char c : text)
        if (c >= 'a' && c <= 'z')
            return true;
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view address(reinterpret_cast<const char *>(data), size);
    const std::string decoded = ebook::reader::CommandAddress(address);
    const auto link = ebook::reader::ParseCommandLink(decoded);
    if (link.has_value() != (decoded.find("#DO#") != std::string::npos))
        std::abort();
    if (!link)
        return 0;
    if (link->commandText.size() > 5 || HasLowerAscii(link->commandText) ||
        HasLowerAscii(link->argument))
        std::abort();
    const std::string target =
        ebook::reader::ReplacePlaceholders(link->argument, "/MEDIA/DISC", "/");
    const fs::path &base = BookFolder();
    const std::string resolved = ebook::reader::ResolveOpenTarget(target, base);
    if (ebook::reader::IsWebAddress(target) || target.empty()) {
        if (resolved != target)
            std::abort();
    } else if (target[0] != '/' && target[0] != '\\' &&
               resolved.compare(0, base.string().size(), base.string()) != 0) {
        std::abort();
    }
    return 0;
}
