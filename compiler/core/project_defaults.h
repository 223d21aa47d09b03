#pragma once
// New-project values: the record of a new project and its texts in the
// author's interface language.
#include "reader/core/last_page.h"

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

// The new-project reset of the record and both trees (project path empty,
// caption back to the bare title).
void ApplyDefaults(Project &project);
void ApplyDefaults(ProjectRecord &record);

} // namespace ebook::compiler
