#pragma once
// Chooses the language of a program's own texts from the system language.
#include <QLocale>
#include <QString>

class QCoreApplication;

namespace ebook {

// Chinese is the programs' source text: nothing is installed under a Chinese
// system language or the plain C locale. Any other language gets its own
// translation when one ships (:/i18n/<name>_<language>.qm), else English.
// Returns the language installed ("" for none).
QString InstallTranslation(QCoreApplication &app, const QString &name,
                           const QLocale &locale = QLocale::system());

} // namespace ebook
