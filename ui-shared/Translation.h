#pragma once
// Chooses the language of a program's own texts from the system language.
#include <QLocale>
#include <QString>

class QCoreApplication;

namespace ebook {

// Chinese is the programs' source text: no translation of their own is
// installed under a Chinese system language. Any other language, the plain
// C locale included, gets its own translation when one ships
// (:/i18n/<name>_<language>.qm), else English. Qt's texts (standard
// buttons, file, print and page setup dialogs) follow the same language
// when the system has Qt's translation of it (qtbase_<language>.qm in Qt's
// translations folder); without it they stay English.
// Returns the language of the program's own translation ("" for none).
QString InstallTranslation(QCoreApplication &app, const QString &name,
                           const QLocale &locale = QLocale::system());

// The language of the program's own translation installed by
// InstallTranslation ("en", ...), or "" while the program speaks Chinese.
QString InterfaceLanguage();

} // namespace ebook
