#include "compiler/core/settings_writer.h"

#include "compiler/core/project.h"
#include "container/block_buffer.h"
#include "container/colour_text.h"
#include "container/ebook_layout.h"
#include "container/ebook_settings_keys.h"
#include "container/settings_text.h"

#include <optional>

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
    std::string data = DataTemplate();
    for (int n = 1; n <= kToolbarButtons; ++n)
        data[DataPos::FirstButton + static_cast<std::size_t>(n - 1)] = Flag(r.ButtonShown(n));
    data[DataPos::StartMessage] = Flag(r.vShowStart);
    data[DataPos::CloseMessage] = Flag(r.vShowClose);
    static const LogoSource logos[] = {LogoSource::Def_logo, LogoSource::Cus_logo};
    data[DataPos::Logo] = r.No_logo ? '2' : GroupDigit(r.logoSource, logos, LogoSource::Def_logo);
    data[DataPos::LogoStretch] = Flag(r.logo_stretch);
    data[DataPos::FolderMode] = Flag(r.pageSource.IsChecked(PageSource::Load_fromFile));
    data[DataPos::HideToolbar] = Flag(r.hide_toolbar);
    data[DataPos::NavOrder] = Flag(r.navigation.IsChecked(Navigation::Nav_order));
    data[DataPos::Autoplay] = Flag(AutoplayOn(r));
    static const BorderStyle borders[] = {BorderStyle::Bstyle1, BorderStyle::Bstyle2,
                                          BorderStyle::Bstyle3, BorderStyle::Bstyle5,
                                          BorderStyle::Bstyle6};
    data[DataPos::BorderStyle] = GroupDigit(r.borderStyle, borders, BorderStyle::Bstyle3);
    static const StartState states[] = {StartState::win_normal, StartState::win_min,
                                        StartState::win_max};
    data[DataPos::WindowState] = GroupDigit(r.startState, states, StartState::win_normal);
    data[DataPos::MinimizeBox] = Flag(r.BIcon1);
    data[DataPos::MaximizeBox] = Flag(r.BIcon2);
    data[DataPos::SystemMenu] = Flag(r.BIcon3);
    static const ToolbarPosition positions[] = {ToolbarPosition::toolP1, ToolbarPosition::toolP2};
    data[DataPos::ToolbarPosition] =
        GroupDigit(r.toolbarPosition, positions, ToolbarPosition::toolP1);
    return data;
}

namespace {

std::string FlagText(bool on) {
    return std::string(1, Flag(on));
}

std::string IntegerText(const std::string &text) {
    return std::to_string(Number(text));
}

// The splash duration as the eBook stores it: an empty field means 0.
std::string SplashSeconds(const ProjectRecord &r) {
    return r.vsplashTime.empty() ? "0" : r.vsplashTime;
}

std::optional<std::string> WhenNotEmpty(const std::string &text) {
    if (text.empty())
        return std::nullopt;
    return text;
}

// The value written for a key, nothing when the key is left out. The window
// size is taken as the chosen size gives it.
std::optional<std::string> WrittenValue(EbookKey key, const ProjectRecord &r) {
    switch (key) {
    case EbookKey::Data:
        return Generate_Data(r);
    case EbookKey::Home:
        return r.vproject_homefile;
    case EbookKey::UseTocAuto:
        return FlagText(r.UseTOCauto);
    case EbookKey::UseToc:
        return FlagText(r.UseTOC);
    case EbookKey::AutoplayInterval:
        if (!AutoplayOn(r))
            return std::nullopt;
        return IntegerText(r.autoplay_interval);
    case EbookKey::StartMessage:
        if (!r.vShowStart)
            return std::nullopt;
        return r.vOnStart;
    case EbookKey::CloseMessage:
        if (!r.vShowClose)
            return std::nullopt;
        return r.vOnClose;
    case EbookKey::SplashTime:
        if (!r.vSplashS)
            return std::nullopt;
        return IntegerText(SplashSeconds(r));
    case EbookKey::Width:
        return IntegerText(r.win_w);
    case EbookKey::Height:
        return IntegerText(r.win_h);
    case EbookKey::Bookmark:
        return FlagText(!r.startPage.IsChecked(StartPage::BookLast_no));
    case EbookKey::Title:
        return WhenNotEmpty(r.vproject_title);
    case EbookKey::Enumber:
        return WhenNotEmpty(r.vEnumber);
    case EbookKey::Author:
        return WhenNotEmpty(r.vauthor);
    case EbookKey::Email:
        return WhenNotEmpty(r.vemail);
    case EbookKey::Web:
        return WhenNotEmpty(r.vweb);
    case EbookKey::About:
        return WhenNotEmpty(r.vabout);
    case EbookKey::LogoUrl:
        return r.logo_url;
    case EbookKey::BgColor:
        return ColourToText(r.tb_backcolor.colour);
    case EbookKey::TxColor:
        return ColourToText(r.tb_backcolor.fontColour);
    case EbookKey::ButtonHeight:
        return std::to_string(r.buttonheight);
    case EbookKey::ButtonWidth:
        return std::to_string(r.buttonwidth);
    case EbookKey::ButtonCaption: // one key per shown button, written by the caller
    case EbookKey::SearchPageLabel:
    case EbookKey::SearchPageButton:
    case EbookKey::SearchAllLabel:
    case EbookKey::SearchResultsLabel:
    case EbookKey::SearchCloseHint:
        break;
    }
    return std::nullopt;
}

// The settings text, its keys in the table's order; with `blocks`, the
// button pictures are appended to it while the captions are written.
Bytes ComposeSettings(const ProjectRecord &record, BlockBuffer *blocks) {
    ProjectRecord r = record;
    r.SyncWindowSize();
    SettingsText ini;
    for (const EbookKeyRow &row : kEbookKeys) {
        if (row.id != EbookKey::ButtonCaption) {
            if (const std::optional<std::string> value = WrittenValue(row.id, r))
                WriteKey(ini, row.id, *value);
            continue;
        }
        for (int n = 1; n <= kToolbarButtons; ++n) {
            if (!r.ButtonShown(n))
                continue;
            WriteKey(ini, row.id, r.ButtonLabel(n), n);
            if (blocks && !r.ButtonImage(n).empty())
                blocks->AddFileBlock(blocks::ButtonPicture(n), r.ButtonImage(n));
        }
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
    if (r.vSplashS)
        blocks.AddTextBlock(blocks::SplashSeconds, SplashSeconds(r));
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
