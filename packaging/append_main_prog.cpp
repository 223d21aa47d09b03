// Packaging step: makes a built program carry the reader program as the raw
// block MAIN_PROG_FILE (the reader's bytes unchanged), followed by the
// Windows reader as the raw block MAIN_PROG_FILE_WIN32 when one is given.
// Usage: append-main-prog PROGRAM READER [WINDOWS_READER]
// Run again after any file changed, it replaces the blocks it added before.
#include "container/block_buffer.h"
#include "container/block_name.h"
#include "container/ebook_layout.h"
#include "container/file_io.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>

int main(int argc, char **argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: append-main-prog PROGRAM READER [WINDOWS_READER]\n");
        return 2;
    }
    const std::filesystem::path program = argv[1];
    const std::filesystem::path reader = argv[2];
    try {
        const ebook::Bytes image = ebook::ReadFileBytes(program);
        ebook::Bytes block =
            ebook::EncodeBlock(ebook::blocks::MainProgFile, ebook::ReadFileBytes(reader));
        if (argc == 4)
            block += ebook::EncodeBlock(ebook::blocks::MainProgFileWin32,
                                        ebook::ReadFileBytes(std::filesystem::path(argv[3])));
        // The block starts with the start marker and the name, which nothing
        // else in a program holds; a block found is the one added before.
        const ebook::Bytes start = block.substr(0, block.find(ebook::kBlockSeparator) + 1);
        std::size_t keep = image.find(start);
        if (keep == ebook::Bytes::npos)
            keep = image.size();
        else if (image.compare(keep, ebook::Bytes::npos, block) == 0)
            return 0; // already carries this reader
        // In place: the program keeps its file mode.
        std::filesystem::resize_file(program, keep);
        std::ofstream out(program, std::ios::binary | std::ios::app);
        out.write(block.data(), static_cast<std::streamsize>(block.size()));
        out.close();
        if (!out) {
            std::fprintf(stderr, "append-main-prog: cannot write file %s\n", program.c_str());
            return 1;
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "append-main-prog: %s\n", e.what());
        return 1;
    }
    return 0;
}
