#include "platform/user_collation.h"

#include "platform/wide_text.h"

#include <windows.h>

namespace ebook::platform {

int CompareInUserLanguage(std::string_view a, std::string_view b) {
    const std::wstring wa = Widen(a);
    const std::wstring wb = Widen(b);
    const int r = CompareStringEx(LOCALE_NAME_USER_DEFAULT, SORT_STRINGSORT | SORT_DIGITSASNUMBERS,
                                  wa.c_str(), static_cast<int>(wa.size()), wb.c_str(),
                                  static_cast<int>(wb.size()), nullptr, nullptr, 0);
    if (r == 0)
        return a.compare(b);
    return r == CSTR_LESS_THAN ? -1 : r == CSTR_GREATER_THAN ? 1 : 0;
}

} // namespace ebook::platform
