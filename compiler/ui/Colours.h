#pragma once
// Colour values of the settings text (0x00BBGGRR or a system colour) and Qt colours.
#include <QColor>

#include "container/colour_text.h"

inline QColor toQColor(ebook::ColourValue value) {
    const std::uint32_t rgb = ebook::ColourToRgb(value);
    return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

inline ebook::ColourValue fromQColor(const QColor &colour) {
    return static_cast<ebook::ColourValue>((colour.blue() << 16) | (colour.green() << 8) |
                                           colour.red());
}
