#pragma once
// The about box: the eBook's information lines, a note on how it was made and
// a close button, shown modally over the main window.
#include "reader/core/about_lines.h"

#include <windows.h>

#include <string>

namespace ebook::reader {

enum AboutControlId : int {
    kAboutms = 201,
    kBevel1 = 202,
    kBevel8 = 203,
    kAboutLabel1 = 204,
    // Button1 is IDOK, so that Enter closes the box as Escape does.
};

class TBB2 {
  public:
    // Captions the box and its button and lists the information; shows it
    // modally over `owner` until it is closed.
    static void ShowModal(HWND owner, const std::string &boxCaption,
                          const std::string &closeCaption, const AboutInfo &info);
};

} // namespace ebook::reader
