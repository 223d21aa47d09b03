#include "reader/PageType.h"

#include <QMimeDatabase>

#include <array>

namespace ebook::reader {

namespace {

// Types that are text but belong to another program: a browser offers them
// for saving, and so does the reader.
bool IsDocumentForAnotherProgram(const QString &name) {
    static const std::array<const char *, 7> kTypes = {
        "text/csv",        "text/tab-separated-values",
        "application/rtf", "text/rtf",
        "text/calendar",   "text/vcard",
        "text/x-vcard"};
    for (const char *type : kTypes) {
        if (name == QLatin1String(type))
            return true;
    }
    return false;
}

QByteArray FixedType(const QString &lowerName) {
    struct Entry {
        const char *extension;
        const char *type;
    };
    // The web's own types; module scripts need a JavaScript type.
    static const std::array<Entry, 8> kTable = {{{".htm", "text/html"},
                                                 {".html", "text/html"},
                                                 {".shtml", "text/html"},
                                                 {".js", "text/javascript"},
                                                 {".mjs", "text/javascript"},
                                                 {".css", "text/css"},
                                                 {".wasm", "application/wasm"},
                                                 {".json", "application/json"}}};
    for (const Entry &entry : kTable) {
        if (lowerName.endsWith(QLatin1String(entry.extension)))
            return entry.type;
    }
    return {};
}

} // namespace

bool LooksLikeHtml(const QByteArray &head) {
    qsizetype i = head.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (i < head.size() && (head[i] == ' ' || head[i] == '\t' || head[i] == '\n' ||
                               head[i] == '\r' || head[i] == '\f'))
        ++i;
    const QByteArray rest = head.mid(i, 16).toLower();
    if (rest.startsWith("<!--"))
        return true;
    static const std::array<const char *, 22> kTags = {
        "<!doctype html", "<html",  "<head",   "<body",  "<script", "<iframe", "<h1", "<div",
        "<font",          "<table", "<a",      "<style", "<title",  "<b",      "<br", "<p",
        "<meta",          "<link",  "<center", "<span",  "<form",   "<img"};
    for (const char *tag : kTags) {
        const QByteArray t(tag);
        if (!rest.startsWith(t))
            continue;
        // The tag must end there: "<a " or "<a>", not "<abc".
        if (rest.size() == t.size())
            return true;
        const char next = rest[t.size()];
        if (next == ' ' || next == '>' || next == '\t' || next == '\n' || next == '\r' ||
            next == '/')
            return true;
    }
    return false;
}

bool LooksLikeText(const QByteArray &head) {
    if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF"))
        return true;
    for (const char c : head) {
        const auto b = static_cast<unsigned char>(c);
        if (b <= 0x08 || b == 0x0B || (b >= 0x0E && b <= 0x1A) || (b >= 0x1C && b <= 0x1F))
            return false;
    }
    return true;
}

bool ViewShows(const QString &type) {
    if (IsDocumentForAnotherProgram(type))
        return false;
    if (type.startsWith(QLatin1String("text/")) || type.startsWith(QLatin1String("image/")) ||
        type.startsWith(QLatin1String("audio/")) || type.startsWith(QLatin1String("video/")) ||
        type.startsWith(QLatin1String("font/")))
        return true;
    static const std::array<const char *, 9> kShown = {
        "application/pdf",        "application/json",         "application/javascript",
        "application/xml",        "application/xhtml+xml",    "application/wasm",
        "application/ecmascript", "application/x-javascript", "application/ogg"};
    for (const char *shown : kShown) {
        if (type == QLatin1String(shown))
            return true;
    }
    return false;
}

QByteArray PageMimeType(const QString &pageName, const QByteArray &head, bool whole) {
    static const QMimeDatabase db;
    const QString lower = pageName.toLower();
    if (const QByteArray fixed = FixedType(lower); !fixed.isEmpty())
        return fixed;
    const QMimeType byName = db.mimeTypeForFile(pageName, QMimeDatabase::MatchExtension);
    const bool known = byName.isValid() && !byName.isDefault();
    // A missing or empty page is an empty page.
    if (whole && head.isEmpty())
        return known && ViewShows(byName.name()) ? byName.name().toLatin1() : "text/html";
    if (known && IsDocumentForAnotherProgram(byName.name()))
        return byName.name().toLatin1();
    // Text under a name the view would not show (page.php, README): a page
    // saved from a dynamic site is HTML, anything else plain text.
    const bool textByName = known && byName.inherits(QStringLiteral("text/plain"));
    if (known && ViewShows(byName.name()) && !textByName)
        return byName.name().toLatin1();
    if (known && byName.name() == QLatin1String("text/plain"))
        return "text/plain";
    if (LooksLikeHtml(head))
        return "text/html";
    if (textByName || !known) {
        const QMimeType byData = db.mimeTypeForData(head);
        if (byData.isValid() && !byData.inherits(QStringLiteral("text/plain")) &&
            ViewShows(byData.name()))
            return byData.name().toLatin1(); // a picture, a PDF, ... without its extension
        // XML kinds (SVG, XHTML) render as what they are; other text as text.
        if (LooksLikeText(head))
            return textByName && ViewShows(byName.name()) &&
                           !byName.name().startsWith(QLatin1String("text/"))
                       ? byName.name().toLatin1()
                       : QByteArray("text/plain");
        if (!known)
            return byData.isValid() ? byData.name().toLatin1() : "application/octet-stream";
    }
    return byName.name().toLatin1();
}

} // namespace ebook::reader
