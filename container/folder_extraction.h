#pragma once
// Folder-mode extraction one block at a time: the file blocks of an eBook
// found first and written in any order, so that a file wanted now can go
// before the ones ahead of it in the image.
#include "container/block_index.h"
#include "container/bytes.h"
#include "container/ebook_layout.h"

#include "platform/file_system.h"
#include "platform/path.h"
#include <atomic>
#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

namespace ebook {

class FolderExtraction {
  public:
    // Makes a fresh temporary folder below `tempRoot` (as MakeFreshTempFolder
    // does) for the file blocks of `image`, which must outlive this object;
    // writes nothing yet. Throws FileError when the folder cannot be made.
    FolderExtraction(const BlockIndex &image, const platform::Path &tempRoot);
    // Finds the file blocks: a pass over the whole image, so it may run
    // away from the window's thread. Once, before any of the calls below; a
    // raised `stop` ends it early, with the blocks found so far.
    void FindBlocks(const std::atomic<bool> *stop = nullptr);

    // The folder as a "/"-separated path ending in "/".
    std::string address() const;
    // File blocks in the order of the image (data blocks left out, the first
    // block of a name only, unsafe names included so that writing reports them).
    std::size_t count() const { return blocks_.size(); }
    // The block whose file is `name` below the folder ("DOCS/INTRO.HTM"), or
    // count() when no block writes that file.
    std::size_t Find(BytesView name) const;
    // Writes the file of block `at`, inflated piece by piece; a block that
    // cannot be written is added to `report` and costs that file only. A full
    // disk answers DiskFull and sets report.diskFull. A raised `stop` ends the
    // block within one piece, with no half-written file left. Blocks may be
    // written from several threads at once, each block by one only.
    platform::WriteStatus Write(std::size_t at, ExtractionReport &report,
                                const std::atomic<bool> *stop) const;

  private:
    struct Block {
        Bytes name;
        BytesView payload;
    };
    const BlockIndex &image_;
    platform::Path base_;
    std::vector<Block> blocks_;
    std::unordered_map<BytesView, std::size_t> safeByName_; // views into blocks_
};

} // namespace ebook
