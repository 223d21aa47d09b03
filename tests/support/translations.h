#pragma once
// For Qt test programs that switch languages: takes back every translation
// installed (ebook::InstallTranslation parents its translators to the
// application), so the next test starts in Chinese again.
#include <QCoreApplication>
#include <QTranslator>

namespace ebook::test {

inline void RemoveTranslations() {
    for (QTranslator *t : QCoreApplication::instance()->findChildren<QTranslator *>()) {
        QCoreApplication::removeTranslator(t);
        delete t;
    }
}

} // namespace ebook::test
