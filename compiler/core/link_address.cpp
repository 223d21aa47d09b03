#include "compiler/core/link_address.h"

#include "platform/ascii.h"
#include "reader/core/page_name.h"

namespace ebook::compiler {

namespace {

// What the address parser ignores: leading and trailing blanks and controls,
// and tabs and line ends anywhere.
std::string Clean(std::string_view written) {
    std::size_t b = 0, e = written.size();
    while (b < e && static_cast<unsigned char>(written[b]) <= 0x20)
        ++b;
    while (e > b && static_cast<unsigned char>(written[e - 1]) <= 0x20)
        --e;
    std::string out;
    out.reserve(e - b);
    for (std::size_t i = b; i < e; ++i)
        if (written[i] != '\t' && written[i] != '\n' && written[i] != '\r')
            out.push_back(written[i]);
    return out;
}

// The scheme in lower case, or "" when the address has none.
std::string SchemeOf(const std::string &a) {
    if (a.empty() || !platform::IsAsciiLetter(a[0]))
        return {};
    for (std::size_t i = 1; i < a.size(); ++i) {
        const char c = a[i];
        if (c == ':') {
            return platform::AsciiLower(std::string_view(a).substr(0, i));
        }
        if (!platform::IsAsciiLetter(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' &&
            c != '.')
            return {};
    }
    return {};
}

bool HasDotSegment(const std::string &path) {
    for (std::size_t at = path.find('.'); at != std::string::npos; at = path.find('.', at + 1)) {
        const bool startsSegment = at == 0 || path[at - 1] == '/';
        std::size_t end = at + 1;
        if (end < path.size() && path[end] == '.')
            ++end;
        if (startsSegment && (end == path.size() || path[end] == '/'))
            return true;
    }
    return false;
}

// "a/b/../c/./d" -> "a/c/d"; ".." at the root stays at the root.
std::string RemoveDotSegments(std::string path) {
    if (!HasDotSegment(path))
        return path;
    std::string out;
    std::size_t i = 0;
    while (i <= path.size()) {
        std::size_t end = path.find('/', i);
        const bool last = end == std::string::npos;
        if (last)
            end = path.size();
        const std::string_view seg(path.data() + i, end - i);
        if (seg == "..") {
            if (!out.empty()) {
                const std::size_t cut =
                    out.size() >= 2 ? out.rfind('/', out.size() - 2) : std::string::npos;
                out.erase(cut == std::string::npos ? 0 : cut + 1);
            }
            if (last)
                break;
        } else if (seg == ".") {
            if (last)
                break;
        } else {
            out.append(seg);
            if (!last)
                out.push_back('/');
        }
        if (last)
            break;
        i = end + 1;
    }
    return out;
}

} // namespace

BaseAddress PageBase(const std::string &page) {
    // Characters that would end or escape the path are escaped, as the web
    // view does when it makes the page's own address.
    BaseAddress base;
    for (char c : page) {
        if (c == '%')
            base.path += "%25";
        else if (c == '?')
            base.path += "%3F";
        else if (c == '#')
            base.path += "%23";
        else
            base.path.push_back(c);
    }
    return base;
}

ResolvedAddress ResolveAddress(std::string_view written, const BaseAddress &base) {
    ResolvedAddress r;
    std::string a = Clean(written);
    if (a.find("#DO#") != std::string::npos) {
        r.kind = AddressKind::Command;
        return r;
    }
    // Windows paths: "C:\...", "C:/...", "\\server\share".
    if ((a.size() >= 2 && platform::IsAsciiLetter(a[0]) && a[1] == ':' &&
         (a.size() == 2 || a[2] == '\\' || a[2] == '/')) ||
        a.rfind("\\\\", 0) == 0) {
        r.kind = AddressKind::Local;
        return r;
    }
    const std::string scheme = SchemeOf(a);
    if (!scheme.empty()) {
        if (scheme == "file") {
            r.kind = AddressKind::Local;
        } else if (scheme == "javascript" || scheme == "data" || scheme == "about" ||
                   scheme == "blob") {
            r.kind = AddressKind::Inert;
        } else if (scheme == "ebook" &&
                   a.rfind("//book/", scheme.size() + 1) == scheme.size() + 1) {
            // The reader's own site, written out in full.
            return ResolveAddress(a.substr(scheme.size() + 1 + 7), BaseAddress{});
        } else {
            r.kind = AddressKind::External;
        }
        return r;
    }
    if (base.kind != AddressKind::Book) {
        r.kind = base.kind;
        return r;
    }
    // The path part reads "\" as "/"; query and fragment keep theirs.
    for (char &c : a) {
        if (c == '?' || c == '#')
            break;
        if (c == '\\')
            c = '/';
    }
    if (a.rfind("//", 0) == 0) { // another host: meant for the web
        r.kind = AddressKind::External;
        return r;
    }
    r.kind = AddressKind::Book;
    std::size_t end = a.find('#');
    if (end != std::string::npos) {
        r.hasFragment = true;
        r.fragment.assign(a, end + 1, std::string::npos);
    }
    end = std::min(end, a.find('?'));
    if (end != std::string::npos)
        a.resize(end);
    std::string path;
    if (a.empty()) { // "", "?query" and "#fragment": the page itself
        path = base.path;
    } else if (a[0] == '/') {
        r.fromRoot = true;
        const std::size_t first = a.find_first_not_of('/');
        if (first != std::string::npos)
            path.assign(a, first, std::string::npos);
    } else {
        const std::size_t slash = base.path.rfind('/');
        if (slash == std::string::npos) {
            path = std::move(a);
        } else {
            path.reserve(slash + 1 + a.size());
            path.assign(base.path, 0, slash + 1);
            path += a;
        }
    }
    path = RemoveDotSegments(std::move(path));
    // Query and fragment are off already: without a "%" the reader's rule
    // leaves the path as it is.
    r.page =
        path.find('%') == std::string::npos ? std::move(path) : reader::PageNameFromAddress(path);
    return r;
}

BaseAddress ResolveBase(std::string_view href, const BaseAddress &page) {
    const ResolvedAddress r = ResolveAddress(href, page);
    if (r.kind == AddressKind::Book) {
        BaseAddress base = PageBase(r.page);
        return base;
    }
    if (r.kind == AddressKind::Inert || r.kind == AddressKind::Command)
        return page; // an unusable base is ignored
    return BaseAddress{r.kind, {}};
}

} // namespace ebook::compiler
