#include "compiler/cli/icu_name_collator.h"
#include "compiler/cli/user_name_collator.h"

#include <unicode/ucol.h>

namespace ebook::cli {

std::string IcuLocaleName(const std::string &posixName) {
    std::string name = posixName.substr(0, posixName.find_first_of(".@"));
    if (name.empty() || name == "C" || name == "POSIX")
        return "en";
    return name;
}

IcuNameCollator::IcuNameCollator(const std::string &locale) {
    UErrorCode status = U_ZERO_ERROR;
    collator_ = ucol_open(IcuLocaleName(locale).c_str(), &status);
    if (U_FAILURE(status)) {
        status = U_ZERO_ERROR;
        collator_ = ucol_open("", &status);
    }
    if (collator_)
        ucol_setAttribute(collator_, UCOL_NUMERIC_COLLATION, UCOL_ON, &status);
}

IcuNameCollator::~IcuNameCollator() {
    if (collator_)
        ucol_close(collator_);
}

int IcuNameCollator::Compare(std::string_view a, std::string_view b) const {
    if (!collator_)
        return a.compare(b);
    UErrorCode status = U_ZERO_ERROR;
    // Invalid UTF-8 compares as replacement characters; the byte tie-break of
    // CompareNames still orders such names.
    const UCollationResult r = ucol_strcollUTF8(collator_, a.data(), static_cast<int32_t>(a.size()),
                                                b.data(), static_cast<int32_t>(b.size()), &status);
    if (U_FAILURE(status))
        return a.compare(b);
    return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
}

std::shared_ptr<const compiler::NameCollator> UserNameCollator() {
    return std::make_shared<IcuNameCollator>(compiler::CollationLocaleFromEnvironment());
}

} // namespace ebook::cli
