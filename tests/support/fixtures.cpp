#include "tests/support/fixtures.h"

#include "container/block_buffer.h"
#include "container/book_end.h"
#include "container/compression.h"
#include "platform/file_system.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#ifdef __linux__
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace ebook::test {

namespace fs = std::filesystem;

TempFolder::TempFolder() {
    std::random_device random;
    std::string reason;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path folder =
            fs::temp_directory_path() / ("ebook-test-" + std::to_string(random() % 100000000));
        const platform::FolderStatus status = platform::CreatePrivateFolder(folder, reason);
        if (status == platform::FolderStatus::Created) {
            path_ = folder;
            return;
        }
        if (status == platform::FolderStatus::Failed)
            break;
    }
    throw std::runtime_error("cannot create a temporary folder for a test: " + reason);
}

TempFolder::~TempFolder() {
    std::error_code ec;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

void WriteFile(const fs::path &file, BytesView content) {
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!out)
        throw std::runtime_error("cannot write test file " + file.string());
}

Bytes BmpFile(int width, int height, char fill) {
    const std::uint32_t stride = (static_cast<std::uint32_t>(width) * 3 + 3) / 4 * 4;
    const std::uint32_t pixels = stride * static_cast<std::uint32_t>(height);
    Bytes bmp;
    auto put = [&](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            bmp.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    bmp += "BM";
    put(54 + pixels, 4);
    put(0, 4);
    put(54, 4);
    put(40, 4);
    put(static_cast<std::uint32_t>(width), 4);
    put(static_cast<std::uint32_t>(height), 4);
    put(1, 2);
    put(24, 2);
    put(0, 4); // uncompressed
    put(pixels, 4);
    put(2835, 4);
    put(2835, 4);
    put(0, 4);
    put(0, 4);
    bmp.append(pixels, fill);
    return bmp;
}

Bytes ReadFile(const fs::path &file) {
    std::ifstream in(file, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> FolderNames(const std::filesystem::path &folder) {
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::set<std::string> FilesBelow(const std::filesystem::path &folder) {
    std::set<std::string> files;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files.insert(entry.path().lexically_relative(folder).generic_u8string());
    return files;
}

fs::path WriteSite(const fs::path &folder,
                   const std::vector<std::pair<std::string, Bytes>> &files) {
    fs::create_directories(folder);
    for (const auto &[name, content] : files)
        WriteFile(folder / name, content);
    return folder;
}

Bytes AssembleEbook(const Bytes &readerProgram,
                    const std::vector<std::pair<std::string, Bytes>> &blocks) {
    Bytes image = readerProgram;
    for (const auto &[name, payload] : blocks)
        AppendBlock(image, name, CompressBytes(payload));
    image += BookEndBlock(image.size());
    return image;
}

Bytes FakeReaderProgram() {
    return Bytes("\x7F"
                 "ELF fake reader program\0code\0#1!#\0constant\0",
                 44) +
           Bytes(200, '\x90');
}

#ifdef __linux__
namespace {
// Capabilities are per thread on Linux: capset changes only the caller.
bool Capabilities(__user_cap_data_struct (&data)[2], bool set) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(set ? SYS_capset : SYS_capget, &header, data) == 0;
}
} // namespace

HonourFilePermissions::HonourFilePermissions() {
    __user_cap_data_struct data[2]{};
    if (!Capabilities(data, false))
        return;
    saved_[0] = data[0].effective;
    saved_[1] = data[1].effective;
    data[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    changed_ = Capabilities(data, true);
}

HonourFilePermissions::~HonourFilePermissions() {
    __user_cap_data_struct data[2]{};
    if (!changed_ || !Capabilities(data, false))
        return;
    data[0].effective = saved_[0];
    data[1].effective = saved_[1];
    Capabilities(data, true);
}

#else
// Elsewhere (the Windows tests under Wine) there are no capabilities to drop.
HonourFilePermissions::HonourFilePermissions() = default;
HonourFilePermissions::~HonourFilePermissions() = default;
#endif

} // namespace ebook::test
