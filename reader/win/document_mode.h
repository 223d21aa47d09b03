#pragma once
// The browser control's document mode for this program. Without a value of
// its own under FEATURE_BROWSER_EMULATION the control shows every page in
// IE7 mode. The value is named after the program file, so it also binds
// other programs of that name (setup.exe, autorun.exe ...): it is written
// only where there is none, and removed again when the reader ends.
#include <string>

namespace ebook::reader {

class DocumentMode {
  public:
    // IE11 with each page's DOCTYPE honoured: standards mode for pages that
    // declare one, quirks mode for those that do not.
    static constexpr unsigned long kValue = 11000;

    // Writes the value for `programName` when it has none.
    explicit DocumentMode(std::wstring programName);
    // Removes the value if this object wrote it and nobody changed it since.
    ~DocumentMode();
    DocumentMode(const DocumentMode &) = delete;
    DocumentMode &operator=(const DocumentMode &) = delete;

    bool wrote() const { return wrote_; }

  private:
    std::wstring programName_;
    bool wrote_ = false;
};

} // namespace ebook::reader
