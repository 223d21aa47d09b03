// The logic layer's texts that reach the window, so that they can be
// translated. Exact texts are the logic layer's own constants; patterns are
// the messages it composes, with %1 where it puts a name or a number.
#include <QRegularExpression>

#include "StringConversion.h"
#include "UiText.h"
#include "compiler/core/build_pipeline.h"
#include "compiler/core/file_list_model.h"
#include "compiler/core/messages.h"
#include "compiler/core/output_name.h"
#include "compiler/core/project.h"
#include "compiler/core/project_defaults.h"
#include "compiler/core/project_file.h"

namespace {
const char *const ExactTexts[] = {
    ebook::compiler::kStatusChecking,
    ebook::compiler::kStatusWorking,
    ebook::compiler::kStatusDone,
    ebook::compiler::kStatusNotDone,
    ebook::compiler::kStatusCancelled,
    ebook::compiler::kStatusIdle,
    ebook::compiler::kNoFolderMessage,
    ebook::compiler::kNoHomePageMessage,
    ebook::compiler::kOutputInsideProject,
    ebook::compiler::kStartCaption,
    ebook::compiler::kCompilerCaption,
    ebook::compiler::kOutsideFilesQuestion,
    ebook::compiler::kLinksLeavingWarning,
    ebook::compiler::kPicturesOutsideNote,
    ebook::compiler::kUnsafeNamesWarning,
    ebook::compiler::kUnreadableFoldersWarning,
    ebook::compiler::kNotAProjectFile,
    ebook::compiler::kEmptyProjectFile,
    ebook::compiler::kOldProjectFile,
    ebook::compiler::kNewerProjectFile,
    ebook::compiler::kBlockTooLarge,
    ebook::compiler::kBlockNotInflating,
    ebook::compiler::kVanishedFilesWarning,
    ebook::compiler::kOutputFilter,
    ebook::compiler::kLinuxOutputFilter,
    // A new project's texts for the eBook, in the interface language.
    ebook::compiler::kLabelBack,
    ebook::compiler::kLabelForward,
    ebook::compiler::kLabelRefresh,
    ebook::compiler::kLabelHome,
    ebook::compiler::kLabelStop,
    ebook::compiler::kLabelSearch,
    ebook::compiler::kLabelPrint,
    ebook::compiler::kLabelAbout,
    ebook::compiler::kLabelExit,
    ebook::compiler::kLabelContents,
    ebook::compiler::kDefaultMessage,
    // The window's own texts, in the message table.
    ebook::compiler::kChooseFolderTitle,
    ebook::compiler::kProjectFilter,
    ebook::compiler::kSaveChangesQuestion,
    ebook::compiler::kDigitsOnly,
    ebook::compiler::kConfirmExit,
    "不能加载树形结构，没有足够数据可用。",
    "不能加载树形结构，格式错误。",
    "不能加载树形结构，版本未知。",
    "流数据被损坏。缺少某个节点的锚定块。",
    "流数据被损坏。在节点的结尾后面有未预料的数据。",
    "资源不在区段的开始！",
    "复制图标时出错。",
    // Kinds of link-check findings.
    "文件不存在",
    "文件未选中",
    "文件不在列表中",
    "书外路径",
    "命令链接有误",
    "锚点不存在",
    "入口页面缺失",
    "孤立页面",
    "文件名冲突",
    "IE11 不支持的脚本或样式",
    "由页面脚本处理的锚点",
    "外部地址",
};

const char *const Patterns[] = {
    "%1 已经存在，您想要替换它吗？",
    "%1 不是图标文件。",
    "%1 不是兼容的文件。",
    "文件...\n\"%1\"\n已经不存在了。",
    "没有资源区段在\n%1",
    "没有匹配的图标在\n%1",
    "找到 %1 个HTML文件",
    "找到 %1 个文件",
    "Quirvo 电子书编译器 - V3.0  [%1]",
    ebook::compiler::kProjectFolderMissing,
    ebook::compiler::kHomePageMissing,
    ebook::compiler::kDamagedProjectFile,
};

// The format layer names failures in English, lower case, for logs and
// scripts; the window says them in its own words (the file name and the
// system's reason after it stay as they are).
struct FormatPattern {
    const char *english;
    const char *shown;
};
const FormatPattern FormatPatterns[] = {
    {"cannot open file %1", "无法打开文件 %1"},       {"cannot read file %1", "无法读取文件 %1"},
    {"cannot write file %1", "无法写入文件 %1"},      {"cannot create file %1", "无法创建文件 %1"},
    {"cannot create folder %1", "无法创建文件夹 %1"},
};

QRegularExpression patternExpression(const QString &pattern) {
    QString expression = QRegularExpression::escape(pattern);
    for (const char *place : {"%1", "%2"})
        expression.replace(QRegularExpression::escape(QString::fromLatin1(place)),
                           QStringLiteral("(.*)"));
    return QRegularExpression(QRegularExpression::anchoredPattern(expression),
                              QRegularExpression::DotMatchesEverythingOption);
}
} // namespace

QString logicText(const std::string &message) {
    for (const char *text : ExactTexts)
        if (message == text)
            return uiText(text);
    const QString shown = toQ(message);
    for (const char *pattern : Patterns) {
        const QRegularExpressionMatch match = patternExpression(toQ(pattern)).match(shown);
        if (!match.hasMatch())
            continue;
        // A part may be a known text itself (why a block is damaged). One
        // pass over the pattern, so a name holding "%2" stays as it is.
        const QString first = logicText(toStd(match.captured(1)));
        return match.lastCapturedIndex() >= 2
                   ? uiText(pattern).arg(first, logicText(toStd(match.captured(2))))
                   : uiText(pattern).arg(first);
    }
    for (const FormatPattern &p : FormatPatterns) {
        const QRegularExpressionMatch match =
            patternExpression(QString::fromLatin1(p.english)).match(shown);
        if (match.hasMatch())
            return uiText(p.shown).arg(match.captured(1));
    }
    return shown;
}
