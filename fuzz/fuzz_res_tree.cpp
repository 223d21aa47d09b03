// Windows program files and icons from strangers: the resource section, the
// icon entries of the resource tree, and patching an icon image in place.
// The input is a program, then optionally "#ICO#" and an icon file. Each step
// ends with its documented error or a result; a patch that fails writes
// nothing, and one that succeeds keeps the program's size.
#include "compiler/core/icon_file.h"
#include "compiler/core/res_tree.h"
#include "container/errors.h"
#include "container/file_io.h"
#include "fuzz/scratch_folder.h"

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    const std::size_t cut = input.find("#ICO#");
    const std::string_view program = input.substr(0, cut);
    const std::string_view icon =
        cut == std::string_view::npos ? std::string_view() : input.substr(cut + 5);

    std::istringstream in{std::string(program)};
    try {
        const auto section = ebook::compiler::FindResourceSection(in, "fuzz");
        ebook::compiler::TResTree tree(in, section.rawDataPointer, "fuzz");
        tree.Read();
        for (const auto *entry : tree.dataEntries()) {
            if (entry->children().size() != 0)
                std::abort();
        }
    } catch (const ebook::compiler::IconError &) {
    }

    const fs::path programFile = ebook::fuzz::WriteScratchFile("program.exe", program);
    const fs::path iconFile = ebook::fuzz::WriteScratchFile("icon.ico", icon);
    const fs::path output = ebook::fuzz::ScratchFolder() / "output.exe";
    std::error_code ec;
    fs::remove(output, ec);
    try {
        ebook::compiler::ReplaceIconResource(programFile, output, iconFile,
                                             size != 0 ? data[0] % 3 : 0);
    } catch (const ebook::compiler::IconError &) {
        if (fs::exists(output, ec))
            std::abort();
        return 0;
    }
    if (fs::file_size(output, ec) != program.size())
        std::abort();
    return 0;
}
