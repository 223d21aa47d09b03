#pragma once
// The compiler's message table: the texts of its dialogs and build states.
// Each text is the constant of the code that says it; the window's own are
// here. The window reads them through the table and its translator.

namespace ebook::compiler {

// Title of the folder-choice dialog.
constexpr const char *kChooseFolderTitle = "选择目录";
// Filter of the project open and save dialogs.
constexpr const char *kProjectFilter = "Quirvo 文件 (*.qvo)|*.qvo";
// Asked by New, Open and Close when the project has changes.
constexpr const char *kSaveChangesQuestion = "要保存对目前方案的更改吗？";
// Appended to a path that does not end in the project file's extension.
constexpr const char *kNotCompatibleFile = " 不是兼容的文件。";
// A number field holding anything but digits.
constexpr const char *kDigitsOnly = "请只输入数字！";
// The close confirmation.
constexpr const char *kConfirmExit = "您想要退出吗？";

struct Messages {
    const char *noFolder;          // build without a project folder
    const char *noHomePage;        // build without TOC and home page
    const char *checking;          // build status
    const char *working;           // build status
    const char *cancelled;         // build cancelled
    const char *chooseFolder;      // folder dialog title
    const char *exeFilter;         // output-file dialog filter
    const char *projectFilter;     // project open/save dialog filter
    const char *saveChanges;       // New, Open, Close
    const char *defaultMessage;    // start and close messages of a new project
    const char *notCompatibleFile; // appended to a path with the wrong extension
    const char *incompatible;      // project file refused
    const char *digitsOnly;        // number fields
    const char *confirmExit;       // close confirmation
    const char *buildDone;         // build finished
    const char *buildFailed;       // build not finished
};
// The message table, filled by the first call (the main window's creation
// step) and never changed.
const Messages &setmessages();

} // namespace ebook::compiler
