#include "WindowFont.h"

#include <QApplication>
#include <QFontDatabase>

QFont CompilerWindowFont() {
    // 宋体 first (under either of its names), then the CJK interface fonts
    // Linux desktops ship, so Chinese captions never fall back glyph by glyph.
    static const char *const families[] = {"宋体",
                                           "SimSun",
                                           "Noto Sans CJK SC",
                                           "Source Han Sans SC",
                                           "WenQuanYi Micro Hei",
                                           "Droid Sans Fallback"};
    const QStringList installed = QFontDatabase::families();
    QFont font = QApplication::font();
    for (const char *family : families) {
        if (installed.contains(QString::fromUtf8(family))) {
            font.setFamilies({QString::fromUtf8(family)});
            break;
        }
    }
    font.setPointSize(9);
    return font;
}
