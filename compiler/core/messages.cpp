#include "compiler/core/messages.h"

#include "compiler/core/project_record.h"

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

} // namespace ebook::compiler
