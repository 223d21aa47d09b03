#pragma once
// Child window identifiers of the Windows reader's main window.

namespace ebook::reader {

enum ControlId : int {
    kPanel1 = 100,
    kFirstButton = 101, // buttons 1..10 are 101..110
    kImage1 = 120,
    kBrowserArea = 121,
    kNoBrowser = 122,
    kPanel2 = 130,
    kTocPanel = 131,
    kSearchPanel = 132,
    kTocClose = 133,
    kSearchClose = 134,
    kTOCtree = 135,
    kSearchTree = 136,
    kEdit1 = 137,
    kButton1 = 138, // search all pages
    kButton2 = 139, // find on this page
    kLabel3 = 140,  // the search's status, at the bottom of its pane
};

} // namespace ebook::reader
