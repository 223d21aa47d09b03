// Folder mode: the eBook's file blocks written out below a temporary folder.
#include "container/block_name.h"
#include "container/ebook_layout.h"
#include "container/errors.h"
#include "container/inflate_stream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <unistd.h>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace ebook {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kPiece = 256 * 1024;

enum class WriteResult { Written, Skipped, DiskFull };

bool IsDiskFull(int error) {
    return error == ENOSPC
#ifdef EDQUOT
           || error == EDQUOT
#endif
        ;
}

// Inflates `payload` into a new file, never holding more than one piece. A
// block that inflates to nothing writes no file. On failure the half-written
// file is removed and `why` says what happened.
WriteResult InflateToFile(BytesView payload, const fs::path &file, std::string &why) {
    InflateStream stream(payload);
    Bytes piece(kPiece, '\0');
    int fd = -1;
    auto fail = [&](WriteResult result, const std::string &text) {
        if (fd >= 0) {
            ::close(fd);
            ::unlink(file.c_str());
        }
        why = text;
        return result;
    };
    try {
        for (;;) {
            const std::size_t got = stream.Read(&piece[0], piece.size());
            if (got == 0)
                break;
            if (fd < 0) {
                // A fresh name in a fresh private folder: never an existing
                // file, never through a link.
                fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                            0600);
                if (fd < 0) {
                    const int error = errno;
                    return fail(IsDiskFull(error) ? WriteResult::DiskFull : WriteResult::Skipped,
                                "cannot write " + file.string() + ": " + std::strerror(error));
                }
            }
            for (std::size_t done = 0; done < got;) {
                const ssize_t wrote = ::write(fd, piece.data() + done, got - done);
                if (wrote < 0 && errno == EINTR)
                    continue;
                if (wrote <= 0) {
                    const int error = wrote < 0 ? errno : ENOSPC;
                    return fail(IsDiskFull(error) ? WriteResult::DiskFull : WriteResult::Skipped,
                                "cannot write " + file.string() + ": " + std::strerror(error));
                }
                done += static_cast<std::size_t>(wrote);
            }
        }
    } catch (const DecompressionError &e) {
        return fail(WriteResult::Skipped, std::string("cannot decompress: ") + e.what());
    }
    if (fd >= 0 && ::close(fd) != 0) {
        const int error = errno;
        fd = -1;
        ::unlink(file.c_str());
        why = "cannot write " + file.string() + ": " + std::strerror(error);
        return IsDiskFull(error) ? WriteResult::DiskFull : WriteResult::Skipped;
    }
    return WriteResult::Written;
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

} // namespace

std::string ExtractFileBlocks(const BlockIndex &image, const fs::path &tempRoot,
                              ExtractionReport &report) {
    const fs::path base = MakeFreshTempFolder(tempRoot);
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
        blocksEnd = entry.payloadStart + payload.bytes.size() + kEndMarker.size() +
                    entry.storedName.size();
        if (!seen.insert(entry.storedName).second)
            continue;
        const Bytes name = UnescapeStoredName(entry.storedName);
        if (blocks::IsDataBlockName(name))
            continue;
        // Paths in the reasons are told relative to the eBook's folder.
        const auto skip = [&](std::string why) {
            const std::string prefix = base.string() + "/";
            for (std::size_t at; (at = why.find(prefix)) != std::string::npos;)
                why.erase(at, prefix.size());
            report.skipped.push_back(name + ": " + why);
        };
        try {
            if (!MakeBlockFolders(name, base))
                continue;
        } catch (const FileError &e) {
            skip(e.what());
            continue;
        }
        std::string why;
        switch (InflateToFile(payload.bytes, base / name, why)) {
        case WriteResult::Written:
            break;
        case WriteResult::Skipped:
            skip(why);
            break;
        case WriteResult::DiskFull:
            skip(why);
            report.diskFull = true;
            return base.string() + "/";
        }
    }
    return base.string() + "/";
}

std::string ExtractFileBlocks(const BlockIndex &image, const fs::path &tempRoot) {
    ExtractionReport ignored;
    return ExtractFileBlocks(image, tempRoot, ignored);
}

} // namespace ebook
