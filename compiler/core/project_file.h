#pragma once
// The project file (.qvo): blocks "PF1" (file list), "PF20" (TOC editor) and
// "SETTINGS.QVOC" (INI settings document), in that order, nothing else.
#include "container/bytes.h"

#include <array>
#include <cstddef>
#include <filesystem>
#include <string>

namespace ebook::compiler {

struct Project;
class RecentProjects;

constexpr long long kProjectVersion = 300;

// Largest inflated size of a project file's blocks. A list of 100,000 files
// with 150-character paths saves as a 36 MB tree stream; a block that
// inflates past its cap is a file of no version of this program and is
// refused as one, with memory bounded.
constexpr std::size_t kProjectTreeCap = std::size_t{256} << 20;    // PF1, PF20
constexpr std::size_t kProjectSettingsCap = std::size_t{16} << 20; // SETTINGS.QVOC

// The settings document of a project, as written.
Bytes ProjectSettingsText(const Project &project);
// The whole file's bytes, as written.
Bytes ProjectFileBytes(const Project &project);

// Writes the project to record.projectPath (must not be empty): written beside
// it and renamed into place, so a failure keeps the previous file.
// Throws FileError.
void save2qvo(const Project &project);

// What the window does after an open besides showing the record.
struct OpenOutcome {
    bool refused = false; // "文件与该版本不兼容" was due; the project is the reset one
    std::string message;  // the refusal text, empty otherwise
    bool fileListLoaded = false;
    // Existing picture files to load into their image controls; empty paths
    // keep the reset pictures.
    std::string splashPicture;                  // vSplashIMG
    bool splashPreviewEnabled = false;          // dxButton6
    std::string customLogo;                     // Custom_Logo
    std::array<std::string, 10> buttonPictures; // toolbar-buttons page
    std::string iconPicture;                    // IconImage
};

// Makes the file the current project: reset, read, apply. The path is added to
// `recent` first (when given), before any check. An old version, or a block
// past its cap, is refused and leaves the reset project. A damaged tree stream throws
// SavedTreeError and a damaged block DecompressionError, leaving the fields
// read so far; an unreadable file throws FileError.
OpenOutcome Open_qvoFile(Project &project, const std::filesystem::path &file,
                         RecentProjects *recent = nullptr);

} // namespace ebook::compiler
