// The logic layer's texts that reach the window, so that they can be
// translated. Exact texts are the logic layer's own constants; patterns are
// the messages it composes, with %1 where it puts a name or a number.
#include <QRegularExpression>

#include "StringConversion.h"
#include "UiText.h"
#include "compiler/core/build_pipeline.h"
#include "compiler/core/file_list_model.h"
#include "compiler/core/output_name.h"
#include "compiler/core/project.h"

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
    ebook::compiler::kUnreadableFoldersWarning,
    "文件与该版本不兼容",
    "资源不在区段的开始！",
    "复制图标时出错。",
    // Kinds of link-check findings.
    "文件不存在",
    "文件未选中",
    "文件不在列表中",
    "书外路径",
    "命令链接有误",
    "锚点不存在",
    "目录页面缺失",
    "孤立页面",
    "文件名冲突",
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
};

QRegularExpression patternExpression(const QString &pattern) {
    QString expression = QRegularExpression::escape(pattern);
    expression.replace(QRegularExpression::escape(QStringLiteral("%1")), QStringLiteral("(.*)"));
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
        if (match.hasMatch())
            return uiText(pattern).arg(match.captured(1));
    }
    return shown;
}
