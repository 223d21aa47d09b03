#pragma once
// The collation of the user's language for ebook-compile, from ICU: the same
// library, data and settings (numbers inside names compared by value) as the
// window's collator, so both programs sort a project folder alike.
#include "compiler/core/name_collator.h"

#include <memory>
#include <string>

struct UCollator;

namespace ebook::cli {

class IcuNameCollator : public compiler::NameCollator {
  public:
    // `locale` as in a POSIX locale name ("zh_CN.UTF-8", "de_DE@euro") or an
    // ICU one ("zh_CN"). "C", "POSIX" and "" mean English. An unknown
    // language falls back to ICU's root collation.
    explicit IcuNameCollator(const std::string &locale);
    ~IcuNameCollator() override;
    IcuNameCollator(const IcuNameCollator &) = delete;
    IcuNameCollator &operator=(const IcuNameCollator &) = delete;

    int Compare(std::string_view a, std::string_view b) const override;

  private:
    UCollator *collator_ = nullptr;
};

// ICU's name of a POSIX locale name: "zh_CN.UTF-8" -> "zh_CN"; "C", "POSIX"
// and "" -> "en".
std::string IcuLocaleName(const std::string &posixName);

} // namespace ebook::cli
