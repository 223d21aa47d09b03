#pragma once
// The pseudo-site the reader serves its pages from in memory mode. Qt hands
// requests for "http" to the network, so the site lives on a scheme of its
// own that the web view treats like a secure web origin.
#include <QString>

namespace ebook::reader {

inline constexpr char kSiteScheme[] = "ebook";
// One lower-case word without dots: it can never name a real host.
inline constexpr char kSiteHost[] = "book";

// "ebook://book/": the base address of every page in memory mode.
QString SitePrefix();

// Registers it and folder mode's folder site (reader/core/book_pages.h).
// Must run before the QApplication is created (Qt's rule for custom schemes).
void RegisterReaderScheme();

} // namespace ebook::reader
