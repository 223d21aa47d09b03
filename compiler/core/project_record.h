#pragma once
// The project record: one field per control of the compiler's main window that
// holds a project value, named after that control, so the window binds each
// control to the field of its own object name. Defaults here are the
// new-project values (ApplyDefaults in project_defaults.h is the full reset).
#include "compiler/core/radio_group.h"
#include "container/colour_text.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ebook::compiler {

// Radio groups; enumerators carry the control names of their members.
enum class BorderStyle { Bstyle1, Bstyle2, Bstyle3, Bstyle5, Bstyle6 };
enum class WindowSize { WSize1, WSize2, WSize3, WSize4 };
enum class StartState { win_normal, win_max, win_min };
enum class Navigation { Nav_web, Nav_order };
enum class StartPage { BookLast_no, BookLast_yes };
enum class ToolbarPosition { toolP1, toolP2 };
enum class LogoSource { Def_logo, Cus_logo };
enum class PageSource { Load_fromMem, Load_fromFile };
// The system the eBook is built for: which carried reader it starts with.
enum class TargetSystem { Target_linux, Target_windows };

using BorderStyleGroup = RadioGroup<BorderStyle, 5>;
using WindowSizeGroup = RadioGroup<WindowSize, 4>;
using StartStateGroup = RadioGroup<StartState, 3>;
using NavigationGroup = RadioGroup<Navigation, 2>;
using StartPageGroup = RadioGroup<StartPage, 2>;
using ToolbarPositionGroup = RadioGroup<ToolbarPosition, 2>;
using LogoSourceGroup = RadioGroup<LogoSource, 2>;
using PageSourceGroup = RadioGroup<PageSource, 2>;
using TargetGroup = RadioGroup<TargetSystem, 2>;

// The hidden panel whose colour is the toolbar background and whose font
// colour is the toolbar text.
struct ToolbarColours {
    ColourValue colour = kClBtnFace;
    ColourValue fontColour = kClWindowText;
    bool operator==(const ToolbarColours &o) const {
        return colour == o.colour && fontColour == o.fontColour;
    }
};

constexpr int kToolbarButtons = 10;
constexpr const char *kDefaultIcon = "默认"; // eBookIcon value for the built-in icon
constexpr const char *kDefaultMessage = "这里是您的信息...";

struct ProjectRecord {
    // Full path of the project file; empty for a project never saved.
    std::filesystem::path projectPath;

    // Information page.
    std::string vproject_title;
    std::string vEnumber;
    std::string vauthor;
    std::string vemail;
    std::string vweb;
    std::string vabout; // memo: lines joined by CR LF

    // Files page and table of contents.
    std::string vproject_dir;
    std::string vproject_homefile; // relative page path, "/" separators
    std::string ltotalfiles = "0";
    std::string Ltotalsize = "0";
    bool UseTOCauto = false;
    bool UseTOC = false;
    NavigationGroup navigation{Navigation::Nav_web};
    bool Autoplay = false;
    std::string autoplay_interval = "5";

    // Window page.
    BorderStyleGroup borderStyle{BorderStyle::Bstyle3};
    WindowSizeGroup windowSize{WindowSize::WSize2};
    int Win_w2 = 640;
    int Win_h2 = 480;
    // Effective size as text, following the size group (see SyncWindowSize).
    std::string win_w = "640";
    std::string win_h = "480";
    StartStateGroup startState{StartState::win_max};
    bool BIcon1 = true; // minimise box
    bool BIcon2 = true; // maximise box
    bool BIcon3 = true; // system menu (close box)

    // Toolbar page.
    bool hide_toolbar = false; // not stored in project files
    ToolbarPositionGroup toolbarPosition{ToolbarPosition::toolP1};
    ToolbarColours tb_backcolor;
    LogoSourceGroup logoSource{LogoSource::Def_logo};
    std::string logo_filename;
    bool logo_stretch = false;
    bool No_logo = false;
    std::string logo_url;

    // Toolbar buttons page: shown boxes, captions, picture paths.
    bool vT1 = true, vT2 = true, Vt3 = true, vT4 = true, vT5 = true;
    bool vT6 = true, vT7 = true, vT8 = true, vT9 = true, Vt10 = true;
    std::string Bl1, Bl2, Bl3, Bl4, Bl5, Bl6, Bl7, Bl8, Bl9, Bl10;
    std::string Blogo1, Blogo2, Blogo3, Blogo4, Blogo5, Blogo6, Blogo7, Blogo8, Blogo9, Blogo10;
    int buttonheight = 45;
    int buttonwidth = 48;

    // Messages page.
    bool vShowStart = false;
    bool vShowClose = false;
    std::string vOnStart = kDefaultMessage;
    std::string vOnClose = kDefaultMessage;

    // Splash page.
    bool vSplashS = false;
    std::string vsplashTime = "0";
    std::string splashlogo_filename;

    // Bookmark page.
    StartPageGroup startPage{StartPage::BookLast_no};

    // Advanced and compile pages.
    PageSourceGroup pageSource{PageSource::Load_fromMem};
    std::string vSave_dir;
    std::string Vcompile_file = "eBook.exe";
    bool autorunCD = false;
    // A big book gets a word index of its pages (see kSearchIndexFromBytes).
    bool searchIndex = true;
    TargetGroup target{TargetSystem::Target_linux};
    std::string eBookIcon = kDefaultIcon;

    // Toolbar button n (1..10): shown box, caption, picture path.
    bool &ButtonShown(int n);
    bool ButtonShown(int n) const;
    std::string &ButtonLabel(int n);
    const std::string &ButtonLabel(int n) const;
    std::string &ButtonImage(int n);
    const std::string &ButtonImage(int n) const;

    // Access by control name, for the window's bindings and the project
    // file. Flags cover check boxes and radio members; setting a radio member
    // follows the group rule. Unknown names give nullopt / nullptr / false.
    std::optional<bool> Flag(std::string_view control) const;
    bool SetFlag(std::string_view control, bool on);
    std::string *Text(std::string_view control);
    const std::string *Text(std::string_view control) const;
    int *Integer(std::string_view control);
    const int *Integer(std::string_view control) const;

    // win_w/win_h from the size group: 320x240, 640x480, 800x600 or the custom
    // values; unchanged when no size is checked.
    void SyncWindowSize();

    // Every control name the record knows, by kind.
    static const std::vector<std::string_view> &FlagNames();
    static const std::vector<std::string_view> &TextNames();
    static const std::vector<std::string_view> &IntegerNames();
};

} // namespace ebook::compiler
