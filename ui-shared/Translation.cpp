#include "Translation.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>
#include <QVariant>

namespace ebook {

namespace {

// Marks the program's own translator with its language, so the language
// can be asked for later and leaves with the translator.
constexpr char kLanguageProperty[] = "ebookInterfaceLanguage";

QString InstallOwnTranslation(QCoreApplication &app, const QString &name, const QLocale &locale) {
    const QString language = QLocale::languageToCode(locale.language());
    for (const QString &candidate : {language, QStringLiteral("en")}) {
        const QString file = QStringLiteral(":/i18n/%1_%2.qm").arg(name, candidate);
        if (!QFileInfo::exists(file))
            continue;
        auto *translator = new QTranslator(&app);
        if (translator->load(file)) {
            translator->setProperty(kLanguageProperty, candidate);
            QCoreApplication::installTranslator(translator);
            return candidate;
        }
        delete translator;
    }
    return {};
}

// Qt's own texts in `locale`'s language, when the system has them.
void InstallQtTranslation(QCoreApplication &app, const QLocale &locale) {
    auto *translator = new QTranslator(&app);
    if (translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

} // namespace

QString InstallTranslation(QCoreApplication &app, const QString &name, const QLocale &locale) {
    // A plain or unset locale (C, POSIX) is no Chinese user: English.
    const bool chinese = locale.language() == QLocale::Chinese;
    const QString language = chinese ? QString() : InstallOwnTranslation(app, name, locale);
    // Qt's texts speak the language the program's texts are shown in; for
    // Chinese, the system's script (traditional under zh_TW), else simplified.
    if (!language.isEmpty())
        InstallQtTranslation(app, QLocale(language));
    else
        InstallQtTranslation(app, locale.language() == QLocale::Chinese
                                      ? locale
                                      : QLocale(QLocale::Chinese, QLocale::China));
    return language;
}

QString InterfaceLanguage() {
    const QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return {};
    for (const QTranslator *translator :
         app->findChildren<const QTranslator *>(QString(), Qt::FindDirectChildrenOnly)) {
        const QString language = translator->property(kLanguageProperty).toString();
        if (!language.isEmpty())
            return language;
    }
    return {};
}

} // namespace ebook
