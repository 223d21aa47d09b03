#pragma once
// The one rule for the file names an eBook may write below its folder: a
// "/"-separated relative name that the Windows file system takes as it
// stands. Linux accepts more (a "\", a ":" or "CON" are plain characters and
// names there), but an eBook's blocks are outside input and the same eBook
// may be read on either system, so both readers and the compiler's warning
// hold names to the stricter rule.
#include "container/bytes.h"

#include <string>

namespace ebook {

// Empty when `name` is safe; otherwise why not, for the lists that name the
// skipped files ("a component is the reserved device name CON").
std::string UnsafeNameReason(BytesView name);

// True for a relative "/"-separated name that stays inside its folder on
// every system and names there exactly the file it says.
bool IsSafeRelativeName(BytesView name);

} // namespace ebook
