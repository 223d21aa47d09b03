#pragma once
// The icon images in the resource directory of a Windows program file (PE),
// and patching one of them in place with a same-size image from an .ico file.
// All numbers are little-endian.
#include <cstdint>
#include <filesystem>
#include <istream>
#include <memory>
#include <string>
#include <vector>

namespace ebook::compiler {

class TResTree;

// A node of the resource tree; owns its children.
class TRes {
  public:
    explicit TRes(TResTree &owner) : owner_(owner) {}
    virtual ~TRes() = default;
    TRes(const TRes &) = delete;
    TRes &operator=(const TRes &) = delete;

    TResTree &owner() const { return owner_; }
    std::istream &stream() const;
    const std::vector<std::unique_ptr<TRes>> &children() const { return children_; }

  protected:
    std::vector<std::unique_ptr<TRes>> children_;

  private:
    TResTree &owner_;
};

// One resource directory: its 16-byte header and the entries that were kept.
class TResDir : public TRes {
  public:
    using TRes::TRes;
    struct Header {
        std::uint32_t characteristics = 0;
        std::uint32_t timeStamp = 0;
        std::uint16_t majorVersion = 0;
        std::uint16_t minorVersion = 0;
        std::uint16_t namedEntries = 0;
        std::uint16_t idEntries = 0;
    };
    // Reads the directory at the stream position; `level` is its tree level.
    void Read(int level);
    const Header &header() const { return header_; }

  private:
    Header header_;
};

// One directory entry. High bit of the offset set: it leads to a directory.
class TResEnt : public TRes {
  public:
    using TRes::TRes;
    void Read(int level);
    std::uint32_t nameOrId() const { return nameOrId_; }
    std::uint32_t offset() const { return offset_; }

  private:
    std::uint32_t nameOrId_ = 0;
    std::uint32_t offset_ = 0;
};

// One data entry, with the resource and language ID it was found under.
class TResData : public TRes {
  public:
    using TRes::TRes;
    void Read();
    std::uint32_t dataAddress = 0; // relative virtual address
    std::uint32_t size = 0;
    std::uint32_t codePage = 0;
    std::uint32_t reserved = 0;
    std::uint32_t resourceId = 0;
    std::uint32_t languageId = 0;
};

// Reads the icon images (resource type 3) of a resource directory that starts
// at `base` in the stream. Throws IconError(BadProgramFile) naming `name` when
// the directory runs past the end of the stream or is implausibly large.
class TResTree {
  public:
    TResTree(std::istream &stream, std::uint64_t base, std::string name);
    void Read();

    std::istream &stream() const { return stream_; }
    std::uint64_t base() const { return base_; }
    const TResDir *root() const { return root_.get(); }
    // Every icon image, in directory order.
    const std::vector<const TResData *> &dataEntries() const { return data_; }

    // Working values while reading.
    std::uint32_t currentId = 0;
    std::uint32_t currentLanguage = 0;

    // Reading helpers shared by the nodes.
    void Seek(std::uint64_t position);
    std::uint64_t Tell();
    void ReadBytes(char *into, std::size_t n);
    std::uint32_t ReadU32();
    std::uint16_t ReadU16();
    // Counts visited nodes; throws past a sane limit.
    void Visit();
    void AddData(const TResData *data) { data_.push_back(data); }

  private:
    [[noreturn]] void Damaged() const;
    std::istream &stream_;
    std::uint64_t base_;
    std::string name_;
    std::unique_ptr<TResDir> root_;
    std::vector<const TResData *> data_;
    std::size_t visited_ = 0;
};

struct ResourceSection {
    std::uint32_t virtualAddress = 0;
    std::uint32_t rawDataPointer = 0;
    std::uint32_t rawDataSize = 0;
};

// Finds the section that holds the resource directory. Throws IconError:
// NoResourceSection ("没有资源区段在\n" + name) for a file that is no PE
// program or has no resources, ResourceNotAtSectionStart when the directory
// does not begin at its section's start.
ResourceSection FindResourceSection(std::istream &program, const std::string &name);

// Overwrites the image of icon `iconId` (0 = any) in `program` with the image
// of the same size from `iconFile` and writes the result to `output` (in
// place when it is the same file). Nothing is written when it throws
// IconError (NoResourceSection, ResourceNotAtSectionStart, NoMatchingIcon,
// CopyFailed, BadProgramFile) or FileError.
void ReplaceIconResource(const std::filesystem::path &program, const std::filesystem::path &output,
                         const std::filesystem::path &iconFile, std::uint32_t iconId);

// True when the file starts like a Windows program ("MZ").
bool LooksLikeWindowsProgram(const std::filesystem::path &file);

} // namespace ebook::compiler
