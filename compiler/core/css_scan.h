#pragma once
// Addresses in style sheets: url(...) and @import, found by a small CSS
// tokenizer that knows comments, strings and escapes, so text inside them
// is never taken for an address.
#include "compiler/core/found_address.h"

#include <string_view>

namespace ebook::compiler {

// Appends every url() and @import address of `css` to `out`; `firstLine` is
// the line the text starts on in its file.
void ScanCss(std::string_view css, int firstLine, FoundAddresses &out);

} // namespace ebook::compiler
