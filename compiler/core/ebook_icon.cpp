#include "compiler/core/ebook_icon.h"

#include "compiler/core/icon_file.h"
#include "compiler/core/res_tree.h"
#include "container/block_buffer.h"
#include "container/compression.h"
#include "container/ebook_layout.h"
#include "container/errors.h"
#include "container/file_io.h"

#include <fstream>
#include <system_error>

namespace ebook::compiler {

namespace {

constexpr int kEightBits = 2;
constexpr std::uint32_t kProgramIconId = 1;

bool IsLinuxProgram(const std::filesystem::path &file) {
    std::ifstream in(file, std::ios::binary);
    char magic[4] = {};
    return in.read(magic, 4) && magic[0] == '\x7F' && magic[1] == 'E' && magic[2] == 'L' &&
           magic[3] == 'F';
}

// Appends the icon block; a failed append is cut off again.
void AppendIconBlock(const std::filesystem::path &output, const Bytes &ico) {
    const Bytes block = EncodeBlock(blocks::Icon, CompressBytes(ico));
    std::error_code ec;
    const auto oldSize = std::filesystem::file_size(output, ec);
    if (ec)
        throw FileError(FileErrorKind::CannotOpen, "cannot open file " + output.string());
    std::ofstream out(output, std::ios::binary | std::ios::app);
    out.write(block.data(), static_cast<std::streamsize>(block.size()));
    out.close();
    if (!out) {
        std::filesystem::resize_file(output, oldSize, ec);
        throw FileError(FileErrorKind::CannotWrite, "cannot write file " + output.string());
    }
}

// A private folder for the temporary icon file, removed with it.
class TempIconFolder {
  public:
    TempIconFolder() : folder_(MakeFreshTempFolder()) {}
    ~TempIconFolder() {
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    TempIconFolder(const TempIconFolder &) = delete;
    TempIconFolder &operator=(const TempIconFolder &) = delete;
    std::filesystem::path file() const { return folder_ / "TempIcon.ico"; }

  private:
    std::filesystem::path folder_;
};

} // namespace

void CheckIconFileName(const std::string &name) {
    if (std::filesystem::path(name).extension().string() != ".ico")
        throw IconError(IconErrorKind::NotIconFile, name + " 不是图标文件。");
}

bool ReplaceEbookIcon(const std::filesystem::path &output, const std::filesystem::path &iconFile) {
    const Bytes ico = ReadFileBytes(iconFile);
    const IconImage image = ReadIconImage(ico, iconFile.string());
    if (IsLinuxProgram(output)) {
        AppendIconBlock(output, ico);
        return true;
    }
    TempIconFolder temp;
    if (WriteIconFile(temp.file(), image, kEightBits) < 0)
        return false;
    std::error_code ec;
    if (std::filesystem::exists(temp.file(), ec))
        ReplaceIconResource(output, output, temp.file(), kProgramIconId);
    return true;
}

} // namespace ebook::compiler
