#include "fuzz/scratch_folder.h"

#include <cstdlib>
#include <fstream>
#include <string>
#include <system_error>
#include <unistd.h>

namespace ebook::fuzz {

namespace fs = std::filesystem;

namespace {

fs::path MakeFolder() {
    std::error_code ec;
    const fs::path root =
        fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string pattern = (root / "ebook-fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        std::abort();
    return pattern;
}

struct Folder {
    fs::path path = MakeFolder();
    ~Folder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

} // namespace

const fs::path &ScratchFolder() {
    static const Folder folder;
    return folder.path;
}

fs::path WriteScratchFile(const std::string &name, std::string_view bytes) {
    const fs::path file = ScratchFolder() / name;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush())
        std::abort();
    return file;
}

fs::path FreshScratchSubfolder(const std::string &name) {
    const fs::path folder = ScratchFolder() / name;
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder, ec);
    if (ec)
        std::abort();
    return folder;
}

} // namespace ebook::fuzz
