#pragma once
// The command request of a navigation that a browser control reports by
// frame (the Windows reader's control). The control names the frame that
// navigates, not the document that asked: a link with a target, or a script
// in a frame inside, can navigate a book page's frame. So the request counts
// every frame in the window that is not a book page as one that may have
// asked.
#include "reader/core/book_pages.h"

#include <string>
#include <string_view>
#include <vector>

namespace ebook::reader {

struct FrameNavigation {
    // The reader's own Navigate call for this address (start page, table of
    // contents, Home).
    bool byReader = false;
    // False when the frames around the navigating one could not be told.
    bool frameKnown = false;
    // The navigating frame's address before the navigation; empty or
    // "about:blank" for a fresh window.
    std::string frameAddress;
    // The addresses of the frames around it, nearest first, the top page last.
    std::vector<std::string> aroundAddresses;
    // Addresses the frame's navigation passed since its last page loaded
    // (the control reports a redirect as another navigation of that frame).
    std::vector<std::string> hops;
    // The addresses of every frame below the top page of the window.
    std::vector<std::string> windowFrames;
};

// Builds the request MayRunCommand judges, addresses in their comparable
// form (WindowsAddressKey); `baseAddress` is the book's base as the reader
// navigates to it ("http://ebook/", or a folder path "C:/x/TMP1/").
CommandRequest RequestOfFrameNavigation(const FrameNavigation &navigation,
                                        std::string_view baseAddress);

// An address as the Windows browser control may spell it, in one form for
// comparison: a drive path ("C:\x\a.htm") becomes a file address; file
// addresses name the same file in any letter case and with "\" or "/", so
// they are upper-cased with "/" separators; escapes of spaces and non-ASCII
// bytes are decoded in every address. Escapes that could change a path's
// steps ("%2F", "%2E", "%5C", "%23") stay.
std::string WindowsAddressKey(std::string_view address);

} // namespace ebook::reader
