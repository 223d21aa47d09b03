#include "QtNameCollator.h"
#include "StringConversion.h"

#include <QLocale>
#include <QRegularExpression>

namespace {
QLocale LocaleFor(const std::string &posixLocale) {
    QString name = toQ(posixLocale);
    const qsizetype end = name.indexOf(QRegularExpression(QStringLiteral("[.@]")));
    if (end >= 0)
        name.truncate(end);
    if (name.isEmpty() || name == QLatin1String("C") || name == QLatin1String("POSIX"))
        return QLocale(QLocale::English, QLocale::UnitedStates);
    return QLocale(name);
}
} // namespace

QtNameCollator::QtNameCollator(const std::string &posixLocale)
    : m_collator(LocaleFor(posixLocale)) {
    m_collator.setNumericMode(true);
}

int QtNameCollator::Compare(std::string_view a, std::string_view b) const {
    return m_collator.compare(QString::fromUtf8(a.data(), qsizetype(a.size())),
                              QString::fromUtf8(b.data(), qsizetype(b.size())));
}
