// Opening a project file (.qvo) from a stranger. The first byte chooses the
// shape: the rest as the file's bytes; or split at "\n--\n" into settings
// text, file list stream and TOC stream, packed as the three blocks (with a
// head naming a real project folder prepended when the byte is odd, so the
// trees load). Any file opens or gives one of the documented errors; what
// opened saves, and that save opens and saves to the same bytes.
#include "compiler/core/project.h"
#include "compiler/core/project_file.h"
#include "container/block_buffer.h"
#include "container/ebook_layout.h"
#include "container/errors.h"
#include "fuzz/scratch_folder.h"
#include "treeview/saved_tree_stream.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using ebook::Bytes;

Bytes Assemble(std::string_view input, bool withHead) {
    std::string_view parts[3];
    for (auto &part : parts) {
        const std::size_t cut = input.find("\n--\n");
        part = input.substr(0, cut);
        input = cut == std::string_view::npos ? std::string_view() : input.substr(cut + 4);
    }
    std::string settings(parts[0]);
    if (withHead)
        settings = "[APP]\r\nVersion=300\r\n[PFiles]\r\nprojectdir=" +
                   ebook::fuzz::ScratchFolder().string() + "\r\n" + settings;
    ebook::BlockBuffer buffer;
    buffer.AddTextBlock(ebook::blocks::ProjectFileList, parts[1]);
    buffer.AddTextBlock(ebook::blocks::ProjectToc, parts[2]);
    buffer.AddTextBlock(ebook::blocks::ProjectSettings, settings);
    return std::move(buffer.bytes());
}

// Opens the file; false when it was refused or damaged.
bool Open(ebook::compiler::Project &project, const Bytes &bytes) {
    const auto file = ebook::fuzz::WriteScratchFile("project.qvo", bytes);
    try {
        return !ebook::compiler::Open_qvoFile(project, file).refused;
    } catch (const ebook::SavedTreeError &) {
    } catch (const ebook::DecompressionError &) {
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::string_view input(reinterpret_cast<const char *>(data) + 1, size - 1);
    const Bytes bytes = data[0] % 3 == 0 ? Bytes(input) : Assemble(input, data[0] % 3 == 1);
    ebook::compiler::Project project;
    if (!Open(project, bytes))
        return 0;
    const Bytes saved = ebook::compiler::ProjectFileBytes(project);
    ebook::compiler::Project again;
    if (!Open(again, saved) || ebook::compiler::ProjectFileBytes(again) != saved)
        std::abort();
    return 0;
}
