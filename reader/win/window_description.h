#pragma once
// A test switch: writes what the main window shows, one line per child
// window, so that tests can check the layout where they cannot look:
//   <id> TAB <class> TAB <visible 0|1> TAB <x> <y> <width> <height> TAB <items>
//   TAB <focus 0|1>
// Positions are in the main window's client area; <items> is the number of
// entries of a tree control, else 0; <focus> is 1 when the keyboard focus is
// on the window or inside it. The first line is the main window itself, id
// 0, with the client area its layout fills and, as <items>, its state: 0
// normal, 1 minimised, 2 maximised. With `withText` each line ends in one
// more column, the window's text (line breaks as "\n").
#include <windows.h>

#include <string>

namespace ebook::reader {

// False when the file cannot be written.
bool DescribeWindow(HWND window, const RECT &client, const std::wstring &outFile,
                    bool withText = false);

} // namespace ebook::reader
