#pragma once
// Where an address written in a page leads inside the eBook, resolved as the
// reader's web view resolves it: relative to the page (or its <base href>),
// "\" read as "/", dot segments removed, then the page name taken from the
// path with the reader's own rule (query and fragment dropped, escapes
// decoded once). The block lookup then folds letter case.
#include <string>
#include <string_view>

namespace ebook::compiler {

enum class AddressKind {
    Book,     // a file of the eBook: `page` names it
    External, // a web or mail address and the like: listed, not fetched
    Local,    // a path on the author's machine (C:\..., \\server\..., file:)
    Command,  // a command link ("#DO#...")
    Inert,    // javascript:, data:, about: and the like: nothing to find
};

// The address a page's relative links start from: a book page, or an outside
// address that a <base href> set.
struct BaseAddress {
    AddressKind kind = AddressKind::Book;
    std::string path; // Book: the page's path below the root, escaped as in an address
};

// The base address of the book page `page` ("dir/a.htm").
BaseAddress PageBase(const std::string &page);

struct ResolvedAddress {
    AddressKind kind = AddressKind::Inert;
    std::string page;         // Book: the page name the reader asks for
    std::string fragment;     // Book: the text after "#", as written
    bool hasFragment = false; // Book
    bool fromRoot = false;    // Book: written as "/..." (a path from the root)
};

ResolvedAddress ResolveAddress(std::string_view written, const BaseAddress &base);

// The base a <base href> gives a page whose own base is `page`.
BaseAddress ResolveBase(std::string_view href, const BaseAddress &page);

} // namespace ebook::compiler
