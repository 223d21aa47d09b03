#include "compiler/core/project_record.h"

#include <stdexcept>

namespace ebook::compiler {

namespace {

using R = ProjectRecord;

constexpr bool R::*kShown[kToolbarButtons] = {&R::vT1, &R::vT2, &R::Vt3, &R::vT4, &R::vT5,
                                              &R::vT6, &R::vT7, &R::vT8, &R::vT9, &R::Vt10};
constexpr std::string R::*kLabels[kToolbarButtons] = {&R::Bl1, &R::Bl2, &R::Bl3, &R::Bl4, &R::Bl5,
                                                      &R::Bl6, &R::Bl7, &R::Bl8, &R::Bl9, &R::Bl10};
constexpr std::string R::*kImages[kToolbarButtons] = {
    &R::Blogo1, &R::Blogo2, &R::Blogo3, &R::Blogo4, &R::Blogo5,
    &R::Blogo6, &R::Blogo7, &R::Blogo8, &R::Blogo9, &R::Blogo10};

std::size_t ButtonIndex(int n) {
    if (n < 1 || n > kToolbarButtons)
        throw std::out_of_range("toolbar button " + std::to_string(n) + " does not exist");
    return static_cast<std::size_t>(n - 1);
}

struct PlainFlag {
    std::string_view name;
    bool R::*field;
};
const PlainFlag kPlainFlags[] = {
    {"UseTOCauto", &R::UseTOCauto},
    {"UseTOC", &R::UseTOC},
    {"Autoplay", &R::Autoplay},
    {"BIcon1", &R::BIcon1},
    {"BIcon2", &R::BIcon2},
    {"BIcon3", &R::BIcon3},
    {"hide_toolbar", &R::hide_toolbar},
    {"logo_stretch", &R::logo_stretch},
    {"No_logo", &R::No_logo},
    {"vT1", &R::vT1},
    {"vT2", &R::vT2},
    {"Vt3", &R::Vt3},
    {"vT4", &R::vT4},
    {"vT5", &R::vT5},
    {"vT6", &R::vT6},
    {"vT7", &R::vT7},
    {"vT8", &R::vT8},
    {"vT9", &R::vT9},
    {"Vt10", &R::Vt10},
    {"vShowStart", &R::vShowStart},
    {"vShowClose", &R::vShowClose},
    {"vSplashS", &R::vSplashS},
    {"autorunCD", &R::autorunCD},
    {"searchIndex", &R::searchIndex},
};

// A radio member: reads and writes go through its group.
struct RadioMember {
    std::string_view name;
    bool (*get)(const R &);
    void (*set)(R &, bool);
};
#define EBOOK_RADIO(group, Enum, member)                                                           \
    RadioMember {                                                                                  \
#member, [](const R &r) { return r.group.IsChecked(Enum::member); },                      \
            [](R &r, bool on) { r.group.SetChecked(Enum::member, on); }        \
    }
const RadioMember kRadioMembers[] = {
    EBOOK_RADIO(borderStyle, BorderStyle, Bstyle1),
    EBOOK_RADIO(borderStyle, BorderStyle, Bstyle2),
    EBOOK_RADIO(borderStyle, BorderStyle, Bstyle3),
    EBOOK_RADIO(borderStyle, BorderStyle, Bstyle5),
    EBOOK_RADIO(borderStyle, BorderStyle, Bstyle6),
    EBOOK_RADIO(windowSize, WindowSize, WSize1),
    EBOOK_RADIO(windowSize, WindowSize, WSize2),
    EBOOK_RADIO(windowSize, WindowSize, WSize3),
    EBOOK_RADIO(windowSize, WindowSize, WSize4),
    EBOOK_RADIO(startState, StartState, win_normal),
    EBOOK_RADIO(startState, StartState, win_max),
    EBOOK_RADIO(startState, StartState, win_min),
    EBOOK_RADIO(navigation, Navigation, Nav_web),
    EBOOK_RADIO(navigation, Navigation, Nav_order),
    EBOOK_RADIO(startPage, StartPage, BookLast_no),
    EBOOK_RADIO(startPage, StartPage, BookLast_yes),
    EBOOK_RADIO(toolbarPosition, ToolbarPosition, toolP1),
    EBOOK_RADIO(toolbarPosition, ToolbarPosition, toolP2),
    EBOOK_RADIO(logoSource, LogoSource, Def_logo),
    EBOOK_RADIO(logoSource, LogoSource, Cus_logo),
    EBOOK_RADIO(pageSource, PageSource, Load_fromMem),
    EBOOK_RADIO(pageSource, PageSource, Load_fromFile),
    EBOOK_RADIO(target, TargetSystem, Target_linux),
    EBOOK_RADIO(target, TargetSystem, Target_windows),
};
#undef EBOOK_RADIO

struct TextField {
    std::string_view name;
    std::string R::*field;
};
const TextField kTexts[] = {
    {"vproject_title", &R::vproject_title},
    {"vEnumber", &R::vEnumber},
    {"vauthor", &R::vauthor},
    {"vemail", &R::vemail},
    {"vweb", &R::vweb},
    {"vabout", &R::vabout},
    {"vproject_dir", &R::vproject_dir},
    {"vproject_homefile", &R::vproject_homefile},
    {"ltotalfiles", &R::ltotalfiles},
    {"Ltotalsize", &R::Ltotalsize},
    {"autoplay_interval", &R::autoplay_interval},
    {"win_w", &R::win_w},
    {"win_h", &R::win_h},
    {"logo_filename", &R::logo_filename},
    {"logo_url", &R::logo_url},
    {"Bl1", &R::Bl1},
    {"Bl2", &R::Bl2},
    {"Bl3", &R::Bl3},
    {"Bl4", &R::Bl4},
    {"Bl5", &R::Bl5},
    {"Bl6", &R::Bl6},
    {"Bl7", &R::Bl7},
    {"Bl8", &R::Bl8},
    {"Bl9", &R::Bl9},
    {"Bl10", &R::Bl10},
    {"Blogo1", &R::Blogo1},
    {"Blogo2", &R::Blogo2},
    {"Blogo3", &R::Blogo3},
    {"Blogo4", &R::Blogo4},
    {"Blogo5", &R::Blogo5},
    {"Blogo6", &R::Blogo6},
    {"Blogo7", &R::Blogo7},
    {"Blogo8", &R::Blogo8},
    {"Blogo9", &R::Blogo9},
    {"Blogo10", &R::Blogo10},
    {"vOnStart", &R::vOnStart},
    {"vOnClose", &R::vOnClose},
    {"vsplashTime", &R::vsplashTime},
    {"splashlogo_filename", &R::splashlogo_filename},
    {"vSave_dir", &R::vSave_dir},
    {"Vcompile_file", &R::Vcompile_file},
    {"eBookIcon", &R::eBookIcon},
};

struct IntField {
    std::string_view name;
    int R::*field;
};
const IntField kInts[] = {
    {"Win_w2", &R::Win_w2},
    {"Win_h2", &R::Win_h2},
    {"buttonheight", &R::buttonheight},
    {"buttonwidth", &R::buttonwidth},
};

template <typename Table, std::size_t N>
const auto *FindByName(const Table (&table)[N], std::string_view name) {
    for (const auto &e : table)
        if (e.name == name)
            return &e;
    return static_cast<const Table *>(nullptr);
}

template <typename Table, std::size_t N>
std::vector<std::string_view> NamesOf(const Table (&table)[N]) {
    std::vector<std::string_view> names;
    for (const auto &e : table)
        names.push_back(e.name);
    return names;
}

} // namespace

bool &ProjectRecord::ButtonShown(int n) {
    return this->*kShown[ButtonIndex(n)];
}
bool ProjectRecord::ButtonShown(int n) const {
    return this->*kShown[ButtonIndex(n)];
}
std::string &ProjectRecord::ButtonLabel(int n) {
    return this->*kLabels[ButtonIndex(n)];
}
const std::string &ProjectRecord::ButtonLabel(int n) const {
    return this->*kLabels[ButtonIndex(n)];
}
std::string &ProjectRecord::ButtonImage(int n) {
    return this->*kImages[ButtonIndex(n)];
}
const std::string &ProjectRecord::ButtonImage(int n) const {
    return this->*kImages[ButtonIndex(n)];
}

std::optional<bool> ProjectRecord::Flag(std::string_view control) const {
    if (const auto *f = FindByName(kPlainFlags, control))
        return this->*(f->field);
    if (const auto *m = FindByName(kRadioMembers, control))
        return m->get(*this);
    return std::nullopt;
}

bool ProjectRecord::SetFlag(std::string_view control, bool on) {
    if (const auto *f = FindByName(kPlainFlags, control)) {
        this->*(f->field) = on;
        return true;
    }
    if (const auto *m = FindByName(kRadioMembers, control)) {
        m->set(*this, on);
        return true;
    }
    return false;
}

std::string *ProjectRecord::Text(std::string_view control) {
    const auto *t = FindByName(kTexts, control);
    return t ? &(this->*(t->field)) : nullptr;
}

const std::string *ProjectRecord::Text(std::string_view control) const {
    const auto *t = FindByName(kTexts, control);
    return t ? &(this->*(t->field)) : nullptr;
}

int *ProjectRecord::Integer(std::string_view control) {
    const auto *i = FindByName(kInts, control);
    return i ? &(this->*(i->field)) : nullptr;
}

const int *ProjectRecord::Integer(std::string_view control) const {
    const auto *i = FindByName(kInts, control);
    return i ? &(this->*(i->field)) : nullptr;
}

void ProjectRecord::SyncWindowSize() {
    const auto size = windowSize.Checked();
    if (!size)
        return;
    switch (*size) {
    case WindowSize::WSize1:
        win_w = "320";
        win_h = "240";
        break;
    case WindowSize::WSize2:
        win_w = "640";
        win_h = "480";
        break;
    case WindowSize::WSize3:
        win_w = "800";
        win_h = "600";
        break;
    case WindowSize::WSize4:
        win_w = std::to_string(Win_w2);
        win_h = std::to_string(Win_h2);
        break;
    }
}

const std::vector<std::string_view> &ProjectRecord::FlagNames() {
    static const std::vector<std::string_view> names = [] {
        auto v = NamesOf(kPlainFlags);
        for (const auto &m : kRadioMembers)
            v.push_back(m.name);
        return v;
    }();
    return names;
}

const std::vector<std::string_view> &ProjectRecord::TextNames() {
    static const std::vector<std::string_view> names = NamesOf(kTexts);
    return names;
}

const std::vector<std::string_view> &ProjectRecord::IntegerNames() {
    static const std::vector<std::string_view> names = NamesOf(kInts);
    return names;
}

} // namespace ebook::compiler
