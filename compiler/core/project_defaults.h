#pragma once
// New-project values, the compiler's message table, the digits check and the
// erase of an eBook's last-page key.
#include "reader/core/last_page.h"

#include <filesystem>
#include <functional>
#include <string>

namespace ebook::compiler {

struct Project;
struct ProjectRecord;

// The per-user store is the reader's: same product, same keys.
using reader::kStoreProduct;
// Address opened by the toolbar logo in a new project: none. An author's
// eBook links where the author says, not to anyone else's site.
constexpr const char *kDefaultLogoUrl = "";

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

// Default captions of the toolbar buttons 1 to 10.
constexpr const char *kLabelBack = "后退";
constexpr const char *kLabelForward = "前进";
constexpr const char *kLabelRefresh = "刷新";
constexpr const char *kLabelHome = "主页";
constexpr const char *kLabelStop = "停止";
constexpr const char *kLabelSearch = "搜索";
constexpr const char *kLabelPrint = "打印";
constexpr const char *kLabelAbout = "关于";
constexpr const char *kLabelExit = "退出";
constexpr const char *kLabelContents = "目录";
// Default caption of toolbar button n (1..10).
const std::string &DefaultButtonLabel(int n);

// A new project's texts for the eBook (button captions, start and close
// messages) in the author's interface language: `translate` turns each
// default into it. Run on a reset project only; texts that differ from the
// defaults are the author's and stay.
void ApplyInterfaceDefaults(ProjectRecord &record,
                            const std::function<std::string(const std::string &)> &translate);

// A new E-ISBN: "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper-case hex,
// 38 characters, random (version 4).
std::string NewGuidText();

// Not empty and every byte '0'..'9'.
bool IsNum(const std::string &text);

// The new-project reset of the record and both trees (project path empty,
// caption back to the bare title).
void ApplyDefaults(Project &project);
void ApplyDefaults(ProjectRecord &record);

// Key of an eBook's last page in the per-user store: title (or "QUIRVO eBook"
// when empty) immediately followed by the E-ISBN.
std::string BookmarkKey(const ProjectRecord &record);
// Erases that key with all its values; failures are not reported. `storeRoot`
// overrides the store's folder (tests).
void ResetRegistry(const ProjectRecord &record, const std::filesystem::path &storeRoot = {});

} // namespace ebook::compiler
