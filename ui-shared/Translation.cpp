#include "Translation.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTranslator>

namespace ebook {

QString InstallTranslation(QCoreApplication &app, const QString &name, const QLocale &locale) {
    if (locale.language() == QLocale::C || locale.language() == QLocale::Chinese)
        return {};
    const QString language = QLocale::languageToCode(locale.language());
    for (const QString &candidate : {language, QStringLiteral("en")}) {
        const QString file = QStringLiteral(":/i18n/%1_%2.qm").arg(name, candidate);
        if (!QFileInfo::exists(file))
            continue;
        auto *translator = new QTranslator(&app);
        if (translator->load(file)) {
            QCoreApplication::installTranslator(translator);
            return candidate;
        }
        delete translator;
    }
    return {};
}

} // namespace ebook
