#include "compiler/core/project_file.h"

#include "compiler/core/project.h"
#include "compiler/core/picture_files.h"
#include "compiler/core/project_defaults.h"
#include "compiler/core/recent_projects.h"
#include "container/block_buffer.h"
#include "container/compression.h"
#include "container/ebook_layout.h"
#include "container/errors.h"
#include "container/file_io.h"
#include "container/settings_text.h"
#include "treeview/saved_tree_stream.h"

#include <limits>
#include <optional>
#include <system_error>
#include <vector>

namespace ebook::compiler {

namespace fs = std::filesystem;

namespace {

// Texts are written with the continuation-line encoding: a text without a
// line break is written exactly as a plain key, and one with breaks can never
// turn a later line into a key of its own.
enum class Kind { Text, Flag, Integer, BackColour, TextColour };

struct Key {
    const char *section;
    std::string key;
    Kind kind;
    std::string control; // record field; empty for the colours
    std::string def;     // read default as text ("1"/"0" for flags)
};

// Every key after APP/Version, in the order written.
const std::vector<Key> &KeyTable() {
    static const std::vector<Key> table = [] {
        std::vector<Key> t = {
            {"Info", "title", Kind::Text, "vproject_title", ""},
            {"Info", "enumber", Kind::Text, "vEnumber", ""},
            {"Info", "author", Kind::Text, "vauthor", ""},
            {"Info", "email", Kind::Text, "vemail", ""},
            {"Info", "web", Kind::Text, "vweb", ""},
            {"Info", "about", Kind::Text, "vabout", ""},
            {"PFiles", "projectdir", Kind::Text, "vproject_dir", ""},
            {"PFiles", "ltotalfiles", Kind::Text, "ltotalfiles", ""},
            {"PFiles", "Ltotalsize", Kind::Text, "Ltotalsize", ""},
            {"PFiles", "UseTOCauto", Kind::Flag, "UseTOCauto", "0"},
            {"PFiles", "UseTOC", Kind::Flag, "UseTOC", "0"},
            {"Navigation", "home", Kind::Text, "vproject_homefile", ""},
            {"Navigation", "navorder", Kind::Flag, "Nav_order", "1"},
            {"Navigation", "autoplay", Kind::Flag, "Autoplay", "0"},
            {"Navigation", "interval", Kind::Text, "autoplay_interval", "5"},
            {"Wensett", "Bstyle1", Kind::Flag, "Bstyle1", "0"},
            {"Wensett", "Bstyle2", Kind::Flag, "Bstyle2", "0"},
            {"Wensett", "Bstyle3", Kind::Flag, "Bstyle3", "1"},
            {"Wensett", "Bstyle5", Kind::Flag, "Bstyle5", "0"},
            {"Wensett", "Bstyle6", Kind::Flag, "Bstyle6", "0"},
            {"Wensett", "WSize1", Kind::Flag, "WSize1", "0"},
            {"Wensett", "WSize2", Kind::Flag, "WSize2", "1"},
            {"Wensett", "WSize3", Kind::Flag, "WSize3", "0"},
            {"Wensett", "WSize4", Kind::Flag, "WSize4", "0"},
            {"Wensett", "width", Kind::Integer, "Win_w2", "640"},
            {"Wensett", "height", Kind::Integer, "Win_h2", "480"},
            {"Wensett", "win_max", Kind::Flag, "win_max", "1"},
            {"Wensett", "win_min", Kind::Flag, "win_min", "0"},
            {"Wensett", "win_normal", Kind::Flag, "win_normal", "1"},
            {"Wensett", "BIcon1", Kind::Flag, "BIcon1", "1"},
            {"Wensett", "BIcon2", Kind::Flag, "BIcon2", "1"},
            {"Wensett", "BIcon3", Kind::Flag, "BIcon3", "1"},
            {"Wensett", "buttonheight", Kind::Integer, "buttonheight", "45"},
            {"Wensett", "buttonwidth", Kind::Integer, "buttonwidth", "48"},
            {"Events", "start", Kind::Flag, "vShowStart", "0"},
            {"Events", "close", Kind::Flag, "vShowClose", "0"},
            {"Events", "startmsg", Kind::Text, "vOnStart", ""},
            {"Events", "closemsg", Kind::Text, "vOnClose", ""},
            {"Events", "bookmarkno", Kind::Flag, "BookLast_no", "1"},
            {"Events", "bookmarkyes", Kind::Flag, "BookLast_yes", "0"},
            {"Events", "splash", Kind::Flag, "vSplashS", "0"},
            {"Events", "splashtime", Kind::Text, "vsplashTime", ""},
            {"Events", "splashfile", Kind::Text, "splashlogo_filename", ""},
            {"ToolBar", "toolP1", Kind::Flag, "toolP1", "1"},
            {"ToolBar", "toolP2", Kind::Flag, "toolP2", "0"},
            {"ToolBar", "logoURL", Kind::Text, "logo_url", ""},
            {"ToolBar", "bgColor", Kind::BackColour, "", "clBtnFace"},
            {"ToolBar", "txColor", Kind::TextColour, "", "clWindowText"},
            {"ToolBar", "logofile", Kind::Text, "logo_filename", ""},
            {"ToolBar", "stretch", Kind::Flag, "logo_stretch", "0"},
            {"ToolBar", "default", Kind::Flag, "Def_logo", "1"},
            {"ToolBar", "custom", Kind::Flag, "Cus_logo", "0"},
            {"ToolBar", "nologo", Kind::Flag, "No_logo", "0"},
        };
        static const char *shown[kToolbarButtons] = {"vT1", "vT2", "Vt3", "vT4", "vT5",
                                                     "vT6", "vT7", "vT8", "vT9", "Vt10"};
        for (int n = 1; n <= kToolbarButtons; ++n) {
            const std::string num = std::to_string(n);
            t.push_back({"ToolBar", "B" + num, Kind::Flag, shown[n - 1], "1"});
            t.push_back({"ToolBar", "BLabel" + num, Kind::Text, "Bl" + num, ""});
            t.push_back({"ToolBar", "Blogo" + num, Kind::Text, "Blogo" + num, ""});
        }
        t.insert(t.end(), {
                              {"Advanced", "memory", Kind::Flag, "Load_fromMem", "1"},
                              {"Advanced", "file", Kind::Flag, "Load_fromFile", "0"},
                              {"Compile", "directory", Kind::Text, "vSave_dir", ""},
                              {"Compile", "file", Kind::Text, "Vcompile_file", ""},
                              {"Compile", "autorun", Kind::Flag, "autorunCD", "0"},
                              // Files from before Windows eBooks lack these:
                              // they build for Linux, as they always did.
                              {"Compile", "linux", Kind::Flag, "Target_linux", "1"},
                              {"Compile", "windows", Kind::Flag, "Target_windows", "0"},
                              {"Compile", "eBookIcon", Kind::Text, "eBookIcon", kDefaultIcon},
                              // Files from before the word index lack it: big
                              // books get one.
                              {"Compile", "searchIndex", Kind::Flag, "searchIndex", "1"},
                          });
        return t;
    }();
    return table;
}

const Key &KeyOf(const std::string &section, const std::string &key) {
    for (const auto &k : KeyTable())
        if (section == k.section && key == k.key)
            return k;
    throw std::logic_error("no project key " + section + "/" + key);
}

void WriteKey(SettingsText &ini, const ProjectRecord &r, const Key &k) {
    switch (k.kind) {
    case Kind::Text:
        ini.WriteMultiline(k.section, k.key, *r.Text(k.control));
        break;
    case Kind::Flag:
        ini.WriteBool(k.section, k.key, *r.Flag(k.control));
        break;
    case Kind::Integer:
        ini.WriteInteger(k.section, k.key, *r.Integer(k.control));
        break;
    case Kind::BackColour:
        ini.WriteString(k.section, k.key, ColourToText(r.tb_backcolor.colour));
        break;
    case Kind::TextColour:
        ini.WriteString(k.section, k.key, ColourToText(r.tb_backcolor.fontColour));
        break;
    }
}

ColourValue ReadColour(const SettingsText &ini, const Key &k) {
    try {
        return TextToColour(ini.ReadString(k.section, k.key, k.def));
    } catch (const ConversionError &) {
        return TextToColour(k.def);
    }
}

void ReadKey(const SettingsText &ini, ProjectRecord &r, const Key &k) {
    switch (k.kind) {
    case Kind::Text:
        *r.Text(k.control) = ini.ReadMultiline(k.section, k.key, k.def);
        break;
    case Kind::Flag:
        r.SetFlag(k.control, ini.ReadBool(k.section, k.key, k.def == "1"));
        break;
    case Kind::Integer: {
        // A number beyond 32 bits is no integer of these fields: the default.
        const int def = std::stoi(k.def);
        const long long value = ini.ReadInteger(k.section, k.key, def);
        const bool fits =
            value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max();
        *r.Integer(k.control) = fits ? static_cast<int>(value) : def;
        break;
    }
    case Kind::BackColour:
        r.tb_backcolor.colour = ReadColour(ini, k);
        break;
    case Kind::TextColour:
        r.tb_backcolor.fontColour = ReadColour(ini, k);
        break;
    }
}

bool IsHeadKey(const Key &k) {
    return std::string(k.section) == "Info" ||
           (std::string(k.section) == "PFiles" && k.kind == Kind::Text);
}

// A block that cannot be read: the file is refused with this reason.
struct DamagedBlock {
    std::string reason;
};

std::string Damaged(const std::string &block, const std::string &what) {
    std::string text = kDamagedProjectFile;
    text.replace(text.find("%1"), 2, block);
    text.replace(text.find("%2"), 2, what);
    return text;
}

// Decompressed payload of a block of the file, empty when it is missing.
// Throws DamagedBlock when it does not inflate or inflates past `cap`.
Bytes BlockOf(BytesView file, const char *name, std::size_t cap) {
    const BytesView raw = FindRawPayloadView(file, name);
    if (raw.empty())
        return Bytes();
    try {
        return DecompressBytes(raw, cap);
    } catch (const DecompressionError &e) {
        throw DamagedBlock{Damaged(name, e.kind() == ErrorKind::DataTooLarge ? kBlockTooLarge
                                                                             : kBlockNotInflating)};
    }
}

// The file is none this version reads: the reset project, without a path.
OpenOutcome Refuse(Project &project, const std::string &reason) {
    ApplyDefaults(project);
    OpenOutcome outcome;
    outcome.refused = true;
    outcome.message = reason;
    return outcome;
}

// Loads a tree block; a stream the loader rejects is a damaged block, or
// one of a newer version.
template <typename Model> void LoadTree(Model &model, BytesView file, const char *name) {
    const Bytes stream = BlockOf(file, name, kProjectTreeCap);
    if (stream.empty())
        return;
    try {
        model.LoadFromStream(stream);
    } catch (const SavedTreeError &e) {
        if (e.kind() == SavedTreeErrorKind::UnknownVersion)
            throw DamagedBlock{kNewerProjectFile};
        throw DamagedBlock{Damaged(name, e.what())};
    }
}

// The path an existing picture file is loaded from; empty when there is none.
std::string ExistingFile(const std::string &path) {
    if (path.empty())
        return {};
    std::error_code ec;
    const fs::path resolved = FromProgramFolder(path);
    return fs::is_regular_file(resolved, ec) ? resolved.string() : std::string();
}

// A picture field is read only when it names a BMP file: a project file may
// name any file there.
std::string ExistingPicture(const std::string &path) {
    const std::string file = ExistingFile(path);
    return IsBmpPictureFile(file) ? file : std::string();
}

} // namespace

Bytes ProjectSettingsText(const Project &project) {
    const ProjectRecord &r = project.record;
    SettingsText ini;
    ini.WriteInteger("APP", "Version", kProjectVersion);
    for (const auto &k : KeyTable())
        WriteKey(ini, r, k);
    return ini.Text();
}

Bytes ProjectFileBytes(const Project &project) {
    BlockBuffer buffer;
    buffer.AddTextBlock(blocks::ProjectFileList, project.files.SaveToStream());
    buffer.AddTextBlock(blocks::ProjectToc, project.toc.SaveToStream());
    buffer.AddTextBlock(blocks::ProjectSettings, ProjectSettingsText(project));
    return std::move(buffer.bytes());
}

void save2qvo(const Project &project) {
    const fs::path &path = project.record.projectPath;
    if (path.empty())
        throw FileError(ErrorKind::CannotWrite, "cannot save a project without a file name");
    WriteBytesInFolder(ProjectFileBytes(project), path.filename(), path.parent_path());
}

namespace {

OpenOutcome ReadProject(Project &project, BytesView bytes) {
    ProjectRecord &r = project.record;
    const Bytes settings = BlockOf(bytes, blocks::ProjectSettings, kProjectSettingsCap);
    const SettingsText ini = SettingsText::Parse(settings);
    const long long version = ini.ReadInteger("APP", "Version", 0);
    if (settings.empty() || version == 0)
        return Refuse(project, kNotAProjectFile);
    if (version < kProjectVersion)
        return Refuse(project, kOldProjectFile);

    OpenOutcome outcome;

    for (const auto &k : KeyTable())
        if (IsHeadKey(k))
            ReadKey(ini, r, k);

    // The lists are read even when the folder is gone, so that choosing it
    // again keeps the author's check marks; the file list stays off.
    std::error_code ec;
    if (!r.vproject_dir.empty()) {
        LoadTree(project.files, bytes, blocks::ProjectFileList);
        LoadTree(project.toc, bytes, blocks::ProjectToc);
        outcome.folderMissing = !fs::is_directory(r.vproject_dir, ec);
        project.files.setEnabled(!outcome.folderMissing);
        outcome.fileListLoaded = !outcome.folderMissing;
    }

    // The order of the window group decides which size and start state win.
    static const char *const wensettOrder[] = {
        "Bstyle1",    "Bstyle2", "Bstyle3", "Bstyle5", "Bstyle6",      "width",      "height",
        "",           "WSize1",  "WSize3",  "WSize4",  "WSize2",       "win_max",    "win_min",
        "win_normal", "BIcon1",  "BIcon2",  "BIcon3",  "buttonheight", "buttonwidth"};
    bool wensettDone = false;
    for (const auto &k : KeyTable()) {
        if (IsHeadKey(k))
            continue;
        const std::string section = k.section;
        if (section == "Wensett") {
            if (wensettDone)
                continue;
            wensettDone = true;
            for (const char *name : wensettOrder) {
                if (*name == '\0')
                    r.windowSize.SetChecked(WindowSize::WSize2, false);
                else
                    ReadKey(ini, r, KeyOf("Wensett", name));
            }
            continue;
        }
        if (k.control == "splashlogo_filename" && !r.vSplashS)
            continue;
        ReadKey(ini, r, k);
    }
    r.SyncWindowSize();

    outcome.splashPreviewEnabled = !r.splashlogo_filename.empty();
    outcome.splashPicture = ExistingPicture(r.splashlogo_filename);
    outcome.customLogo = ExistingPicture(r.logo_filename);
    for (int n = 1; n <= kToolbarButtons; ++n)
        outcome.buttonPictures[static_cast<std::size_t>(n - 1)] = ExistingPicture(r.ButtonImage(n));
    if (r.eBookIcon != kDefaultIcon) {
        outcome.iconPicture = ExistingFile(r.eBookIcon);
        if (outcome.iconPicture.empty())
            r.eBookIcon = kDefaultIcon;
    }
    project.caption = CompilerCaption(r.projectPath.string());
    return outcome;
}

} // namespace

OpenOutcome Open_qvoFile(Project &project, const fs::path &file, RecentProjects *recent) {
    if (recent)
        recent->Add(file.string());
    ApplyDefaults(project);
    project.record.projectPath = file;
    const Bytes bytes = ReadFileBytes(file);
    if (bytes.empty())
        return Refuse(project, kEmptyProjectFile);
    try {
        return ReadProject(project, bytes);
    } catch (const DamagedBlock &damaged) {
        return Refuse(project, damaged.reason);
    }
}

} // namespace ebook::compiler
