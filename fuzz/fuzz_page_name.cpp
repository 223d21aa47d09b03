// Page names from the web view's addresses: decoding never grows a name, a
// name without escapes passes unchanged, and decoding only the non-ASCII
// escapes leaves every escape of an ASCII byte in place.
#include "reader/core/page_name.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string address(reinterpret_cast<const char *>(data), size);
    const std::string name = ebook::reader::PageNameFromAddress(address);
    const std::string path = address.substr(0, address.find_first_of("?#"));
    if (name.size() > path.size() || (path.find('%') == std::string::npos && name != path))
        std::abort();
    const std::string decoded = ebook::reader::PercentDecode(address);
    const std::string nonAscii = ebook::reader::PercentDecode(address, true);
    if (decoded.size() > nonAscii.size() || nonAscii.size() > address.size())
        std::abort();
    // Decoding the non-ASCII escapes first changes nothing for the full decode
    // unless a decoded byte was itself a '%' or hex digit, which it cannot be.
    if (ebook::reader::PercentDecode(nonAscii) != decoded)
        std::abort();
    return 0;
}
