// Folder mode: the eBook's file blocks written out below a temporary folder,
// each inflated piece by piece into its file (bounded memory on every system).
#include "container/folder_extraction.h"

#include "container/block_name.h"
#include "container/ebook_layout.h"
#include "container/errors.h"
#include "container/inflate_stream.h"
#include "container/safe_name.h"

#include "platform/file_system.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace ebook {

using platform::Path;

namespace {

constexpr std::size_t kPiece = 256 * 1024;

// Inflates `payload` into a new file, never holding more than one piece. A
// block that inflates to nothing writes no file. On failure the half-written
// file is removed and `why` says what happened.
platform::WriteStatus InflateToFile(BytesView payload, const Path &file, std::string &why,
                                    const std::atomic<bool> *stop) {
    using platform::WriteStatus;
    InflateStream stream(payload);
    Bytes piece(kPiece, '\0');
    // A fresh name in a fresh private folder: never an existing file, never
    // through a link.
    platform::NewFile out;
    bool created = false;
    std::string reason;
    const auto cannotWrite = [&](WriteStatus status) {
        why = "cannot write " + platform::PathText(file) + ": " + reason;
        return status;
    };
    try {
        for (;;) {
            if (stop && stop->load(std::memory_order_relaxed)) {
                why = "stopped";
                return WriteStatus::Failed; // `out` removes the half-written file
            }
            const std::size_t got = stream.Read(&piece[0], piece.size());
            if (got == 0)
                break;
            if (!created) {
                if (const WriteStatus status = out.Create(file, reason); status != WriteStatus::Ok)
                    return cannotWrite(status);
                created = true;
            }
            if (const WriteStatus status = out.Write(BytesView(piece.data(), got), reason);
                status != WriteStatus::Ok)
                return cannotWrite(status);
        }
    } catch (const DecompressionError &e) {
        why = std::string("cannot decompress: ") + e.what();
        return WriteStatus::Failed; // `out` removes the half-written file
    }
    if (created)
        if (const WriteStatus status = out.Close(reason); status != WriteStatus::Ok)
            return cannotWrite(status);
    return WriteStatus::Ok;
}

// End markers that close a block where the next one starts (or at the end of
// the image), by name. Used once plain searches for end markers have cost
// more than a few passes over the image: markers crafted outside any block
// then cost a lookup each instead of a search to the end.
class BlockEnds {
  public:
    explicit BlockEnds(BytesView image) : image_(image) {
        std::vector<std::size_t> starts;
        for (std::size_t at = image.find(kStartMarker); at != BytesView::npos;
             at = image.find(kStartMarker, at + 1))
            starts.push_back(at);
        auto next = starts.begin();
        for (std::size_t at = image.find(kEndMarker); at != BytesView::npos;
             at = image.find(kEndMarker, at + 1)) {
            const std::size_t nameStart = at + kEndMarker.size();
            while (next != starts.end() && *next < nameStart)
                ++next;
            const std::size_t nameEnd = next == starts.end() ? image.size() : *next;
            if (nameEnd > nameStart && nameEnd - nameStart <= 4096)
                byName_[image.substr(nameStart, nameEnd - nameStart)].push_back(at);
        }
    }
    RawPayload Find(const BlockIndex::Entry &entry) const {
        const auto it = byName_.find(entry.storedName);
        if (it == byName_.end())
            return {};
        const auto end = std::lower_bound(it->second.begin(), it->second.end(), entry.payloadStart);
        if (end == it->second.end())
            return {};
        return {image_.substr(entry.payloadStart, *end - entry.payloadStart), true};
    }

  private:
    BytesView image_;
    std::unordered_map<BytesView, std::vector<std::size_t>> byName_;
};

// The browser takes "/" separators on every system.
std::string FolderAddress(const Path &base) {
    return base.generic_u8string() + "/";
}

} // namespace

FolderExtraction::FolderExtraction(const BlockIndex &image, const Path &tempRoot)
    : image_(image), base_(MakeFreshTempFolder(tempRoot)) {}

void FolderExtraction::FindBlocks(const std::atomic<bool> *stop) {
    const BlockIndex &image = image_;
    // Blocks follow one another; a start marker before the end of the last
    // real block lies inside its payload and is passed over without a
    // search, so chance markers cost nothing however many there are.
    std::size_t blocksEnd = 0;
    std::unordered_set<BytesView> seen; // first block of a name wins
    const std::size_t size = image.image().size();
    // Searches that found no end marker: once they have read the image this
    // many times over, the remaining markers are looked up in BlockEnds.
    std::size_t searched = 0;
    const std::size_t budget = 8 * size + (std::size_t{1} << 20);
    std::unique_ptr<BlockEnds> ends;
    for (const BlockIndex::Entry &entry : image.starts()) {
        if (stop && stop->load(std::memory_order_relaxed))
            break;
        if (BlockIndex::MarkerOf(entry) < blocksEnd)
            continue;
        // A real block ends with the end marker and its own name.
        const RawPayload payload = ends ? ends->Find(entry) : image.PayloadAt(entry);
        if (!payload.complete) {
            searched += size - entry.payloadStart;
            if (!ends && searched > budget)
                ends = std::make_unique<BlockEnds>(image.image());
            continue;
        }
        blocksEnd =
            entry.payloadStart + payload.bytes.size() + kEndMarker.size() + entry.storedName.size();
        if (!seen.insert(entry.storedName).second)
            continue;
        Bytes name = UnescapeStoredName(entry.storedName);
        if (!blocks::IsDataBlockName(name))
            blocks_.push_back({std::move(name), payload.bytes});
    }
    for (std::size_t at = 0; at < blocks_.size(); ++at)
        if (UnsafeNameReason(blocks_[at].name).empty())
            safeByName_.emplace(blocks_[at].name, at);
}

std::string FolderExtraction::address() const {
    return FolderAddress(base_);
}

std::size_t FolderExtraction::Find(BytesView name) const {
    const auto it = safeByName_.find(name);
    return it == safeByName_.end() ? blocks_.size() : it->second;
}

platform::WriteStatus FolderExtraction::Write(std::size_t at, ExtractionReport &report,
                                              const std::atomic<bool> *stop) const {
    using platform::WriteStatus;
    const Bytes &name = blocks_[at].name;
    // Paths in the reasons are told relative to the eBook's folder.
    const auto skip = [&](std::string why) {
        const std::string prefix = platform::PathText(base_ / "");
        for (std::size_t found; (found = why.find(prefix)) != std::string::npos;)
            why.erase(found, prefix.size());
        report.skipped.push_back(name + ": " + why);
    };
    if (const std::string reason = UnsafeNameReason(name); !reason.empty()) {
        report.skipped.push_back(name + ": not a safe file name: " + reason);
        return WriteStatus::Failed;
    }
    try {
        if (!MakeBlockFolders(name, base_))
            return WriteStatus::Failed;
    } catch (const FileError &e) {
        skip(e.what());
        return WriteStatus::Failed;
    }
    std::string why;
    const WriteStatus status =
        InflateToFile(blocks_[at].payload, base_ / platform::Utf8Path(name), why, stop);
    if (status != WriteStatus::Ok)
        skip(why);
    if (status == WriteStatus::DiskFull)
        report.diskFull = true;
    return status;
}

std::string ExtractFileBlocks(const BlockIndex &image, const Path &tempRoot,
                              ExtractionReport &report, const std::atomic<bool> *stop) {
    FolderExtraction extraction(image, tempRoot);
    extraction.FindBlocks(stop);
    for (std::size_t at = 0; at < extraction.count(); ++at) {
        if (stop && stop->load(std::memory_order_relaxed))
            break;
        if (extraction.Write(at, report, stop) == platform::WriteStatus::DiskFull)
            break;
    }
    return extraction.address();
}

std::string ExtractFileBlocks(const BlockIndex &image, const Path &tempRoot) {
    ExtractionReport ignored;
    return ExtractFileBlocks(image, tempRoot, ignored);
}

} // namespace ebook
