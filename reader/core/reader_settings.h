#pragma once
// The eBook's settings block turned into plain values the reader window
// applies: caption, size, border, start state, title-bar buttons, toolbar
// texts and sizes, messages and the side pane.
#include "container/bytes.h"
#include "container/ebook_settings_keys.h"

#include <array>
#include <string>

namespace ebook::reader {

constexpr const char *kDefaultTitle = KeyRow(EbookKey::Title).readerDefault;
// Caption of the window as designed; kept when the title is blank.
constexpr const char *kDesignCaption = "电子书";
constexpr int kButtonCount = 10;

enum class BorderStyle { None, Single, Sizeable, ToolWindow, SizeableToolWindow };
enum class StartState { Normal, Minimized, Maximized };

struct WindowDescription {
    std::string caption;
    std::string applicationTitle;
    int width = 640; // outer size in pixels
    int height = 480;
    BorderStyle border = BorderStyle::Sizeable;
    StartState state = StartState::Normal;
    bool centred = true;
    bool minimizeBox = true;
    bool maximizeBox = true;
    bool systemMenu = true; // with it the close box
};

// The search pane's texts where the eBook names none (the compiler writes
// none): the reader's own texts, which a window may show in its language.
// They are the defaults of the search keys.
extern const std::array<const char *, 5> kSearchDefaults;

struct ReaderSettings {
    std::string data; // DATA flag string, may be short or empty
    std::string home;
    std::string startMessage;
    std::string closeMessage;
    int width = 640;
    int height = 480;
    bool bookmark = false;
    std::string title = kDefaultTitle; // trimmed
    std::string enumber, author, email, web, about;
    std::string logoURL, bgColor, txColor;
    int buttonHeight = 45;
    int buttonWidth = 48;
    // Captions of buttons 1..10 (BL1..BL10); empty when the key is absent.
    std::array<std::string, kButtonCount> captions;
    // Search pane texts, keys "1".."5" of section `search`; kSearchDefaults
    // where the eBook names none.
    std::array<std::string, 5> searchTexts;
    bool useTocAuto = false;
    bool useToc = false;

    bool folderMode() const;
    bool tocNavigation() const; // Back/Forward follow the table of contents
    bool toolbarHidden() const;
    bool toolbarAtBottom() const;
    bool buttonShown(int button) const; // button 1..10
    char logoMode() const;              // '0' built-in, '1' custom, '2' none
    bool logoStretch() const;
};

// Reads the settings text as the reader does at start-up; never fails
// (missing keys take their defaults, unreadable numbers too).
ReaderSettings ParseReaderSettings(BytesView settingsText);

// Caption, size, border style, state and title-bar buttons.
WindowDescription DescribeWindow(const ReaderSettings &settings);

} // namespace ebook::reader
