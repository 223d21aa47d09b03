#include "compiler/core/settings_writer.h"

#include "compiler/core/project.h"
#include "container/block_buffer.h"
#include "container/colour_text.h"
#include "container/data_flags.h"
#include "container/ebook_layout.h"
#include "container/settings_text.h"

namespace ebook::compiler {

namespace {

char Flag(bool on) {
    return on ? '1' : '0';
}

// Digit of the checked member of a group: its position in `order`, or the
// fallback member's position when none is checked.
template <typename Group, typename Member, std::size_t N>
char GroupDigit(const Group &group, const Member (&order)[N], Member fallback) {
    const Member checked = group.Checked().value_or(fallback);
    for (std::size_t i = 0; i < N; ++i)
        if (order[i] == checked)
            return static_cast<char>('0' + i);
    return '0';
}

long long Number(const std::string &text) {
    long long value = 0;
    return SettingsText::ParseInteger(text, value) ? value : 0;
}

bool AutoplayOn(const ProjectRecord &r) {
    return r.navigation.IsChecked(Navigation::Nav_order) && r.Autoplay;
}

} // namespace

bool PacksCustomLogo(const ProjectRecord &r) {
    return r.logoSource.IsChecked(LogoSource::Cus_logo) && !r.No_logo && !r.logo_filename.empty();
}

std::string Generate_Data(const ProjectRecord &r) {
    std::string data;
    data.reserve(kDataLength);
    for (int n = 1; n <= kToolbarButtons; ++n)
        data += Flag(r.ButtonShown(n));
    data += "001";
    data += Flag(r.vShowStart);
    data += Flag(r.vShowClose);
    static const LogoSource logos[] = {LogoSource::Def_logo, LogoSource::Cus_logo};
    data += r.No_logo ? '2' : GroupDigit(r.logoSource, logos, LogoSource::Def_logo);
    data += Flag(r.logo_stretch);
    data += Flag(r.pageSource.IsChecked(PageSource::Load_fromFile));
    data += Flag(r.hide_toolbar);
    data += Flag(r.navigation.IsChecked(Navigation::Nav_order));
    data += "000000";
    data += Flag(AutoplayOn(r));
    data += '0';
    static const BorderStyle borders[] = {BorderStyle::Bstyle1, BorderStyle::Bstyle2,
                                          BorderStyle::Bstyle3, BorderStyle::Bstyle5,
                                          BorderStyle::Bstyle6};
    data += GroupDigit(r.borderStyle, borders, BorderStyle::Bstyle3);
    static const StartState states[] = {StartState::win_normal, StartState::win_min,
                                        StartState::win_max};
    data += GroupDigit(r.startState, states, StartState::win_normal);
    data += Flag(r.BIcon1);
    data += Flag(r.BIcon2);
    data += Flag(r.BIcon3);
    static const ToolbarPosition positions[] = {ToolbarPosition::toolP1, ToolbarPosition::toolP2};
    data += GroupDigit(r.toolbarPosition, positions, ToolbarPosition::toolP1);
    return data;
}

namespace {

// The settings text; with `blocks`, the button pictures are appended to it
// while the toolbar keys are written.
Bytes ComposeSettings(const ProjectRecord &record, BlockBuffer *blocks) {
    ProjectRecord r = record;
    r.SyncWindowSize();
    if (r.vsplashTime.empty())
        r.vsplashTime = "0";

    SettingsText ini;
    ini.WriteString("cSettings", "DATA", Generate_Data(r));
    ini.WriteString("cSettings", "home", r.vproject_homefile);
    ini.WriteBool("PFiles", "UseTOCauto", r.UseTOCauto);
    ini.WriteBool("PFiles", "UseTOC", r.UseTOC);
    if (AutoplayOn(r))
        ini.WriteInteger("cNav", "interval", Number(r.autoplay_interval));
    if (r.vShowStart)
        ini.WriteMultiline("cEve", "start", r.vOnStart);
    if (r.vShowClose)
        ini.WriteMultiline("cEve", "close", r.vOnClose);
    if (r.vSplashS)
        ini.WriteInteger("cEve", "splashtime", Number(r.vsplashTime));
    ini.WriteInteger("cEve", "width", Number(r.win_w));
    ini.WriteInteger("cEve", "height", Number(r.win_h));
    ini.WriteBool("cEve", "bookmark", !r.startPage.IsChecked(StartPage::BookLast_no));
    const std::pair<const char *, const std::string *> info[] = {
        {"title", &r.vproject_title}, {"enumber", &r.vEnumber}, {"author", &r.vauthor},
        {"email", &r.vemail},         {"web", &r.vweb},
    };
    for (const auto &[key, value] : info)
        if (!value->empty())
            ini.WriteString("cInfo", key, *value);
    if (!r.vabout.empty())
        ini.WriteMultiline("cInfo", "about", r.vabout);
    ini.WriteString("cTool", "logoURL", r.logo_url);
    ini.WriteString("cTool", "bgColor", ColourToText(r.tb_backcolor.colour));
    ini.WriteString("cTool", "txColor", ColourToText(r.tb_backcolor.fontColour));
    ini.WriteInteger("cTool", "buttonheight", r.buttonheight);
    ini.WriteInteger("cTool", "buttonwidth", r.buttonwidth);
    for (int n = 1; n <= kToolbarButtons; ++n) {
        if (!r.ButtonShown(n))
            continue;
        ini.WriteString("cTool", "BL" + std::to_string(n), r.ButtonLabel(n));
        if (blocks && !r.ButtonImage(n).empty())
            blocks->AddFileBlock(blocks::ButtonPicture(n), r.ButtonImage(n));
    }
    return ini.Text();
}

} // namespace

Bytes EbookSettingsText(const ProjectRecord &record) {
    return ComposeSettings(record, nullptr);
}

Bytes SaveSettings(const Project &project) {
    const ProjectRecord &r = project.record;
    BlockBuffer blocks;
    const Bytes settings = ComposeSettings(r, &blocks);
    const std::string splashSeconds = r.vsplashTime.empty() ? "0" : r.vsplashTime;
    if (r.vSplashS)
        blocks.AddTextBlock(blocks::SplashSeconds, splashSeconds);
    blocks.AddTextBlock(blocks::Settings, settings);
    if (r.vSplashS)
        blocks.AddFileBlock(blocks::SplashPicture, r.splashlogo_filename);
    if (PacksCustomLogo(r))
        blocks.AddFileBlock(blocks::Logo, r.logo_filename);
    if (r.UseTOC)
        blocks.AddTextBlock(blocks::Toc, project.toc.ConvertTocEditorStream());
    return std::move(blocks.bytes());
}

} // namespace ebook::compiler
