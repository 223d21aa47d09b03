#include "compiler/core/project_defaults.h"

#include "compiler/core/plain_text.h"
#include "compiler/core/project.h"
#include "platform/user_store.h"

#include <array>
#include <cstdio>
#include <random>
#include <stdexcept>

namespace ebook::compiler {

const Messages &setmessages() {
    static const Messages table{
        "还没有选择目录，请选择一个方案目录。",
        "还没有选择主页。要设置主页，请用鼠标右击您想要设置为主页的文件，然后在弹出的小菜单中选择 "
        "'设置为主页' "
        "选项。",
        "正在检查完整性... 请稍候！",
        "正在工作... 请稍候！",
        "被用户取消。",
        "选择目录",
        "应用程序 (*.exe)   |*.exe",
        "Quirvo 文件 (*.qvo)|*.qvo",
        "要保存对目前方案的更改吗？",
        kDefaultMessage,
        " 不是兼容的文件。",
        "文件与该版本不兼容",
        "请只输入数字！",
        "您想要退出吗？",
        "电子书创建成功",
        "没有创建电子书",
    };
    return table;
}

const std::string &DefaultButtonLabel(int n) {
    static const std::array<std::string, kToolbarButtons> labels = {
        kLabelBack,   kLabelForward, kLabelRefresh, kLabelHome, kLabelStop,
        kLabelSearch, kLabelPrint,   kLabelAbout,   kLabelExit, kLabelContents};
    if (n < 1 || n > kToolbarButtons)
        throw std::out_of_range("toolbar button " + std::to_string(n) + " does not exist");
    return labels[static_cast<std::size_t>(n - 1)];
}

std::string NewGuidText() {
    static std::mt19937_64 engine{[] {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device(),
                           device(), device(), device(), device()};
        return std::mt19937_64(seed);
    }()};
    std::array<unsigned char, 16> b{};
    for (std::size_t i = 0; i < b.size(); i += 8) {
        const std::uint64_t v = engine();
        for (std::size_t k = 0; k < 8; ++k)
            b[i + k] = static_cast<unsigned char>(v >> (8 * k));
    }
    b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40); // version 4
    b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80); // RFC 4122 variant
    char text[39];
    std::snprintf(text, sizeof text,
                  "{%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X}", b[0],
                  b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13],
                  b[14], b[15]);
    return text;
}

bool IsNum(const std::string &text) {
    if (text.empty())
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

void ApplyDefaults(ProjectRecord &record) {
    record = ProjectRecord{};
    record.vEnumber = NewGuidText();
    record.logo_url = kDefaultLogoUrl;
    for (int n = 1; n <= kToolbarButtons; ++n)
        record.ButtonLabel(n) = DefaultButtonLabel(n);
    record.SyncWindowSize();
}

void ApplyInterfaceDefaults(ProjectRecord &record,
                            const std::function<std::string(const std::string &)> &translate) {
    for (int n = 1; n <= kToolbarButtons; ++n)
        if (record.ButtonLabel(n) == DefaultButtonLabel(n))
            record.ButtonLabel(n) = translate(DefaultButtonLabel(n));
    for (std::string *message : {&record.vOnStart, &record.vOnClose})
        if (*message == kDefaultMessage)
            *message = translate(kDefaultMessage);
}

void ApplyDefaults(Project &project) {
    ApplyDefaults(project.record);
    project.files.Clear();
    project.toc.RemoveAll();
    project.caption = kCompilerCaption;
}

std::string BookmarkKey(const ProjectRecord &record) {
    const std::string title =
        record.vproject_title.empty() ? std::string(kStoreProduct) : record.vproject_title;
    return reader::BookmarkKey(title, record.vEnumber);
}

std::string CompilerCaption(const std::string &projectPath) {
    if (projectPath.empty())
        return kCompilerCaption;
    return std::string(kCompilerCaption) + "  [" +
           std::filesystem::path(projectPath).filename().string() + "]";
}

void ResetRegistry(const ProjectRecord &record, const std::filesystem::path &storeRoot) {
    try {
        platform::UserStore store(kStoreProduct, storeRoot);
        store.EraseKey(BookmarkKey(record));
        // The reader builds its key from the title as the settings block
        // holds it, trimmed and without the product fallback; erase that one
        // too so a fresh build really starts at its home page.
        const std::string readerKey =
            reader::BookmarkKey(TrimBlanks(record.vproject_title), record.vEnumber);
        if (readerKey != BookmarkKey(record))
            store.EraseKey(readerKey);
    } catch (const std::exception &) {
        // The build goes on without the erase; the eBook then may open at
        // its last page once.
    }
}

} // namespace ebook::compiler
