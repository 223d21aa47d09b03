#include "compiler/core/ebook_icon.h"

#include "compiler/core/icon_file.h"
#include "compiler/core/res_tree.h"
#include "container/block_buffer.h"
#include "container/compression.h"
#include "container/ebook_layout.h"
#include "container/errors.h"
#include "container/file_io.h"

#include <fstream>
#include <sstream>
#include <system_error>

namespace ebook::compiler {

namespace {

constexpr int kEightBits = 2;
constexpr std::uint32_t kProgramIconId = 1;
// Directory and one entry in front of the image of a one-image icon file.
constexpr std::size_t kIconFileHeader = 22;

bool IsLinuxProgram(BytesView program) {
    return program.substr(0, 4) == BytesView("\x7F"
                                             "ELF",
                                             4);
}

// Appends the icon block; a failed append is cut off again.
void AppendIconBlock(const std::filesystem::path &output, const Bytes &block) {
    std::error_code ec;
    const auto oldSize = std::filesystem::file_size(output, ec);
    if (ec)
        throw FileError(ErrorKind::CannotOpen, "cannot open file " + output.string());
    std::ofstream out(output, std::ios::binary | std::ios::app);
    out.write(block.data(), static_cast<std::streamsize>(block.size()));
    out.close();
    if (!out) {
        std::filesystem::resize_file(output, oldSize, ec);
        throw FileError(ErrorKind::CannotWrite, "cannot write file " + output.string());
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

CheckedIcon CheckEbookIcon(BytesView reader, const std::filesystem::path &iconFile,
                           const std::string &programName) {
    CheckedIcon icon;
    icon.file = iconFile;
    icon.ico = ReadFileBytes(iconFile);
    icon.image = ReadIconImage(icon.ico, iconFile.string());
    icon.linuxReader = IsLinuxProgram(reader);
    if (icon.linuxReader)
        return icon;
    // The checks the patch makes, on the reader's bytes instead of the file.
    std::istringstream program{std::string(reader)};
    const ResourceSection section = FindResourceSection(program, programName);
    TResTree tree(program, section.rawDataPointer, programName);
    tree.Read();
    const TResData *target = nullptr;
    for (const TResData *data : tree.dataEntries()) {
        if (data->resourceId == kProgramIconId && data->size != 0 && data->dataAddress != 0) {
            target = data;
            break;
        }
    }
    if (!target)
        throw IconError(IconErrorKind::NoMatchingIcon, "没有匹配的图标在\n" + programName);
    const Bytes converted = EncodeIconFile(icon.image, kEightBits);
    if (converted.size() < kIconFileHeader || converted.size() - kIconFileHeader != target->size)
        throw IconError(IconErrorKind::NoMatchingIcon, "没有匹配的图标在\nTempIcon.ico");
    return icon;
}

Bytes IconBlock(const CheckedIcon &icon) {
    return EncodeBlock(blocks::Icon, CompressBytes(icon.ico));
}

bool PatchEbookIcon(const CheckedIcon &icon, const std::filesystem::path &ebook) {
    TempIconFolder temp;
    if (WriteIconFile(temp.file(), icon.image, kEightBits) < 0)
        return false;
    std::error_code ec;
    if (std::filesystem::exists(temp.file(), ec))
        ReplaceIconResource(ebook, ebook, temp.file(), kProgramIconId);
    return true;
}

bool ReplaceEbookIcon(const std::filesystem::path &output, const std::filesystem::path &iconFile) {
    const CheckedIcon icon = CheckEbookIcon(ReadFileBytes(output), iconFile, output.string());
    if (icon.linuxReader) {
        AppendIconBlock(output, IconBlock(icon));
        return true;
    }
    return PatchEbookIcon(icon, output);
}

} // namespace ebook::compiler
