#pragma once
// The window's collation of names: Qt's collator (ICU underneath) for the
// user's language, numbers inside names compared by value. ebook-compile
// sorts with ICU directly under the same language and settings.
#include <QCollator>

#include "compiler/core/name_collator.h"

class QtNameCollator : public ebook::compiler::NameCollator {
  public:
    // `posixLocale` as in LANG ("zh_CN.UTF-8"); "C", "POSIX" and "" mean English.
    explicit QtNameCollator(const std::string &posixLocale);
    int Compare(std::string_view a, std::string_view b) const override;

  private:
    QCollator m_collator;
};
