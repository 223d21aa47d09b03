<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
  <context>
    <name>ebook</name>
    <message>
      <source>上一个</source>
      <translation>Previous</translation>
    </message>
    <message>
      <source>下一个</source>
      <translation>Next</translation>
    </message>
    <message>
      <source>区分大小写</source>
      <translation>Match case</translation>
    </message>
    <message>
      <source>关闭</source>
      <translation>Close</translation>
    </message>
    <message>
      <source>未找到</source>
      <translation>Not found</translation>
    </message>
    <message>
      <source>无法写出电子书的文件：%1</source>
      <translation>Cannot write the eBook's files: %1</translation>
    </message>
    <message>
      <source>无法写出电子书的文件：磁盘已满，上面那个文件之后的文件都缺失</source>
      <translation>Cannot write the eBook's files: the disk is full; the files after the one above are missing</translation>
    </message>
    <message>
      <source>文件无法打开</source>
      <translation>the file cannot be opened</translation>
    </message>
    <message>
      <source>文件无法读取</source>
      <translation>the file cannot be read</translation>
    </message>
    <message>
      <source>文件无法写入</source>
      <translation>the file cannot be written</translation>
    </message>
    <message>
      <source>文件夹无法建立</source>
      <translation>the folder cannot be made</translation>
    </message>
    <message>
      <source>名称指向文件夹之外</source>
      <translation>the name leads outside its folder</translation>
    </message>
    <message>
      <source>不是文件</source>
      <translation>not a file</translation>
    </message>
    <message>
      <source>数据不完整</source>
      <translation>the data ends early</translation>
    </message>
    <message>
      <source>数据已损坏</source>
      <translation>the data is damaged</translation>
    </message>
    <message>
      <source>数据解压后过大</source>
      <translation>the data inflates past its limit</translation>
    </message>
    <message>
      <source>内存不足</source>
      <translation>not enough memory</translation>
    </message>
    <message>
      <source>压缩失败</source>
      <translation>compression failed</translation>
    </message>
    <message>
      <source>不是颜色</source>
      <translation>not a colour</translation>
    </message>
    <message>
      <source>目录数据不完整</source>
      <translation>the contents data ends early</translation>
    </message>
    <message>
      <source>目录数据中的长度错误</source>
      <translation>a wrong length in the contents data</translation>
    </message>
    <message>
      <source>目录层次过深</source>
      <translation>the contents are nested too deeply</translation>
    </message>
    <message>
      <source>确定</source>
      <translation>OK</translation>
    </message>
    <message>
      <source>取消</source>
      <translation>Cancel</translation>
    </message>
    <message>
      <source>工具栏颜色无效：%1</source>
      <translation>Invalid toolbar colour: %1</translation>
    </message>
    <message>
      <source>工具栏文字颜色无效：%1</source>
      <translation>Invalid toolbar text colour: %1</translation>
    </message>
    <message>
      <source>标志数据块 %1 不是位图</source>
      <translation>Logo block %1 is not a bitmap</translation>
    </message>
    <message>
      <source>按钮图片 %1 不是位图</source>
      <translation>Button picture %1 is not a bitmap</translation>
    </message>
    <message>
      <source>搜索当前页面:</source>
      <translation>Search this page:</translation>
    </message>
    <message>
      <source>搜索这个页面</source>
      <translation>Search this page</translation>
    </message>
    <message>
      <source>搜索所有页面:</source>
      <translation>Search all pages:</translation>
    </message>
    <message>
      <source>搜索结果:</source>
      <translation>Results:</translation>
    </message>
    <message>
      <source>搜索</source>
      <translation>Search</translation>
    </message>
    <message>
      <source>正在搜索...</source>
      <translation>Searching...</translation>
    </message>
    <message>
      <source>本电子书已损坏：%1</source>
      <translation>This eBook is damaged: %1</translation>
    </message>
    <message>
      <source>本电子书已损坏：文件不完整（也许下载或复制时中断了）。仍然完好的页面照常显示。</source>
      <translation>This eBook is damaged: its file is incomplete (perhaps a download or copy was interrupted). The pages that are still whole are shown.</translation>
    </message>
    <message>
      <source>本电子书已损坏：有数据块被改写。仍然完好的页面照常显示。</source>
      <translation>This eBook is damaged: some of its blocks were overwritten. The pages that are still whole are shown.</translation>
    </message>
    <message>
      <source>本电子书没有设置数据块 (%1)</source>
      <translation>This eBook has no settings block (%1)</translation>
    </message>
    <message>
      <source>电子书</source>
      <translation>eBook</translation>
    </message>
    <message>
      <source>本电子书的设置没有 DATA 字符串</source>
      <translation>This eBook's settings have no DATA string</translation>
    </message>
    <message>
      <source>图标数据块 %1 不是图片</source>
      <translation>Icon block %1 is not a picture</translation>
    </message>
    <message>
      <source>无法解压数据块 %1：%2</source>
      <translation>Cannot decompress block %1: %2</translation>
    </message>
    <message>
      <source>打印预览</source>
      <translation>Print Preview</translation>
    </message>
    <message>
      <source>目录 (%1) 已损坏：%2</source>
      <translation>Table of contents (%1) is damaged: %2</translation>
    </message>
    <message>
      <source>页面 %1 的数据无法解压（%2）。</source>
      <translation>The data of page %1 cannot be decompressed (%2).</translation>
    </message>
    <message>
      <source>电子书已损坏</source>
      <translation>This eBook is damaged</translation>
    </message>
    <message>
      <source>本电子书的文件不完整（也许下载或复制时中断了），页面 %1 已缺失。</source>
      <translation>The eBook's file is incomplete (perhaps a download or copy was interrupted): page %1 is missing.</translation>
    </message>
    <message>
      <source>本电子书已损坏，页面 %1 已缺失。</source>
      <translation>This eBook is damaged: page %1 is missing.</translation>
    </message>
    <message>
      <source>页面 %1 的数据不完整。</source>
      <translation>The data of page %1 is incomplete.</translation>
    </message>
    <message>
      <source>页面 %1 解压后超过 %2 MB，不予显示。</source>
      <translation>Page %1 inflates to more than %2 MB and is not shown.</translation>
    </message>
    <message>
      <source>目录</source>
      <translation>Contents</translation>
    </message>
    <message>
      <source>本书没有目录</source>
      <translation>This book has no contents</translation>
    </message>
    <message numerus="yes">
      <source>%n 页面找到</source>
      <translation>
        <numerusform>%n page found</numerusform>
        <numerusform>%n pages found</numerusform>
      </translation>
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
