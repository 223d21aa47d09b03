#include "reader/core/content_type.h"

#include "platform/ascii.h"

namespace ebook::reader {

namespace {

struct Known {
    const char *extension; // upper case, without the dot
    const char *type;
    // Text that belongs to no program the view is (server pages, sources,
    // notes): what it holds decides, HTML or plain text.
    bool bySniffing = false;
};

constexpr Known kKnown[] = {
    // The web's own types; module scripts need a JavaScript type.
    {"HTM", "text/html"},
    {"HTML", "text/html"},
    {"SHTML", "text/html"},
    {"XHTML", "application/xhtml+xml"},
    {"XHT", "application/xhtml+xml"},
    {"CSS", "text/css"},
    {"JS", "text/javascript"},
    {"MJS", "text/javascript"},
    {"JSON", "application/json"},
    {"WASM", "application/wasm"},
    {"TXT", "text/plain"},
    {"XML", "text/xml"},
    {"XSL", "text/xml"},
    {"XSLT", "text/xml"},
    {"VTT", "text/vtt"},
    {"SVG", "image/svg+xml"},
    {"PNG", "image/png"},
    {"APNG", "image/apng"},
    {"GIF", "image/gif"},
    {"JPG", "image/jpeg"},
    {"JPEG", "image/jpeg"},
    {"JPE", "image/jpeg"},
    {"BMP", "image/bmp"},
    {"ICO", "image/x-icon"},
    {"WEBP", "image/webp"},
    {"AVIF", "image/avif"},
    {"PDF", "application/pdf"},
    {"WOFF", "font/woff"},
    {"WOFF2", "font/woff2"},
    {"TTF", "font/ttf"},
    {"OTF", "font/otf"},
    {"MP3", "audio/mpeg"},
    {"WAV", "audio/wav"},
    {"OGG", "audio/ogg"},
    {"OGA", "audio/ogg"},
    {"OPUS", "audio/ogg"},
    {"FLAC", "audio/flac"},
    {"M4A", "audio/mp4"},
    {"AAC", "audio/aac"},
    {"MP4", "video/mp4"},
    {"M4V", "video/mp4"},
    {"WEBM", "video/webm"},
    {"OGV", "video/ogg"},
    // Files of other programs: offered for saving, as a browser does.
    {"CSV", "text/csv"},
    {"TSV", "text/tab-separated-values"},
    {"RTF", "application/rtf"},
    {"ICS", "text/calendar"},
    {"VCF", "text/vcard"},
    {"ZIP", "application/zip"},
    {"GZ", "application/gzip"},
    {"TGZ", "application/gzip"},
    {"TAR", "application/x-tar"},
    {"7Z", "application/x-7z-compressed"},
    {"RAR", "application/vnd.rar"},
    {"EXE", "application/x-msdownload"},
    {"MSI", "application/x-msi"},
    {"DOC", "application/msword"},
    {"DOCX", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
    {"XLS", "application/vnd.ms-excel"},
    {"XLSX", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
    {"PPT", "application/vnd.ms-powerpoint"},
    {"PPTX", "application/vnd.openxmlformats-officedocument.presentationml.presentation"},
    {"ODT", "application/vnd.oasis.opendocument.text"},
    {"EPUB", "application/epub+zip"},
    {"CHM", "application/vnd.ms-htmlhelp"},
    {"ISO", "application/x-iso9660-image"},
    {"AVI", "video/x-msvideo"},
    {"WMV", "video/x-ms-wmv"},
    {"SWF", "application/x-shockwave-flash"},
    // Pages saved from dynamic sites, sources and notes.
    {"PHP", "text/plain", true},
    {"PHP3", "text/plain", true},
    {"PHP4", "text/plain", true},
    {"PHP5", "text/plain", true},
    {"PHTML", "text/plain", true},
    {"ASP", "text/plain", true},
    {"ASPX", "text/plain", true},
    {"JSP", "text/plain", true},
    {"JSPX", "text/plain", true},
    {"CFM", "text/plain", true},
    {"CGI", "text/plain", true},
    {"PL", "text/plain", true},
    {"PY", "text/plain", true},
    {"RB", "text/plain", true},
    {"SH", "text/plain", true},
    {"BAT", "text/plain", true},
    {"CMD", "text/plain", true},
    {"C", "text/plain", true},
    {"H", "text/plain", true},
    {"CPP", "text/plain", true},
    {"CC", "text/plain", true},
    {"HPP", "text/plain", true},
    {"JAVA", "text/plain", true},
    {"CS", "text/plain", true},
    {"GO", "text/plain", true},
    {"RS", "text/plain", true},
    {"LUA", "text/plain", true},
    {"SQL", "text/plain", true},
    {"MD", "text/plain", true},
    {"MARKDOWN", "text/plain", true},
    {"RST", "text/plain", true},
    {"TEX", "text/plain", true},
    {"INI", "text/plain", true},
    {"CFG", "text/plain", true},
    {"CONF", "text/plain", true},
    {"LOG", "text/plain", true},
    {"YAML", "text/plain", true},
    {"YML", "text/plain", true},
    {"TOML", "text/plain", true},
    {"DIFF", "text/plain", true},
    {"PATCH", "text/plain", true},
};

const Known *Lookup(std::string_view pageName) {
    const std::size_t slash = pageName.rfind('/');
    const std::size_t dot = pageName.rfind('.');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return nullptr;
    const std::string extension = platform::AsciiUpper(pageName.substr(dot + 1));
    for (const Known &known : kKnown) {
        if (extension == known.extension)
            return &known;
    }
    return nullptr;
}

bool StartsWith(std::string_view text, std::string_view start) {
    return text.substr(0, start.size()) == start;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// The type the first bytes announce (pictures, sound, video, fonts, PDF,
// archives), or empty.
std::string_view TypeByData(std::string_view head) {
    struct Magic {
        std::size_t at;
        std::string_view bytes;
        const char *type;
    };
    static constexpr Magic kMagic[] = {
        {0, "\x89PNG\r\n\x1A\n", "image/png"},
        {0, "GIF87a", "image/gif"},
        {0, "GIF89a", "image/gif"},
        {0, "\xFF\xD8\xFF", "image/jpeg"},
        {8, "WEBP", "image/webp"},
        {8, "WAVE", "audio/wav"},
        {0, std::string_view("\0\0\1\0", 4), "image/x-icon"},
        {0, "%PDF-", "application/pdf"},
        {0, "ID3", "audio/mpeg"},
        {0, "OggS", "audio/ogg"},
        {0, "fLaC", "audio/flac"},
        {4, "ftyp", "video/mp4"},
        {0, "\x1A\x45\xDF\xA3", "video/webm"},
        {0, "wOFF", "font/woff"},
        {0, "wOF2", "font/woff2"},
        {0, "PK\x03\x04", "application/zip"},
        {0, "\x1F\x8B", "application/gzip"},
    };
    for (const Magic &magic : kMagic) {
        if (head.size() >= magic.at && StartsWith(head.substr(magic.at), magic.bytes))
            return magic.type;
    }
    // "BM", then the size, then two reserved words that are zero.
    if (head.size() >= 14 && StartsWith(head, "BM") &&
        head.substr(6, 4) == std::string_view("\0\0\0\0", 4))
        return "image/bmp";
    return {};
}

} // namespace

std::string ContentTypeOf(std::string_view pageName) {
    const Known *known = Lookup(pageName);
    return known && !known->bySniffing ? known->type : kUnknownContentType;
}

bool NeedsFile(std::string_view type) {
    const std::string upper = platform::AsciiUpper(type);
    for (const char *own : {"TEXT/", "IMAGE/", "FONT/"}) {
        if (upper.rfind(own, 0) == 0)
            return false;
    }
    for (const char *own : {"APPLICATION/XHTML+XML", "APPLICATION/JSON", "APPLICATION/JAVASCRIPT",
                            "APPLICATION/X-JAVASCRIPT", "APPLICATION/XML"}) {
        if (upper == own)
            return false;
    }
    return true;
}

bool LooksLikeHtml(std::string_view head) {
    std::size_t i = StartsWith(head, "\xEF\xBB\xBF") ? 3 : 0;
    while (i < head.size() && IsBlank(head[i]))
        ++i;
    const std::string rest = platform::AsciiLower(head.substr(i, 16));
    if (StartsWith(rest, "<!--"))
        return true;
    static constexpr std::string_view kTags[] = {
        "<!doctype html", "<html",  "<head",   "<body",  "<script", "<iframe", "<h1", "<div",
        "<font",          "<table", "<a",      "<style", "<title",  "<b",      "<br", "<p",
        "<meta",          "<link",  "<center", "<span",  "<form",   "<img"};
    for (const std::string_view tag : kTags) {
        if (!StartsWith(rest, tag))
            continue;
        // The tag must end there: "<a " or "<a>", not "<abc".
        if (rest.size() == tag.size())
            return true;
        const char next = rest[tag.size()];
        if (IsBlank(next) || next == '>' || next == '/')
            return true;
    }
    return false;
}

bool LooksLikeText(std::string_view head) {
    if (StartsWith(head, "\xFF\xFE") || StartsWith(head, "\xFE\xFF"))
        return true;
    for (const char c : head) {
        const auto b = static_cast<unsigned char>(c);
        if (b <= 0x08 || b == 0x0B || (b >= 0x0E && b <= 0x1A) || (b >= 0x1C && b <= 0x1F))
            return false;
    }
    return true;
}

bool ViewShows(std::string_view type) {
    static constexpr std::string_view kOtherPrograms[] = {"text/csv", "text/tab-separated-values",
                                                          "text/calendar", "text/vcard"};
    for (const std::string_view other : kOtherPrograms) {
        if (type == other)
            return false;
    }
    if (StartsWith(type, "text/") || StartsWith(type, "image/") || StartsWith(type, "audio/") ||
        StartsWith(type, "video/") || StartsWith(type, "font/"))
        return type != "video/x-msvideo" && type != "video/x-ms-wmv";
    static constexpr std::string_view kShown[] = {
        "application/pdf",        "application/json",         "application/javascript",
        "application/xml",        "application/xhtml+xml",    "application/wasm",
        "application/ecmascript", "application/x-javascript", "application/ogg"};
    for (const std::string_view shown : kShown) {
        if (type == shown)
            return true;
    }
    return false;
}

bool IsDocumentType(std::string_view type) {
    return StartsWith(type, "text/") || type == "image/svg+xml" ||
           type == "application/xhtml+xml" || type == "application/xml" ||
           type == "application/json" || type == "application/javascript";
}

std::string PageContentType(std::string_view pageName, std::string_view head, bool whole) {
    const Known *known = Lookup(pageName);
    const bool sniff = !known || known->bySniffing;
    // A missing or empty page is an empty page.
    if (whole && head.empty())
        return !sniff && ViewShows(known->type) ? known->type : "text/html";
    if (!sniff)
        return known->type;
    // Text under a name the view would not show (page.php, README): a page
    // saved from a dynamic site is HTML, anything else plain text.
    if (LooksLikeHtml(head))
        return "text/html";
    const std::string_view byData = TypeByData(head);
    if (!byData.empty())
        return std::string(byData); // a picture, a PDF, ... without its extension
    if (LooksLikeText(head))
        return "text/plain";
    return kUnknownContentType;
}

} // namespace ebook::reader
