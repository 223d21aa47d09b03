// The per-user store over a file that anyone may have edited, with key,
// value and data texts of any bytes. The input is split at "\n--\n" into the
// store file, a product name (its first 32 bytes), a key, a value name and
// the data. The store stays in its folder, a written value reads back
// exactly, and an erased key is gone.
#include "fuzz/scratch_folder.h"
#include "platform/user_store.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char *>(data), size);
    std::string parts[5];
    for (auto &part : parts) {
        const std::size_t cut = input.find("\n--\n");
        part = std::string(input.substr(0, cut));
        input = cut == std::string_view::npos ? std::string_view() : input.substr(cut + 4);
    }
    const auto &[file, product, key, value, text] = parts;

    const fs::path root = ebook::fuzz::FreshScratchSubfolder("store");
    // The product is the program's own short name, never outside input; a
    // long one would only meet the file system's name limit.
    ebook::platform::UserStore store(product.substr(0, 32), root);
    if (store.file().parent_path() != root / "quirvo-ebook")
        std::abort();
    fs::create_directories(store.file().parent_path());
    std::ofstream(store.file(), std::ios::binary) << file;

    store.Read(key, value);
    if (!store.Write(key, value, text) || store.Read(key, value) != text)
        std::abort();
    if (!store.EraseKey(key) || store.Read(key, value).has_value())
        std::abort();
    // The store, its folder and the lock file beside it; nothing else.
    const fs::path lock = store.file().string() + ".lock";
    for (const auto &entry : fs::recursive_directory_iterator(root)) {
        if (entry.path() != store.file() && entry.path() != store.file().parent_path() &&
            entry.path() != lock)
            std::abort();
    }
    return 0;
}
