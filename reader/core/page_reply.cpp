#include "reader/core/page_reply.h"

#include "container/errors.h"
#include "container/inflate_stream.h"
#include "platform/charset.h"
#include "reader/core/content_type.h"
#include "reader/core/page_charset.h"

#include <algorithm>
#include <cstdint>

namespace ebook::reader {

namespace {

constexpr std::size_t kPiece = 64 * 1024;

// Blocks of pictures and other files up to this size are inflated once
// before they are served, which costs next to nothing for pictures (their
// data does not compress: inflating it is a copy) and finds their damage.
constexpr std::size_t kCheckedMediaBytes = std::size_t(8) << 20;

constexpr char kGb18030Parameter[] = "; charset=gb18030";

// Reads from `stream` until `out` holds `want` bytes or the stream ends.
void ReadUpTo(InflateStream &stream, Bytes &out, std::size_t want) {
    while (out.size() < want && !stream.AtEnd()) {
        const std::size_t have = out.size();
        out.resize(std::min(want, have + kPiece));
        const std::size_t got = stream.Read(&out[have], out.size() - have);
        out.resize(have + got);
        if (got == 0)
            break;
    }
}

} // namespace

PageReply ReplyForPage(const BlockIndex &image, std::string_view pageName, std::size_t cap) {
    PageReply reply;
    const auto found = image.Locate(pageName);
    if (!found) {
        reply.type = PageContentType(pageName, {}, true);
        return reply;
    }
    if (!found->complete) {
        reply.outcome = PageOutcome::Damaged;
        return reply;
    }
    InflateStream stream(found->bytes);
    Bytes head;
    try {
        ReadUpTo(stream, head, kSniffBytes);
        reply.type = PageContentType(pageName, head, stream.AtEnd());
        reply.isDocument = IsDocumentType(reply.type);
        // Checked to its end before the first byte goes out, so that a
        // damaged page or picture is told as one; long media are streamed
        // as they are.
        if (reply.isDocument || found->bytes.size() <= kCheckedMediaBytes) {
            ReadUpTo(stream, head, kServedTypeBytes);
            std::uint64_t size = head.size();
            Bytes scratch(kPiece, '\0');
            // One byte past the cap tells a document that is too large.
            while (!(reply.isDocument && size > cap)) {
                const std::size_t got = stream.Read(&scratch[0], scratch.size());
                if (got == 0)
                    break;
                size += got;
            }
            if (reply.isDocument && size > cap) {
                reply.outcome = PageOutcome::TooLarge;
                return reply;
            }
        }
    } catch (const DecompressionError &e) {
        reply.outcome = PageOutcome::Damaged;
        reply.damage = e.kind();
        return reply;
    }
    reply.outcome = PageOutcome::Page;
    reply.payload = found->bytes;
    if (reply.isDocument)
        reply.type = ServedContentType(pageName, head, head.size() < kServedTypeBytes);
    return reply;
}

std::string ServedContentType(std::string_view pageName, std::string_view head, bool whole) {
    const std::string_view sniffed = head.substr(0, kSniffBytes);
    std::string type = PageContentType(pageName, sniffed, whole && sniffed.size() == head.size());
    if (IsDocumentType(type))
        type += CharsetParameter(type, head, whole);
    return type;
}

bool EngineMisreadsLocalFile(std::string_view pageName, const std::function<std::string()> &head) {
    const std::string type = ContentTypeOf(pageName);
    if (type == kUnknownContentType)
        return true;
    if (type != "text/html")
        return false;
    const std::string start = head();
    return CharsetParameter(type, start, start.size() < kServedTypeBytes) == kGb18030Parameter;
}

std::string CharsetParameter(std::string_view type, std::string_view text, bool whole) {
    if (type.substr(0, 5) != "text/")
        return {};
    const std::string_view look = text.substr(0, kServedTypeBytes);
    const bool html = type == "text/html";
    const std::string declared = html ? DeclaredCharset(look) : platform::BomCharset(look);
    if (declared == "GBK")
        return kGb18030Parameter;
    if (!declared.empty())
        return {};
    // A cut at the end of the look may split a character.
    std::size_t end = look.size();
    if (!whole || look.size() < text.size()) {
        while (end > 0 && static_cast<unsigned char>(look[end - 1]) >= 0x80)
            --end;
    }
    const std::string_view part = look.substr(0, end);
    const bool ascii = std::all_of(part.begin(), part.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (!ascii && platform::DetectCharset(part) == "UTF-8")
        return "; charset=utf-8";
    return {};
}

} // namespace ebook::reader
