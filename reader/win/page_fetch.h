#pragma once
// A test switch: fetches addresses through the URL layer (the path the
// browser control takes, our registered handler included) and writes what
// came back to a file, one record per address:
//   <address> TAB <content type> TAB <byte count> TAB <cache file size> LF
//   <bytes> LF
// The cache file size is that of the file the handler handed over for
// plug-ins and downloads, "-" when it gave none. A failed fetch records "-"
// as type and "error 0x..." as count.
#include "platform/path.h"
#include <string>
#include <vector>

namespace ebook::reader {

// Returns the number of addresses that could not be fetched, or more than
// there were addresses when the file cannot be written.
int FetchPages(const std::vector<std::wstring> &addresses, const platform::Path &outFile);

} // namespace ebook::reader
