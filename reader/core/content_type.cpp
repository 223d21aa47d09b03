#include "reader/core/content_type.h"

#include "reader/core/command_link.h"

namespace ebook::reader {

namespace {
struct Type {
    const char *extension; // upper case, with the dot
    const char *type;
};
constexpr Type kTypes[] = {
    {".HTM", "text/html"},       {".HTML", "text/html"},     {".XHTML", "application/xhtml+xml"},
    {".CSS", "text/css"},        {".JS", "text/javascript"}, {".MJS", "text/javascript"},
    {".TXT", "text/plain"},      {".XML", "text/xml"},       {".JSON", "application/json"},
    {".PNG", "image/png"},       {".GIF", "image/gif"},      {".JPG", "image/jpeg"},
    {".JPEG", "image/jpeg"},     {".BMP", "image/bmp"},      {".ICO", "image/x-icon"},
    {".SVG", "image/svg+xml"},   {".WEBP", "image/webp"},    {".PDF", "application/pdf"},
    {".WOFF", "font/woff"},      {".WOFF2", "font/woff2"},   {".TTF", "font/ttf"},
    {".MP3", "audio/mpeg"},      {".WAV", "audio/wav"},      {".MP4", "video/mp4"},
    {".ZIP", "application/zip"},
};
} // namespace

std::string ContentTypeOf(std::string_view pageName) {
    const std::size_t slash = pageName.rfind('/');
    const std::size_t dot = pageName.rfind('.');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return kUnknownContentType;
    const std::string extension = UpperAscii(pageName.substr(dot));
    for (const Type &known : kTypes) {
        if (extension == known.extension)
            return known.type;
    }
    return kUnknownContentType;
}

bool NeedsFile(std::string_view type) {
    const std::string upper = UpperAscii(type);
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

} // namespace ebook::reader
