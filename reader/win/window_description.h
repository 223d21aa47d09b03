#pragma once
// A test switch: writes what the main window shows, one line per child
// window, so that tests can check the layout where they cannot look:
//   <id> TAB <class> TAB <visible 0|1> TAB <x> <y> <width> <height> TAB <items>
// Positions are in the main window's client area; <items> is the number of
// entries of a tree control, else 0.
#include <windows.h>

#include <string>

namespace ebook::reader {

// False when the file cannot be written.
bool DescribeWindow(HWND window, const std::wstring &outFile);

} // namespace ebook::reader
