#pragma once
// The reader's own texts through Qt's translator, in one context ("ebook").
// Chinese is the source text and the default; the English translation is
// reader/translations/ebook_en.ts, kept up to date by
// scripts/update-translations and built into the reader (an eBook is one
// file). Texts the author set for the eBook (title, button captions, search
// pane texts, start and close messages) never pass through here.
#include "container/errors.h"
#include "treeview/toc_stream.h"

#include <QCoreApplication>
#include <QString>

class QInputDialog;
class QMessageBox;

namespace ebook::reader {

inline QString readerText(const char *source) {
    return QCoreApplication::translate("ebook", source);
}

// A text with a count ("%n"), in the plural form the reader's language gives
// that count.
inline QString readerCount(const char *source, int count) {
    return QCoreApplication::translate("ebook", source, nullptr, count);
}

// What went wrong, in the reader's language: the format layer says it in
// English for logs, the reader's window says it to the reader.
QString errorText(ErrorKind kind);
QString errorText(TocStreamErrorKind kind);

// Names the OK and Cancel buttons of a box the reader shows in the reader's
// language (Qt names them in English whatever the language).
void NameButtons(QMessageBox &box);
void NameButtons(QInputDialog &dialog);

} // namespace ebook::reader
