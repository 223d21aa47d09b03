<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
  <context>
    <name>QCompiler</name>
    <message>
      <source>QUIRVO 电子书编译器</source>
      <translation>QUIRVO eBook Compiler</translation>
    </message>
    <message>
      <source>版本 %1</source>
      <translation>Version %1</translation>
    </message>
    <message>
      <source>把一个网页文件夹编译成一个独立的电子书程序。
选择“文件”菜单中的“新建”或“打开”开始工作。</source>
      <translation>Compiles a folder of web pages into one self-contained eBook program.
Choose New or Open in the File menu to begin.</translation>
    </message>
    <message>
      <source>访问 QUIRVO 主页</source>
      <translation>Visit the QUIRVO home page</translation>
    </message>
    <message>
      <source>发送电子邮件给技术支持</source>
      <translation>E-mail technical support</translation>
    </message>
    <message>
      <source>帮助论坛</source>
      <translation>Help forum</translation>
    </message>
    <message>
      <source>永久书签</source>
      <translation>Lasting bookmark</translation>
    </message>
    <message>
      <source>总是加载主页</source>
      <translation>Always open the home page</translation>
    </message>
    <message>
      <source>加载最后查看的页面</source>
      <translation>Open the page last viewed</translation>
    </message>
    <message>
      <source> 自动页面显示 </source>
      <translation> Automatic page display </translation>
    </message>
    <message>
      <source>自动播放</source>
      <translation>Autoplay</translation>
    </message>
    <message>
      <source>按钮设置</source>
      <translation>Buttons</translation>
    </message>
    <message>
      <source>显示按钮</source>
      <translation>Show the button</translation>
    </message>
    <message>
      <source>更改图片</source>
      <translation>Change the picture</translation>
    </message>
    <message>
      <source>默认</source>
      <translation>Default</translation>
    </message>
    <message>
      <source>按钮大小</source>
      <translation>Button size</translation>
    </message>
    <message>
      <source>高度:</source>
      <translation>Height:</translation>
    </message>
    <message>
      <source>宽度:</source>
      <translation>Width:</translation>
    </message>
    <message>
      <source>图标文件 32x32 (*.ico) |*.ico</source>
      <translation>Icon files 32x32 (*.ico) |*.ico</translation>
    </message>
    <message>
      <source>编译</source>
      <translation>Compile</translation>
    </message>
    <message>
      <source>创建电子书</source>
      <translation>Create eBook</translation>
    </message>
    <message>
      <source>编译器选项</source>
      <translation>Compiler options</translation>
    </message>
    <message>
      <source>输出文件名</source>
      <translation>Output file</translation>
    </message>
    <message>
      <source>选择输出文件</source>
      <translation>Choose the output file</translation>
    </message>
    <message>
      <source>文件名(&amp;N):</source>
      <translation>File &amp;name:</translation>
    </message>
    <message>
      <source>目录:</source>
      <translation>Folder:</translation>
    </message>
    <message>
      <source>编译器</source>
      <translation>Compiler</translation>
    </message>
    <message>
      <source>状态:</source>
      <translation>Status:</translation>
    </message>
    <message>
      <source>电子书:</source>
      <translation>eBook:</translation>
    </message>
    <message>
      <source>大小:</source>
      <translation>Size:</translation>
    </message>
    <message>
      <source>创建电子书(&amp;B)</source>
      <translation>&amp;Build eBook</translation>
    </message>
    <message>
      <source>取消(&amp;C)</source>
      <translation>&amp;Cancel</translation>
    </message>
    <message>
      <source>运行电子书</source>
      <translation>Run eBook</translation>
    </message>
    <message>
      <source>打开文件夹</source>
      <translation>Open folder</translation>
    </message>
    <message>
      <source>在文件管理器中打开电子书所在的文件夹</source>
      <translation>Open the eBook's folder in the file manager</translation>
    </message>
    <message>
      <source>链接检查</source>
      <translation>Link check</translation>
    </message>
    <message>
      <source>电子书图标</source>
      <translation>eBook icon</translation>
    </message>
    <message>
      <source>更改图标</source>
      <translation>Change icon</translation>
    </message>
    <message>
      <source>图标尺寸必须为 32x32 像素</source>
      <translation>The icon must be 32 x 32 pixels</translation>
    </message>
    <message>
      <source>自动运行</source>
      <translation>Autorun</translation>
    </message>
    <message>
      <source>创建光碟自动运行文件</source>
      <translation>Create a CD autorun file</translation>
    </message>
    <message>
      <source>高级执行选项</source>
      <translation>Advanced run options</translation>
    </message>
    <message>
      <source>直接从内存运行电子书</source>
      <translation>Run the eBook straight from memory</translation>
    </message>
    <message>
      <source>释放文件到临时目录</source>
      <translation>Extract the files to a temporary folder</translation>
    </message>
    <message>
      <source>目标系统</source>
      <translation>Target system</translation>
    </message>
    <message>
      <source>Linux 电子书</source>
      <translation>Linux eBook</translation>
    </message>
    <message>
      <source>Windows 电子书（.exe）</source>
      <translation>Windows eBook (.exe)</translation>
    </message>
    <message>
      <source>搜索</source>
      <translation>Search</translation>
    </message>
    <message>
      <source>为大型电子书建立搜索索引</source>
      <translation>Index big eBooks for search</translation>
    </message>
    <message>
      <source>页面达到 64 MB 的电子书带上页面的词索引，搜索不必逐页解压</source>
      <translation>eBooks with 64 MB of pages or more carry a word index of them, so a search need not decompress every page</translation>
    </message>
    <message>
      <source>电子书将写到: %1</source>
      <translation>The eBook goes to: %1</translation>
    </message>
    <message>
      <source>Windows 电子书要用 wine 运行，本机没有安装 wine</source>
      <translation>A Windows eBook runs here with wine, which is not installed</translation>
    </message>
    <message>
      <source>以下文件与前面的文件只有字母大小写不同，电子书只能打开前面的文件：</source>
      <translation>These files differ from earlier files only in letter case; the eBook can open only the earlier ones:</translation>
    </message>
    <message>
      <source>以下文件与前面的文件或文件夹同名（不分字母大小写），电子书释放文件时无法写出它们：</source>
      <translation>These files have the name of an earlier file or folder (ignoring letter case); the eBook cannot write them out when it extracts its files:</translation>
    </message>
    <message>
      <source>名称</source>
      <translation>Name</translation>
    </message>
    <message>
      <source>类型</source>
      <translation>Type</translation>
    </message>
    <message>
      <source>大小</source>
      <translation>Size</translation>
    </message>
    <message>
      <source> 属性</source>
      <translation> Properties</translation>
    </message>
    <message>
      <source>名称:</source>
      <translation>Name:</translation>
    </message>
    <message>
      <source>位置:</source>
      <translation>Location:</translation>
    </message>
    <message>
      <source>文件不存在</source>
      <translation>File does not exist</translation>
    </message>
    <message>
      <source>类型:</source>
      <translation>Type:</translation>
    </message>
    <message>
      <source>文件夹</source>
      <translation>Folder</translation>
    </message>
    <message>
      <source>%1 (%2 字节)</source>
      <translation>%1 (%2 bytes)</translation>
    </message>
    <message>
      <source>创建时间:</source>
      <translation>Created:</translation>
    </message>
    <message>
      <source>修改时间:</source>
      <translation>Modified:</translation>
    </message>
    <message>
      <source>访问时间:</source>
      <translation>Accessed:</translation>
    </message>
    <message>
      <source>权限:</source>
      <translation>Permissions:</translation>
    </message>
    <message>
      <source>没有选择文件。</source>
      <translation>No file is selected.</translation>
    </message>
    <message>
      <source>下列文件已经不在方案目录中，文件列表不再列出它们：</source>
      <translation>These files are no longer in the project folder; the file list no longer lists them:</translation>
    </message>
    <message>
      <source>方案目录</source>
      <translation>Project folder</translation>
    </message>
    <message>
      <source>选择目录</source>
      <translation>Choose a folder</translation>
    </message>
    <message>
      <source>目录(&amp;D):</source>
      <translation>Fol&amp;der:</translation>
    </message>
    <message>
      <source>刷新</source>
      <translation>Refresh</translation>
    </message>
    <message>
      <source>重新扫描方案目录，保留选择、主页和目录 (F5)</source>
      <translation>Scan the project folder again, keeping the check marks, the home page and the contents (F5)</translation>
    </message>
    <message>
      <source>方案文件</source>
      <translation>Project files</translation>
    </message>
    <message>
      <source>文件总数:</source>
      <translation>Files:</translation>
    </message>
    <message>
      <source>总大小:</source>
      <translation>Total size:</translation>
    </message>
    <message>
      <source>选中选定</source>
      <translation>Check selected</translation>
    </message>
    <message>
      <source>取消选定</source>
      <translation>Uncheck selected</translation>
    </message>
    <message>
      <source>选中全部</source>
      <translation>Check all</translation>
    </message>
    <message>
      <source>全部不选中</source>
      <translation>Uncheck all</translation>
    </message>
    <message>
      <source>设置为主页</source>
      <translation>Set as home page</translation>
    </message>
    <message>
      <source>文件属性</source>
      <translation>File properties</translation>
    </message>
    <message>
      <source>浏览方案目录</source>
      <translation>Browse the project folder</translation>
    </message>
    <message>
      <source>常规信息</source>
      <translation>General</translation>
    </message>
    <message>
      <source>新建 E-ISBN</source>
      <translation>New E-ISBN</translation>
    </message>
    <message>
      <source>预览</source>
      <translation>Preview</translation>
    </message>
    <message>
      <source>标题(&amp;T):</source>
      <translation>&amp;Title:</translation>
    </message>
    <message>
      <source>作者(&amp;U):</source>
      <translation>A&amp;uthor:</translation>
    </message>
    <message>
      <source>电子邮件(&amp;M):</source>
      <translation>E-&amp;mail:</translation>
    </message>
    <message>
      <source>网址(&amp;W):</source>
      <translation>&amp;Web:</translation>
    </message>
    <message>
      <source>其他信息(&amp;B):</source>
      <translation>&amp;Other info:</translation>
    </message>
    <message>
      <source>关闭</source>
      <translation>Close</translation>
    </message>
    <message>
      <source>每次创建电子书时都会检查页面中的链接。</source>
      <translation>The links in the pages are checked every time the eBook is built.</translation>
    </message>
    <message>
      <source>链接检查：没有发现问题。</source>
      <translation>Link check: no problems found.</translation>
    </message>
    <message>
      <source>链接检查：发现 %1 个问题。</source>
      <translation>Link check: %1 problems found.</translation>
    </message>
    <message>
      <source> %1 个外部地址未检查。</source>
      <translation> %1 external addresses not checked.</translation>
    </message>
    <message>
      <source> (检查被取消)</source>
      <translation> (check cancelled)</translation>
    </message>
    <message>
      <source>(目录)</source>
      <translation>(contents)</translation>
    </message>
    <message>
      <source>页面</source>
      <translation>Page</translation>
    </message>
    <message>
      <source>地址</source>
      <translation>Address</translation>
    </message>
    <message>
      <source>行</source>
      <translation>Line</translation>
    </message>
    <message>
      <source>详情</source>
      <translation>Detail</translation>
    </message>
    <message>
      <source>复制(&amp;C)</source>
      <translation>&amp;Copy</translation>
    </message>
    <message>
      <source>显示页面(&amp;S)</source>
      <translation>&amp;Show page</translation>
    </message>
    <message>
      <source>在文件列表中显示(&amp;L)</source>
      <translation>Show in file &amp;list</translation>
    </message>
    <message>
      <source>显示:</source>
      <translation>Show:</translation>
    </message>
    <message>
      <source>非问题：</source>
      <translation>Not problems: </translation>
    </message>
    <message>
      <source> 只列出前 %1 项。</source>
      <translation> Only the first %1 are listed.</translation>
    </message>
    <message>
      <source>问题 (%1)</source>
      <translation>Problems (%1)</translation>
    </message>
    <message>
      <source>全部 (%1)</source>
      <translation>All (%1)</translation>
    </message>
    <message>
      <source>不能加载树形结构，没有足够数据可用。</source>
      <translation>Cannot load the tree: not enough data.</translation>
    </message>
    <message>
      <source>不能加载树形结构，格式错误。</source>
      <translation>Cannot load the tree: wrong format.</translation>
    </message>
    <message>
      <source>不能加载树形结构，版本未知。</source>
      <translation>Cannot load the tree: unknown version.</translation>
    </message>
    <message>
      <source>流数据被损坏。缺少某个节点的锚定块。</source>
      <translation>The stream is damaged: a node's anchor chunk is missing.</translation>
    </message>
    <message>
      <source>流数据被损坏。在节点的结尾后面有未预料的数据。</source>
      <translation>The stream is damaged: unexpected data after the end of a node.</translation>
    </message>
    <message>
      <source>资源不在区段的开始！</source>
      <translation>The resources do not start at the beginning of their section!</translation>
    </message>
    <message>
      <source>复制图标时出错。</source>
      <translation>Error while copying the icon.</translation>
    </message>
    <message>
      <source>文件未选中</source>
      <translation>File not checked</translation>
    </message>
    <message>
      <source>文件不在列表中</source>
      <translation>File not in the file list</translation>
    </message>
    <message>
      <source>书外路径</source>
      <translation>Path outside the book</translation>
    </message>
    <message>
      <source>命令链接有误</source>
      <translation>Bad command link</translation>
    </message>
    <message>
      <source>锚点不存在</source>
      <translation>Anchor does not exist</translation>
    </message>
    <message>
      <source>入口页面缺失</source>
      <translation>Entry page missing</translation>
    </message>
    <message>
      <source>孤立页面</source>
      <translation>Unreached page</translation>
    </message>
    <message>
      <source>文件名冲突</source>
      <translation>File name clash</translation>
    </message>
    <message>
      <source>IE11 不支持的脚本或样式</source>
      <translation>Script or style IE11 cannot run</translation>
    </message>
    <message>
      <source>由页面脚本处理的锚点</source>
      <translation>Fragment for page script</translation>
    </message>
    <message>
      <source>外部地址</source>
      <translation>External address</translation>
    </message>
    <message>
      <source>%1 已经存在，您想要替换它吗？</source>
      <translation>%1 already exists. Do you want to replace it?</translation>
    </message>
    <message>
      <source>%1 不是图标文件。</source>
      <translation>%1 is not an icon file.</translation>
    </message>
    <message>
      <source>%1 不是兼容的文件。</source>
      <translation>%1 is not a compatible file.</translation>
    </message>
    <message>
      <source>文件...
"%1"
已经不存在了。</source>
      <translation>The file...
"%1"
no longer exists.</translation>
    </message>
    <message>
      <source>没有资源区段在
%1</source>
      <translation>No resource section in
%1</translation>
    </message>
    <message>
      <source>没有匹配的图标在
%1</source>
      <translation>No matching icon in
%1</translation>
    </message>
    <message>
      <source>找到 %1 个HTML文件</source>
      <translation>Found %1 HTML files</translation>
    </message>
    <message>
      <source>找到 %1 个文件</source>
      <translation>Found %1 files</translation>
    </message>
    <message>
      <source>Quirvo 电子书编译器 - V3.0  [%1]</source>
      <translation>Quirvo eBook Compiler - V3.0  [%1]</translation>
    </message>
    <message>
      <source>无法打开文件 %1</source>
      <translation>Cannot open file %1</translation>
    </message>
    <message>
      <source>无法读取文件 %1</source>
      <translation>Cannot read file %1</translation>
    </message>
    <message>
      <source>无法写入文件 %1</source>
      <translation>Cannot write file %1</translation>
    </message>
    <message>
      <source>无法创建文件 %1</source>
      <translation>Cannot create file %1</translation>
    </message>
    <message>
      <source>无法创建文件夹 %1</source>
      <translation>Cannot create folder %1</translation>
    </message>
    <message>
      <source>正在检查完整性... 请稍候！</source>
      <translation>Checking integrity... please wait!</translation>
    </message>
    <message>
      <source>正在工作... 请稍候！</source>
      <translation>Working... please wait!</translation>
    </message>
    <message>
      <source>电子书创建成功</source>
      <translation>eBook created successfully</translation>
    </message>
    <message>
      <source>没有创建电子书</source>
      <translation>No eBook was created</translation>
    </message>
    <message>
      <source>被用户取消。</source>
      <translation>Cancelled by the user.</translation>
    </message>
    <message>
      <source>空转</source>
      <translation>Idle</translation>
    </message>
    <message>
      <source>还没有选择目录，请选择一个方案目录。</source>
      <translation>No folder has been chosen yet. Please choose a project folder.</translation>
    </message>
    <message>
      <source>还没有选择主页。要设置主页，请用鼠标右击您想要设置为主页的文件，然后在弹出的小菜单中选择 '设置为主页' 选项。</source>
      <translation>No home page has been chosen yet. To set the home page, right-click the file you want as home page and choose 'Set as home page' in the small menu that opens.</translation>
    </message>
    <message>
      <source>您不可以将编译后的电子书保存到源目录中，请选择另外一个目录来保存编译后的电子书。</source>
      <translation>You cannot save the compiled eBook in the source folder. Please choose another folder for the compiled eBook.</translation>
    </message>
    <message>
      <source> QUIRVO 电子书编译器 - 版本 3.0</source>
      <translation> QUIRVO eBook Compiler - Version 3.0</translation>
    </message>
    <message>
      <source>Quirvo 电子书编译器 - V3.0</source>
      <translation>Quirvo eBook Compiler - V3.0</translation>
    </message>
    <message>
      <source>文件列表中的下列文件不在方案目录中。要把它们也编入电子书吗？</source>
      <translation>The following files in the file list are outside the project folder. Build them into the eBook as well?</translation>
    </message>
    <message>
      <source>下列文件是指向方案目录之外的链接，它们链接的文件已编入电子书：</source>
      <translation>The following files are links leading out of the project folder; the files they point to were built into the eBook:</translation>
    </message>
    <message>
      <source>电子书中的下列图片来自方案目录之外：</source>
      <translation>These pictures in the eBook come from outside the project folder:</translation>
    </message>
    <message>
      <source>下列文件的名称不是可用的 Windows 文件名，电子书不会把它们写到临时文件夹，在 Windows 上也可能打不开它们：</source>
      <translation>The names of the following files are not usable Windows file names; the eBook will not write them to its temporary folder, and Windows may not open them:</translation>
    </message>
    <message>
      <source>下列文件夹无法读取，其中的文件不在文件列表中：</source>
      <translation>The following folders could not be read; their files are not in the file list:</translation>
    </message>
    <message>
      <source>这不是方案文件：其中没有方案设置。</source>
      <translation>This is not a project file: it holds no project settings.</translation>
    </message>
    <message>
      <source>这不是方案文件：文件是空的。</source>
      <translation>This is not a project file: the file is empty.</translation>
    </message>
    <message>
      <source>文件与该版本不兼容：它是旧版本写的方案文件。</source>
      <translation>This project file was written by an old version that this version cannot read.</translation>
    </message>
    <message>
      <source>文件由更新的版本写成，这个版本无法读取它。</source>
      <translation>This project file was written by a newer version; this version cannot read it.</translation>
    </message>
    <message>
      <source>解压后超过上限</source>
      <translation>it is larger than any project holds</translation>
    </message>
    <message>
      <source>数据无法解压</source>
      <translation>its data cannot be decompressed</translation>
    </message>
    <message>
      <source>文件列表中的下列文件已经不存在，电子书中没有它们：</source>
      <translation>These files of the file list no longer exist; the eBook lacks them:</translation>
    </message>
    <message>
      <source>应用程序 (*.exe)   |*.exe</source>
      <translation>Programs (*.exe)   |*.exe</translation>
    </message>
    <message>
      <source>电子书程序 (*)|*</source>
      <translation>eBook programs (*)|*</translation>
    </message>
    <message>
      <source>后退</source>
      <translation>Back</translation>
    </message>
    <message>
      <source>前进</source>
      <translation>Forward</translation>
    </message>
    <message>
      <source>主页</source>
      <translation>Home</translation>
    </message>
    <message>
      <source>停止</source>
      <translation>Stop</translation>
    </message>
    <message>
      <source>打印</source>
      <translation>Print</translation>
    </message>
    <message>
      <source>关于</source>
      <translation>About</translation>
    </message>
    <message>
      <source>退出</source>
      <translation>Exit</translation>
    </message>
    <message>
      <source>目录</source>
      <translation>Contents</translation>
    </message>
    <message>
      <source>这里是您的信息...</source>
      <translation>Your message here...</translation>
    </message>
    <message>
      <source>Quirvo 文件 (*.qvo)|*.qvo</source>
      <translation>Quirvo files (*.qvo)|*.qvo</translation>
    </message>
    <message>
      <source>要保存对目前方案的更改吗？</source>
      <translation>Do you want to save the changes to the current project?</translation>
    </message>
    <message>
      <source>请只输入数字！</source>
      <translation>Please enter digits only!</translation>
    </message>
    <message>
      <source>您想要退出吗？</source>
      <translation>Do you want to quit?</translation>
    </message>
    <message>
      <source>方案目录 %1 不存在。</source>
      <translation>The project folder %1 does not exist.</translation>
    </message>
    <message>
      <source>主页 %1 不在电子书中：这个文件不存在，或者在文件列表中没有选中。</source>
      <translation>The home page %1 would not be in the eBook: the file does not exist, or it is not checked in the file list.</translation>
    </message>
    <message>
      <source>文件已损坏，区块 %1 无法读取：%2</source>
      <translation>The file is damaged: its block %1 cannot be read: %2</translation>
    </message>
    <message>
      <source>欢迎信息</source>
      <translation>Start message</translation>
    </message>
    <message>
      <source>显示启动信息(&amp;A)</source>
      <translation>Show a st&amp;art message</translation>
    </message>
    <message>
      <source>关闭信息</source>
      <translation>Close message</translation>
    </message>
    <message>
      <source>显示关闭信息(&amp;E)</source>
      <translation>Show a clos&amp;e message</translation>
    </message>
    <message>
      <source>实况预览窗口</source>
      <translation>Live preview</translation>
    </message>
    <message>
      <source>在浏览器中打开</source>
      <translation>Open in browser</translation>
    </message>
    <message>
      <source>在文件列表中显示</source>
      <translation>Show in file list</translation>
    </message>
    <message>
      <source>%1，第 %2 行</source>
      <translation>%1, line %2</translation>
    </message>
    <message>
      <source>闪屏</source>
      <translation>Splash</translation>
    </message>
    <message>
      <source>延迟时间(&amp;Y):</source>
      <translation>Dela&amp;y:</translation>
    </message>
    <message>
      <source>秒</source>
      <translation>seconds</translation>
    </message>
    <message>
      <source>无</source>
      <translation>None</translation>
    </message>
    <message>
      <source>加载图像</source>
      <translation>Load picture</translation>
    </message>
    <message>
      <source>清空图像</source>
      <translation>Clear picture</translation>
    </message>
    <message>
      <source>新建(&amp;N)</source>
      <translation>&amp;New</translation>
    </message>
    <message>
      <source>打开(&amp;O)</source>
      <translation>&amp;Open</translation>
    </message>
    <message>
      <source>保存(&amp;S)</source>
      <translation>&amp;Save</translation>
    </message>
    <message>
      <source>退出(&amp;X)</source>
      <translation>E&amp;xit</translation>
    </message>
    <message>
      <source>帮助(&amp;H)</source>
      <translation>&amp;Help</translation>
    </message>
    <message>
      <source>运行(&amp;R)</source>
      <translation>&amp;Run</translation>
    </message>
    <message>
      <source>刷新文件列表</source>
      <translation>Refresh file list</translation>
    </message>
    <message>
      <source>文件(&amp;F)</source>
      <translation>&amp;File</translation>
    </message>
    <message>
      <source>方案(&amp;P)</source>
      <translation>&amp;Project</translation>
    </message>
    <message>
      <source>QUIRVO Software 主页</source>
      <translation>QUIRVO Software home page</translation>
    </message>
    <message>
      <source>信息</source>
      <translation>Information</translation>
    </message>
    <message>
      <source>自定义</source>
      <translation>Customize</translation>
    </message>
    <message>
      <source>帮助</source>
      <translation>Help</translation>
    </message>
    <message>
      <source>位图 (*.Bmp)  |*.bmp</source>
      <translation>Bitmaps (*.Bmp)  |*.bmp</translation>
    </message>
    <message>
      <source>信息</source>
      <comment>start and close messages</comment>
      <translation>Messages</translation>
    </message>
    <message>
      <source>文件</source>
      <translation>Files</translation>
    </message>
    <message>
      <source>窗口设置</source>
      <translation>Window</translation>
    </message>
    <message>
      <source>工具栏设置</source>
      <translation>Toolbar</translation>
    </message>
    <message>
      <source>工具栏按钮</source>
      <translation>Toolbar buttons</translation>
    </message>
    <message>
      <source>书签</source>
      <translation>Bookmark</translation>
    </message>
    <message>
      <source>要重新选择方案目录吗？文件列表中的选择、主页和目录都会保留。</source>
      <translation>Choose the project folder's new place? The check marks, the home page and the contents are kept.</translation>
    </message>
    <message>
      <source>电子书窗口</source>
      <translation>eBook window</translation>
    </message>
    <message>
      <source> 帮助</source>
      <translation> Help</translation>
    </message>
    <message>
      <source>不能放在这里</source>
      <translation>Cannot drop here</translation>
    </message>
    <message>
      <source>放在目录末尾</source>
      <translation>Drop at the end of the contents</translation>
    </message>
    <message>
      <source>放在“%1”之前</source>
      <translation>Drop before “%1”</translation>
    </message>
    <message>
      <source>放在“%1”之后</source>
      <translation>Drop after “%1”</translation>
    </message>
    <message>
      <source>放入“%1”，作为最后一个子条目</source>
      <translation>Drop into “%1” as its last entry</translation>
    </message>
    <message>
      <source>使用目录(TOC)</source>
      <translation>Use a TOC</translation>
    </message>
    <message>
      <source>启动时显示目录</source>
      <translation>Show the contents at start</translation>
    </message>
    <message>
      <source>导航方式</source>
      <translation>Navigation</translation>
    </message>
    <message>
      <source>网页浏览器形式</source>
      <translation>Like a web browser</translation>
    </message>
    <message>
      <source>电子书形式(使用目录)</source>
      <translation>Like a book (by the TOC)</translation>
    </message>
    <message>
      <source>添加选定</source>
      <translation>Add selected</translation>
    </message>
    <message>
      <source>添加选定的文件</source>
      <translation>Add the selected files</translation>
    </message>
    <message>
      <source>添加所有</source>
      <translation>Add all</translation>
    </message>
    <message>
      <source>添加所有文件</source>
      <translation>Add all files</translation>
    </message>
    <message>
      <source>添加所有网页</source>
      <translation>Add all web pages</translation>
    </message>
    <message>
      <source>添加所有 HTML 文件</source>
      <translation>Add all HTML files</translation>
    </message>
    <message>
      <source>新建</source>
      <translation>New</translation>
    </message>
    <message>
      <source>添加新文件或者类别</source>
      <translation>Add a new file or category</translation>
    </message>
    <message>
      <source>上移</source>
      <translation>Move up</translation>
    </message>
    <message>
      <source>把选定的条目上移 (Ctrl+上)</source>
      <translation>Move the selected entries up (Ctrl+Up)</translation>
    </message>
    <message>
      <source>下移</source>
      <translation>Move down</translation>
    </message>
    <message>
      <source>把选定的条目下移 (Ctrl+下)</source>
      <translation>Move the selected entries down (Ctrl+Down)</translation>
    </message>
    <message>
      <source>移除选定</source>
      <translation>Remove selected</translation>
    </message>
    <message>
      <source>移除选定文件</source>
      <translation>Remove the selected entries</translation>
    </message>
    <message>
      <source>全部移除</source>
      <translation>Remove all</translation>
    </message>
    <message>
      <source>移除所有文件</source>
      <translation>Remove all entries</translation>
    </message>
    <message>
      <source>降一级</source>
      <translation>Indent</translation>
    </message>
    <message>
      <source>升一级</source>
      <translation>Outdent</translation>
    </message>
    <message>
      <source>标签(&amp;L):</source>
      <translation>&amp;Label:</translation>
    </message>
    <message>
      <source>文件(&amp;E):</source>
      <translation>Fil&amp;e:</translation>
    </message>
    <message>
      <source>工具栏</source>
      <translation>Toolbar</translation>
    </message>
    <message>
      <source>隐藏工具栏</source>
      <translation>Hide the toolbar</translation>
    </message>
    <message>
      <source>工具栏布置</source>
      <translation>Toolbar position</translation>
    </message>
    <message>
      <source>顶端</source>
      <translation>Top</translation>
    </message>
    <message>
      <source>底端</source>
      <translation>Bottom</translation>
    </message>
    <message>
      <source>工具栏颜色</source>
      <translation>Toolbar colours</translation>
    </message>
    <message>
      <source>背景颜色</source>
      <translation>Background</translation>
    </message>
    <message>
      <source>文本颜色</source>
      <translation>Text colour</translation>
    </message>
    <message>
      <source>工具栏徽标</source>
      <translation>Toolbar logo</translation>
    </message>
    <message>
      <source>隐藏徽标</source>
      <translation>Hide the logo</translation>
    </message>
    <message>
      <source>请输入完整的网址，包括 http:// 或 https://</source>
      <translation>Enter the whole address, with http:// or https://</translation>
    </message>
    <message>
      <source>点击时打开网页:</source>
      <translation>Opens on click:</translation>
    </message>
    <message>
      <source>更改徽标</source>
      <translation>Change logo</translation>
    </message>
    <message>
      <source>最小化</source>
      <comment>window state</comment>
      <translation>Minimized</translation>
    </message>
    <message>
      <source>最大化</source>
      <comment>window state</comment>
      <translation>Maximized</translation>
    </message>
    <message>
      <source>最小化</source>
      <comment>title bar button</comment>
      <translation>Minimize</translation>
    </message>
    <message>
      <source>最大化</source>
      <comment>title bar button</comment>
      <translation>Maximize</translation>
    </message>
    <message>
      <source>窗口边框样式</source>
      <translation>Window border style</translation>
    </message>
    <message>
      <source>大小可变</source>
      <translation>Sizeable</translation>
    </message>
    <message>
      <source>无边框</source>
      <translation>None</translation>
    </message>
    <message>
      <source>单个</source>
      <translation>Single</translation>
    </message>
    <message>
      <source>工具窗口</source>
      <translation>Tool window</translation>
    </message>
    <message>
      <source>大小可变工具窗口</source>
      <translation>Sizeable tool window</translation>
    </message>
    <message>
      <source>窗口大小</source>
      <translation>Window size</translation>
    </message>
    <message>
      <source>小 (320 x 240)</source>
      <translation>Small (320 x 240)</translation>
    </message>
    <message>
      <source>中 (640 x 480)</source>
      <translation>Medium (640 x 480)</translation>
    </message>
    <message>
      <source>大 (800 x 600)</source>
      <translation>Large (800 x 600)</translation>
    </message>
    <message>
      <source>窗口状态</source>
      <translation>Window state</translation>
    </message>
    <message>
      <source>正常</source>
      <translation>Normal</translation>
    </message>
    <message>
      <source>窗口边框图标</source>
      <translation>Title bar buttons</translation>
    </message>
    <message>
      <source>文件与该版本不兼容</source>
      <translation type="obsolete">The file is not compatible with this version</translation>
    </message>
  </context>
  <context>
    <name>TBB2</name>
    <message>
      <source>使用 Quirvo 电子书编译器创建</source>
      <translation>Created with Quirvo eBook Compiler</translation>
    </message>
  </context>
</TS>
