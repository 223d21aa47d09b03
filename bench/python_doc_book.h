#pragma once
// An eBook image of the Python 3.11 documentation (Debian's python3.11-doc)
// with a few pages also in GBK, as Chinese books are often saved: every
// 50th page gets a Chinese paragraph and goes into "gbk/" converted by the
// iconv program, the even ones declaring gb2312, the odd ones declaring
// nothing (left to detection).
#include "container/block_buffer.h"
#include "container/block_name.h"
#include "reader/core/page_search.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace ebook::bench {

inline const std::filesystem::path kPythonDocSite = "/usr/share/doc/python3.11/html";
// "generator" in Chinese, as the GBK pages hold it.
inline const std::string kChineseQuery = "生成器";

struct PythonDocBook {
    std::string image;
    std::size_t pageBytes = 0; // of the searchable pages, as stored
    std::size_t gbkPages = 0;
};

inline std::string ReadWhole(const std::filesystem::path &file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The page in GBK with a Chinese paragraph, by `iconv -f UTF-8 -t GB18030`;
// empty when iconv fails.
inline std::string GbkCopy(const std::string &page, bool declare,
                           const std::filesystem::path &scratch) {
    std::string text = page;
    const std::string utf8Meta = "<meta charset=\"utf-8\" />";
    if (const std::size_t meta = text.find(utf8Meta); meta != std::string::npos)
        text.replace(meta, utf8Meta.size(), declare ? "<meta charset=\"gb2312\" />" : "");
    if (const std::size_t body = text.find("<body"); body != std::string::npos)
        text.insert(text.find('>', body) + 1, "<p>" + kChineseQuery + "与迭代器：中文说明。</p>");
    const std::filesystem::path in = scratch / "page.utf8", out = scratch / "page.gbk";
    std::ofstream(in, std::ios::binary) << text;
    const std::string command =
        "iconv -f UTF-8 -t GB18030 '" + in.string() + "' > '" + out.string() + "'";
    if (std::system(command.c_str()) != 0)
        return {};
    return ReadWhole(out);
}

inline PythonDocBook MakePythonDocBook(const std::filesystem::path &scratch) {
    PythonDocBook book;
    BlockBuffer buffer;
    // A reader program holds the marker text once, before all blocks.
    buffer.bytes() = std::string(4096, '\0') + "#1!#" + std::string(4096, '\0');
    std::size_t pageNumber = 0;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(kPythonDocSite)) {
        if (!entry.is_regular_file())
            continue;
        const std::string name =
            std::filesystem::relative(entry.path(), kPythonDocSite).generic_string();
        buffer.AddFileBlock(name, entry.path());
        if (!reader::IsSearchablePage(FoldName(name)))
            continue;
        book.pageBytes += entry.file_size();
        if (name.size() < 5 || name.compare(name.size() - 5, 5, ".html") != 0 ||
            pageNumber++ % 50 != 0)
            continue;
        const std::string gbk = GbkCopy(ReadWhole(entry.path()), book.gbkPages % 2 == 0, scratch);
        if (gbk.empty())
            continue;
        buffer.AddTextBlock("gbk/" + name, gbk);
        book.pageBytes += gbk.size();
        ++book.gbkPages;
    }
    book.image = std::move(buffer.bytes());
    return book;
}

} // namespace ebook::bench
