#pragma once
// The address the reader opens first: base address + home page; the stored
// last page instead when the eBook asks for it and it is a page of this book
// or of the web that runs no command; a page named on the command line wins
// over both.
#include <optional>
#include <string>

namespace ebook::reader {

struct StartInputs {
    std::string baseAddress; // empty when nothing can be served
    std::string home;
    bool bookmarkOn = false;
    std::string bookmarkAddress; // as stored; empty when none
    bool folderMode = false;
    std::string tempFolder;              // folder mode: this run's folder, "/"-separated
    std::optional<std::string> argument; // first command-line argument
    bool hasData = true;                 // the settings carry a DATA string
};

// Empty when there is nothing to open (no base address, or a reader without
// settings, home page or argument).
std::string StartAddress(const StartInputs &in);

} // namespace ebook::reader
