#include "compiler/core/res_tree.h"

#include "compiler/core/icon_file.h"
#include "container/errors.h"

#include <array>
#include <fstream>
#include <system_error>

namespace ebook::compiler {

namespace {

constexpr std::uint32_t kIconType = 3;
constexpr std::uint32_t kSubdirectoryBit = 0x80000000u;
constexpr int kTypeLevel = 2;
constexpr int kIdLevel = 4;
constexpr int kLanguageLevel = 6;
constexpr int kDataLevel = 7;
// Real programs carry a few hundred resource nodes; directories that point at
// each other can multiply without end, so reading stops far above that.
constexpr std::size_t kMaxNodes = 100000;

std::uint32_t U16(const char *b) {
    return static_cast<std::uint8_t>(b[0]) |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[1])) << 8;
}
std::uint32_t U32(const char *b) {
    return U16(b) | U16(b + 2) << 16;
}

std::string NoResources(const std::string &name) {
    return "没有资源区段在\n" + name;
}
std::string NoMatch(const std::string &name) {
    return "没有匹配的图标在\n" + name;
}

// Reads exactly n bytes at `at`; false when the stream ends first.
bool ReadAt(std::istream &in, std::uint64_t at, char *into, std::size_t n) {
    in.clear();
    in.seekg(static_cast<std::streamoff>(at));
    if (!in)
        return false;
    in.read(into, static_cast<std::streamsize>(n));
    return static_cast<std::size_t>(in.gcount()) == n;
}

std::ifstream OpenForReading(const std::filesystem::path &file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw FileError(ErrorKind::CannotOpen, "cannot open file " + file.string());
    return in;
}

} // namespace

std::istream &TRes::stream() const {
    return owner_.stream();
}

void TResDir::Read(int level) {
    TResTree &tree = owner();
    tree.Visit();
    std::array<char, 16> raw{};
    tree.ReadBytes(raw.data(), raw.size());
    header_.characteristics = U32(raw.data());
    header_.timeStamp = U32(raw.data() + 4);
    header_.majorVersion = static_cast<std::uint16_t>(U16(raw.data() + 8));
    header_.minorVersion = static_cast<std::uint16_t>(U16(raw.data() + 10));
    header_.namedEntries = static_cast<std::uint16_t>(U16(raw.data() + 12));
    header_.idEntries = static_cast<std::uint16_t>(U16(raw.data() + 14));
    const std::size_t entries = std::size_t{header_.namedEntries} + header_.idEntries;
    for (std::size_t i = 0; i < entries; ++i) {
        auto entry = std::make_unique<TResEnt>(tree);
        entry->Read(level + 1);
        if (!entry->children().empty())
            children_.push_back(std::move(entry));
    }
}

void TResEnt::Read(int level) {
    TResTree &tree = owner();
    tree.Visit();
    nameOrId_ = tree.ReadU32();
    offset_ = tree.ReadU32();
    if (level == kTypeLevel && nameOrId_ != kIconType)
        return;
    if (level == kIdLevel)
        tree.currentId = nameOrId_;
    if (level == kLanguageLevel)
        tree.currentLanguage = nameOrId_;
    if (level + 1 > kDataLevel)
        return;
    const std::uint64_t back = tree.Tell();
    tree.Seek(tree.base() + (offset_ & ~kSubdirectoryBit));
    if (offset_ & kSubdirectoryBit) {
        // Only the levels of a real tree hold directories; deeper ones end here.
        if (level + 1 < kDataLevel) {
            auto dir = std::make_unique<TResDir>(tree);
            dir->Read(level + 1);
            children_.push_back(std::move(dir));
        }
    } else if (level + 1 == kDataLevel) {
        auto data = std::make_unique<TResData>(tree);
        data->Read();
        children_.push_back(std::move(data));
    }
    tree.Seek(back);
}

void TResData::Read() {
    TResTree &tree = owner();
    tree.Visit();
    dataAddress = tree.ReadU32();
    size = tree.ReadU32();
    codePage = tree.ReadU32();
    reserved = tree.ReadU32();
    resourceId = tree.currentId;
    languageId = tree.currentLanguage;
    tree.AddData(this);
}

TResTree::TResTree(std::istream &stream, std::uint64_t base, std::string name)
    : stream_(stream), base_(base), name_(std::move(name)) {}

void TResTree::Read() {
    data_.clear();
    visited_ = 0;
    Seek(base_);
    root_ = std::make_unique<TResDir>(*this);
    root_->Read(1);
}

void TResTree::Damaged() const {
    throw IconError(IconErrorKind::BadProgramFile, "damaged resource directory in " + name_);
}

void TResTree::Seek(std::uint64_t position) {
    stream_.clear();
    stream_.seekg(static_cast<std::streamoff>(position));
    if (!stream_)
        Damaged();
}

std::uint64_t TResTree::Tell() {
    return static_cast<std::uint64_t>(stream_.tellg());
}

void TResTree::ReadBytes(char *into, std::size_t n) {
    stream_.read(into, static_cast<std::streamsize>(n));
    if (static_cast<std::size_t>(stream_.gcount()) != n)
        Damaged();
}

std::uint32_t TResTree::ReadU32() {
    char b[4];
    ReadBytes(b, 4);
    return U32(b);
}

std::uint16_t TResTree::ReadU16() {
    char b[2];
    ReadBytes(b, 2);
    return static_cast<std::uint16_t>(U16(b));
}

void TResTree::Visit() {
    if (++visited_ > kMaxNodes)
        Damaged();
}

ResourceSection FindResourceSection(std::istream &program, const std::string &name) {
    const IconError none(IconErrorKind::NoResourceSection, NoResources(name));
    std::array<char, 64> dos{};
    if (!ReadAt(program, 0, dos.data(), dos.size()) || U16(dos.data()) != 0x5A4D)
        throw none;
    const std::uint64_t peAt = U32(dos.data() + 60);
    std::array<char, 24> pe{}; // signature + file header
    if (!ReadAt(program, peAt, pe.data(), pe.size()) || pe[0] != 'P' || pe[1] != 'E' ||
        pe[2] != 0 || pe[3] != 0)
        throw none;
    const std::uint32_t sections = U16(pe.data() + 4 + 2);
    const std::uint32_t optionalSize = U16(pe.data() + 4 + 16);
    const std::uint64_t optionalAt = peAt + pe.size();
    std::array<char, 2> magic{};
    if (!ReadAt(program, optionalAt, magic.data(), magic.size()))
        throw none;
    // PE32 keeps the data directories at 96, PE32+ at 112; the resource
    // directory is the third of them.
    const std::uint64_t resourceEntry = optionalAt + (U16(magic.data()) == 0x20B ? 112 : 96) + 16;
    std::array<char, 8> dir{};
    if (resourceEntry + dir.size() > optionalAt + optionalSize ||
        !ReadAt(program, resourceEntry, dir.data(), dir.size()))
        throw none;
    const std::uint32_t resourceAddress = U32(dir.data());
    const std::uint32_t resourceSize = U32(dir.data() + 4);
    if (resourceAddress == 0 || resourceSize == 0)
        throw none;
    const std::uint64_t sectionsAt = optionalAt + optionalSize;
    for (std::uint32_t i = 0; i < sections; ++i) {
        std::array<char, 40> header{};
        if (!ReadAt(program, sectionsAt + std::uint64_t{i} * header.size(), header.data(),
                    header.size()))
            break;
        ResourceSection section;
        section.virtualAddress = U32(header.data() + 12);
        section.rawDataSize = U32(header.data() + 16);
        section.rawDataPointer = U32(header.data() + 20);
        if (section.virtualAddress <= resourceAddress &&
            resourceAddress < std::uint64_t{section.virtualAddress} + section.rawDataSize) {
            if (resourceAddress != section.virtualAddress)
                throw IconError(IconErrorKind::ResourceNotAtSectionStart, "资源不在区段的开始！");
            return section;
        }
    }
    throw none;
}

bool LooksLikeWindowsProgram(const std::filesystem::path &file) {
    std::ifstream in(file, std::ios::binary);
    char magic[2] = {};
    return in.read(magic, 2) && magic[0] == 'M' && magic[1] == 'Z';
}

void ReplaceIconResource(const std::filesystem::path &program, const std::filesystem::path &output,
                         const std::filesystem::path &iconFile, std::uint32_t iconId) {
    const std::string programName = program.string();
    std::ifstream in = OpenForReading(program);
    std::ifstream icon = OpenForReading(iconFile);

    const ResourceSection section = FindResourceSection(in, programName);
    TResTree tree(in, section.rawDataPointer, programName);
    tree.Read();
    const TResData *target = nullptr;
    for (const TResData *data : tree.dataEntries()) {
        if ((iconId == 0 || data->resourceId == iconId) && data->size != 0 &&
            data->dataAddress != 0) {
            target = data;
            break;
        }
    }
    if (!target)
        throw IconError(IconErrorKind::NoMatchingIcon, NoMatch(programName));
    const std::uint64_t at =
        std::uint64_t{target->dataAddress} - section.virtualAddress + section.rawDataPointer;
    in.clear();
    in.seekg(0, std::ios::end);
    const auto programSize = static_cast<std::uint64_t>(in.tellg());
    if (target->dataAddress < section.virtualAddress || at + target->size > programSize)
        throw IconError(IconErrorKind::BadProgramFile, "icon image lies outside " + programName);

    // The icon file's entry whose image has exactly the size of the program's.
    std::array<char, 6> iconDir{};
    if (!ReadAt(icon, 0, iconDir.data(), iconDir.size()))
        throw IconError(IconErrorKind::NoMatchingIcon, NoMatch(iconFile.string()));
    const std::uint32_t count = U16(iconDir.data() + 4);
    std::uint64_t imageAt = 0;
    bool found = false;
    for (std::uint32_t i = 0; i < count && !found; ++i) {
        std::array<char, 16> entry{};
        if (!ReadAt(icon, 6 + std::uint64_t{i} * entry.size(), entry.data(), entry.size()))
            break;
        if (U32(entry.data() + 8) == target->size) {
            imageAt = U32(entry.data() + 12);
            found = true;
        }
    }
    if (!found)
        throw IconError(IconErrorKind::NoMatchingIcon, NoMatch(iconFile.string()));
    icon.clear();
    icon.seekg(0, std::ios::end);
    const auto iconSize = static_cast<std::uint64_t>(icon.tellg());
    if (imageAt >= iconSize || iconSize - imageAt < target->size)
        throw IconError(IconErrorKind::CopyFailed, "复制图标时出错。");
    std::string image(target->size, '\0');
    if (!ReadAt(icon, imageAt, image.data(), image.size()))
        throw IconError(IconErrorKind::CopyFailed, "复制图标时出错。");
    in.close();

    // Only the image bytes change, so they are written in place; a separate
    // output starts as a copy of the program.
    std::error_code ec;
    if (!std::filesystem::equivalent(program, output, ec)) {
        std::filesystem::copy_file(program, output,
                                   std::filesystem::copy_options::overwrite_existing, ec);
        if (ec)
            throw FileError(ErrorKind::CannotWrite, "cannot write file " + output.string());
    }
    std::fstream out(output, std::ios::binary | std::ios::in | std::ios::out);
    out.seekp(static_cast<std::streamoff>(at));
    out.write(image.data(), static_cast<std::streamsize>(image.size()));
    out.flush();
    if (!out)
        throw FileError(ErrorKind::CannotWrite, "cannot write file " + output.string());
}

} // namespace ebook::compiler
