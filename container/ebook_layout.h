#pragma once
// The blocks of an eBook, a project file and the compiler's program file, and
// folder-mode extraction of an eBook's file blocks.
#include "container/block_index.h"
#include "container/bytes.h"
#include "container/safe_name.h"

#include "platform/path.h"
#include <atomic>
#include <string>
#include <vector>

namespace ebook::blocks {
constexpr const char *MainProgFile = "MAIN_PROG_FILE";            // raw: the reader program
constexpr const char *MainProgFileWin32 = "MAIN_PROG_FILE_WIN32"; // raw: the Windows reader
constexpr const char *SplashSeconds = "XSEI.QVOC";
constexpr const char *Settings = "XSE1.QVOC";
constexpr const char *SplashPicture = "XSE0.QVOC";
constexpr const char *Logo = "LOGO.QVOC";
constexpr const char *Toc = "XTOC.QVOC";
constexpr const char *Icon = "ICON.QVOC";        // window icon of a Linux reader
constexpr const char *SearchIndex = "XIDX.QVOC"; // the pages' word index, when built
constexpr const char *ProjectFileList = "PF1";
constexpr const char *ProjectToc = "PF20";
constexpr const char *ProjectSettings = "SETTINGS.QVOC";
// "B1.QVOC" .. "B10.QVOC"
std::string ButtonPicture(int button);
// True when the name's extension (from the last ".") is exactly ".QVOC".
bool IsDataBlockName(BytesView name);
} // namespace ebook::blocks

namespace ebook {

// Creates a fresh private (0700) folder TMP<n>-<m> below `tempRoot` (the
// system's temporary folder when empty); never reuses an existing folder.
// Throws FileError when none can be made.
platform::Path MakeFreshTempFolder(const platform::Path &tempRoot = {});

// What folder-mode extraction could not do.
struct ExtractionReport {
    // One line per block that was skipped: its name and why ("cannot write
    // A/DATA: Is a directory", "cannot decompress block X.HTM: data error").
    std::vector<std::string> skipped;
    // The disk filled up: extraction stopped there; `skipped` says where.
    bool diskFull = false;
};

// Writes every file block of the image (data blocks skipped) below a fresh
// temporary folder and returns the base address: the folder as a
// "/"-separated path ending in "/". Each block is inflated straight into its
// file, in bounded memory. A block that cannot be written (damaged, a name
// too long, a file where a folder must go) is skipped and reported; a full
// disk stops the extraction, reported as well. Names that are not safe on
// every system (IsSafeRelativeName: ".." components, rooted names, "\",
// drive letters, device names, trailing dots...) are skipped and reported;
// chance markers (inside a payload, or without an end marker) are passed over.
// Time is linear in the image's size and its number of start markers.
// Throws FileError only when the folder itself cannot be made. A raised
// `stop` (a signal ending the program) ends the extraction within one piece
// of a block, with no half-written file left.
std::string ExtractFileBlocks(const BlockIndex &image, const platform::Path &tempRoot,
                              ExtractionReport &report, const std::atomic<bool> *stop = nullptr);
// Same, without the report.
std::string ExtractFileBlocks(const BlockIndex &image, const platform::Path &tempRoot = {});

// Creates the folders of a block name ("A/B/C.HTM" -> base/A, base/A/B).
// Returns false, creating nothing, when the name is not IsSafeRelativeName.
bool MakeBlockFolders(BytesView name, const platform::Path &baseFolder);

} // namespace ebook
