#pragma once
// The character set the view assumes for a page that declares none, chosen
// from the system's language as browsers do (GBK for simplified Chinese,
// Big5 for traditional Chinese, Shift_JIS for Japanese, windows-1252 for
// Western languages, ...). The engine's own detection still reads each page.
#include <QLocale>
#include <QString>

namespace ebook::reader {

QString DefaultTextEncoding(const QLocale &locale);

} // namespace ebook::reader
