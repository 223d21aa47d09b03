#pragma once
// The reader's own texts through Qt's translator, in one context ("ebook").
// Chinese is the source text and the default; the English translation is
// reader/translations/ebook_en.ts, kept up to date by
// scripts/update-translations and built into the reader (an eBook is one
// file). Texts the author set for the eBook (title, button captions, search
// pane texts, start and close messages) never pass through here.
#include <QCoreApplication>
#include <QString>

namespace ebook::reader {

inline QString readerText(const char *source) {
    return QCoreApplication::translate("ebook", source);
}

} // namespace ebook::reader
