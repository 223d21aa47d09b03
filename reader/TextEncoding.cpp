#include "reader/TextEncoding.h"

namespace ebook::reader {

QString DefaultTextEncoding(const QLocale &locale) {
    switch (locale.language()) {
    case QLocale::Chinese: {
        const QLocale::Territory t = locale.territory();
        const bool traditional = locale.script() == QLocale::TraditionalHanScript ||
                                 t == QLocale::Taiwan || t == QLocale::HongKong ||
                                 t == QLocale::Macao;
        return traditional ? QStringLiteral("Big5") : QStringLiteral("GBK");
    }
    case QLocale::Japanese:
        return QStringLiteral("Shift_JIS");
    case QLocale::Korean:
        return QStringLiteral("EUC-KR");
    case QLocale::Russian:
    case QLocale::Ukrainian:
    case QLocale::Bulgarian:
    case QLocale::Serbian:
    case QLocale::Macedonian:
    case QLocale::Belarusian:
        return QStringLiteral("windows-1251");
    case QLocale::Greek:
        return QStringLiteral("ISO-8859-7");
    case QLocale::Turkish:
        return QStringLiteral("windows-1254");
    case QLocale::Hebrew:
        return QStringLiteral("windows-1255");
    case QLocale::Arabic:
    case QLocale::Persian:
    case QLocale::Urdu:
        return QStringLiteral("windows-1256");
    case QLocale::Thai:
        return QStringLiteral("windows-874");
    case QLocale::Vietnamese:
        return QStringLiteral("windows-1258");
    case QLocale::Polish:
    case QLocale::Czech:
    case QLocale::Slovak:
    case QLocale::Hungarian:
    case QLocale::Slovenian:
    case QLocale::Croatian:
    case QLocale::Romanian:
        return QStringLiteral("windows-1250");
    case QLocale::Lithuanian:
    case QLocale::Latvian:
    case QLocale::Estonian:
        return QStringLiteral("windows-1257");
    default:
        return QStringLiteral("windows-1252");
    }
}

} // namespace ebook::reader
