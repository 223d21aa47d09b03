#pragma once
// Which documents are the eBook's own pages, and which requests may run a
// command link. Pages come from the pseudo-site (memory mode) or from the
// eBook's temporary folder (folder mode); anything else shown in the view
// (web pages, local files, frames of either) is outside the book and never
// drives the reader. Folder mode serves some of its files on a site of its
// own (the folder site), whose addresses stand for the folder's file
// addresses.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ebook::reader {

// "scheme://authority" of an address ("file://" for a local file), or
// nothing when it has no "://" ("about:blank").
std::string_view OriginOf(std::string_view address);

// The base address of a folder given as a "/"-separated path ending in "/"
// ("C:/x/TMP1/", "/tmp/x/TMP1/", "//server/share/TMP1/") as a file address,
// with "%", "#" and "?" escaped so that they stay part of the path.
std::string FileAddressOfFolder(std::string_view folder);

// The folder site: "ebookfolder://book/" followed by a path below the folder.
inline constexpr char kFolderSiteScheme[] = "ebookfolder";
inline constexpr char kFolderSiteHost[] = "book";
inline constexpr std::string_view kFolderSitePrefix = "ebookfolder://book/";

// The file address a folder-site address stands for when `baseAddress` is a
// folder's file address ("file:///tmp/x/TMP1/"); any other address, or any
// address for another base, as it is.
std::string FolderFileAddress(std::string_view address, std::string_view baseAddress);
// The folder-site address of a file address below `baseAddress`; empty for
// one outside it.
std::string FolderSiteAddress(std::string_view fileAddress, std::string_view baseAddress);

// True when `address` lies below `baseAddress` ("ebook://book/",
// "file:///tmp/x/TMP1/"): scheme and host compare without regard to case,
// the path exactly, and no "." or ".." step (escaped or not) leads out of it.
// An empty base owns nothing; a folder's base owns the folder site too.
bool IsBookAddress(std::string_view address, std::string_view baseAddress);

// True when a document origin ("ebook://book", "file://") is the origin of
// the book's pages (in folder mode also the folder site's).
bool IsBookOrigin(std::string_view origin, std::string_view baseAddress);

// True for a local file (a "file:" address) that is not one of the book's
// pages: book pages may neither read nor open it.
bool IsForeignLocalFile(std::string_view address, std::string_view baseAddress);

// True for what a book page may open in a window of its own (which the
// reader shows in its one view): the book's pages and web addresses (http,
// https). Local files and other schemes are refused; OPEN# opens those.
bool MayOpenInView(std::string_view address, std::string_view baseAddress);

// Where a window that a page opens (a link with a target, window.open,
// shift-click) goes in a reader whose one view cannot hold a second window:
// the book's pages open in the view, web addresses in the user's browser
// (where the book's pseudo-site does not exist, so never a book page), and
// anything else, command links included, nowhere.
enum class NewWindowPlace { Reader, WebBrowser, Nowhere };
NewWindowPlace PlaceOfNewWindow(std::string_view address, std::string_view baseAddress);

// Who asked for a navigation that carries a command link.
struct CommandRequest {
    enum class From {
        Reader,   // the reader itself: table of contents, Home, start page
        Document, // a document in the view, known by its own address
        Unknown,  // the view did not say which document asked
    };
    From from = From::Unknown;
    // The asking document's own address (not its window's top page).
    std::string document;
    // The origins of the frames around that document, nearest first.
    std::vector<std::string> ancestorOrigins;
    // Addresses the navigation passed on its way here (redirects), if any.
    std::vector<std::string> hops;
    // Frames inside the document that it cannot see into (from elsewhere),
    // counted when they may have made the request themselves: a change of
    // the document's address that no click in it made.
    std::size_t foreignFramesInside = 0;
};

// A command runs only for the reader itself, or for a book page inside book
// pages whose navigation never left the book and that no frame from
// elsewhere may have driven. Requests of unknown origin are refused.
bool MayRunCommand(const CommandRequest &request, std::string_view baseAddress);

} // namespace ebook::reader
