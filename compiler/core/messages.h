#pragma once
// The compiler's message table: the texts of its dialogs and build states.
#include <string>

namespace ebook::compiler {

struct Messages {
    std::string noFolder;          // build without a project folder
    std::string noHomePage;        // build without TOC and home page
    std::string checking;          // build status
    std::string working;           // build status
    std::string cancelled;         // build cancelled
    std::string chooseFolder;      // folder dialog title
    std::string exeFilter;         // output-file dialog filter
    std::string projectFilter;     // project open/save dialog filter
    std::string saveChanges;       // New, Open, Close
    std::string defaultMessage;    // start and close messages of a new project
    std::string notCompatibleFile; // appended to a path with the wrong extension
    std::string incompatible;      // project file refused
    std::string digitsOnly;        // number fields
    std::string confirmExit;       // close confirmation
    std::string buildDone;         // build finished
    std::string buildFailed;       // build not finished
};
// The message table; filled once, never changed.
const Messages &setmessages();

} // namespace ebook::compiler
