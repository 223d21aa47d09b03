#include "compiler/core/name_collator.h"

#include "platform/ascii.h"

#include <cstdlib>
#include <string>

namespace ebook::compiler {

int CompareNames(const NameCollator *collator, std::string_view a, std::string_view b) {
    const int c = collator ? collator->Compare(a, b) : platform::CompareIgnoringCase(a, b);
    if (c != 0)
        return c < 0 ? -1 : 1;
    return a.compare(b) < 0 ? -1 : a == b ? 0 : 1;
}

std::string CollationLocaleFromEnvironment() {
    for (const char *variable : {"LC_ALL", "LC_COLLATE", "LANG"})
        if (const char *value = std::getenv(variable); value && *value)
            return value;
    return {};
}

} // namespace ebook::compiler
