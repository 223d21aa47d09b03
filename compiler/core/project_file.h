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

// Why a project file was refused; shown after the file's name.
constexpr const char *kNotAProjectFile = "这不是方案文件：其中没有方案设置。";
constexpr const char *kEmptyProjectFile = "这不是方案文件：文件是空的。";
constexpr const char *kOldProjectFile = "文件与该版本不兼容：它是旧版本写的方案文件。";
constexpr const char *kNewerProjectFile = "文件由更新的版本写成，这个版本无法读取它。";
// %1 the block, %2 what is wrong with it.
constexpr const char *kDamagedProjectFile = "文件已损坏，区块 %1 无法读取：%2";
constexpr const char *kBlockTooLarge = "解压后超过上限";
constexpr const char *kBlockNotInflating = "数据无法解压";
// The project folder a project names is gone (the file list is kept, the
// build refuses); %1 the folder.
constexpr const char *kProjectFolderMissing = "方案目录 %1 不存在。";

// What the window does after an open besides showing the record.
struct OpenOutcome {
    bool refused = false; // the file is none this version reads; the project is the reset one
    std::string message;  // why it was refused (one of the texts above), empty otherwise
    bool fileListLoaded = false;
    // The project folder is named but is not there: the lists are loaded
    // (so that choosing the folder again keeps them) and the file list is off.
    bool folderMissing = false;
    // Existing picture files to load into their image controls; empty paths
    // keep the reset pictures.
    std::string splashPicture;                  // vSplashIMG
    bool splashPreviewEnabled = false;          // dxButton6
    std::string customLogo;                     // Custom_Logo
    std::array<std::string, 10> buttonPictures; // toolbar-buttons page
    std::string iconPicture;                    // IconImage
};

// Makes the file the current project: reset, read, apply. The path is added to
// `recent` first (when given), before any check. A file that is no project,
// an old version, or a damaged block is refused with the reason and leaves
// the reset project; an unreadable file throws FileError.
OpenOutcome Open_qvoFile(Project &project, const std::filesystem::path &file,
                         RecentProjects *recent = nullptr);

} // namespace ebook::compiler
