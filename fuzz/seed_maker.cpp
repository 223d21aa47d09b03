// Writes the committed seed corpus of the fuzz targets (fuzz/corpus/<target>)
// from the sample book, the icon test fixtures and the programs' own writers,
// so the seeds follow the formats as they are written today. Run from the
// fuzz build: `cmake --build build-fuzz --target seed_maker` then
// `build-fuzz/fuzz/seed_maker <source folder>`.
#include "compiler/core/icon_file.h"
#include "compiler/core/project.h"
#include "compiler/core/project_defaults.h"
#include "compiler/core/project_file.h"
#include "container/block_buffer.h"
#include "container/block_name.h"
#include "container/compression.h"
#include "container/ebook_layout.h"
#include "container/file_io.h"
#include "platform/user_store.h"
#include "reader/core/search_index.h"
#include "treeview/toc_stream.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using ebook::Bytes;

namespace {

fs::path gCorpus;

void Seed(const std::string &target, const std::string &name, const Bytes &bytes) {
    const fs::path folder = gCorpus / target;
    fs::create_directories(folder);
    std::ofstream(folder / name, std::ios::binary) << bytes;
}

Bytes Head(const Bytes &bytes, std::size_t n) {
    return bytes.substr(0, n);
}

Bytes Image(const std::vector<std::pair<std::string, Bytes>> &files, const Bytes &program) {
    Bytes image = program;
    for (const auto &[name, content] : files)
        image += ebook::EncodeBlock(name, ebook::CompressBytes(content));
    return image;
}

ebook::compiler::IconImage Disc(int side) {
    ebook::compiler::IconImage image;
    image.width = image.height = side;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const int dx = 2 * x - side, dy = 2 * y - side;
            const bool inside = dx * dx + dy * dy < side * side;
            image.pixels.push_back(0xFF000000u | static_cast<std::uint32_t>(x * 7) << 16 |
                                   static_cast<std::uint32_t>(y * 5) << 8 | 0x80u);
            image.transparent.push_back(!inside);
        }
    }
    return image;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: seed_maker <source folder>\n");
        return 2;
    }
    const fs::path source = argv[1];
    gCorpus = source / "fuzz" / "corpus";
    // A copy of the sample book at a fixed place, so no checkout's path
    // ends up in the seeds.
    const fs::path book = fs::temp_directory_path() / "sample-book";
    fs::remove_all(book);
    fs::copy(source / "examples" / "sample-book", book, fs::copy_options::recursive);

    // A project of the sample book, its folder given as "." so that it
    // exists wherever the seed is replayed.
    ebook::compiler::Project project;
    ebook::compiler::ApplyDefaults(project);
    project.files.ChooseProjectFolder(project.record, book.string());
    project.toc.AddAllFiles(project.files, book.string());
    project.record.vproject_dir = ".";
    project.record.vproject_title = "Seed \xE7\x94\xB5\xE5\xAD\x90\xE4\xB9\xA6";
    project.record.vabout = "two\r\nlines";
    const Bytes settings = ebook::compiler::ProjectSettingsText(project);
    const Bytes fileList = project.files.SaveToStream();
    const Bytes tocList = project.toc.SaveToStream();
    Seed("fuzz_project_file", "raw", '\0' + ebook::compiler::ProjectFileBytes(project));
    Seed("fuzz_project_file", "parts", '\2' + settings + "\n--\n" + fileList + "\n--\n" + tocList);
    Seed("fuzz_project_file", "head", '\1' + Bytes("[Info]\r\ntitle=x\r\n\n--\n") + fileList);
    Seed("fuzz_saved_tree_stream", "files", fileList);
    Seed("fuzz_saved_tree_stream", "toc", tocList);
    Seed("fuzz_toc_stream", "toc", project.toc.ConvertTocEditorStream());
    Seed("fuzz_toc_stream", "bare",
         ebook::TocStreamWriter().SaveTreeToStream(project.toc.ConvertTocEditor()));
    Seed("fuzz_settings_text", "project", settings);
    Seed("fuzz_settings_text", "reader",
         "[cSettings]\r\nDATA=0101\r\n[cEve]\r\nwidth=800\r\nstart=a\r\n b\r\n[PFiles]\r\n"
         "UseTOC=1\r\n; note\r\nbgColor=$00FF8040\r\n");

    // eBooks: a program with a chance marker, then settings and pages.
    const Bytes program = Bytes("\x7f"
                                "ELF program text ") +
                          Bytes(ebook::kStartMarker) + " more program text\n";
    std::vector<std::pair<std::string, Bytes>> files = {{"XSE1.QVOC", settings}};
    for (const char *page : {"01-welcome.htm", "04-about.htm", "css/book.css"}) {
        if (fs::exists(book / page))
            files.push_back({page, Head(ebook::ReadFileBytes(book / page), 600)});
    }
    files.push_back({"DOCS/\xE4\xB8\xAD.HTM", "<title>x</title>"});
    const Bytes ebook = Image(files, program);
    Seed("fuzz_blocks", "ebook", ebook);
    Seed("fuzz_extract", "ebook", ebook);
    Seed("fuzz_extract", "unsafe-names",
         Image({{"../OUT.HTM", "x"}, {"A//B.HTM", "y"}, {"/ABS.HTM", "z"}, {"OK.HTM", "w"}},
               program));
    Seed("fuzz_extract", "file-and-folder",
         Image({{"DATA", "x"}, {"DATA/PAGE.HTM", "y"}, {"INDEX.HTM", "z"}}, program));
    Bytes markers = program;
    for (int i = 0; i < 5000; ++i)
        markers += Bytes(ebook::kStartMarker) + "A" + ebook::kBlockSeparator + "..";
    Seed("fuzz_extract", "chance-markers", Image({{"INDEX.HTM", "home"}}, markers));

    // Icons: the test fixture and the writer's output at every depth.
    const fs::path fixtures = source / "tests" / "data" / "pe-icon";
    const Bytes icon = ebook::ReadFileBytes(fixtures / "icon32.ico");
    Seed("fuzz_icon_file", "icon32.ico", icon);
    for (int depth = 0; depth < 5; ++depth)
        Seed("fuzz_icon_file", "disc-" + std::to_string(depth) + ".ico",
             ebook::compiler::EncodeIconFile(Disc(depth == 4 ? 16 : 32), depth));
    for (const char *exe : {"reader-icon.exe", "two-langs.exe"})
        Seed("fuzz_res_tree", exe, ebook::ReadFileBytes(fixtures / exe) + "#ICO#" + icon);

    // Texts.
    const std::vector<std::pair<std::string, Bytes>> links = {
        {"open", "app://book/INDEX.HTM#DO#OPEN#Docs%5CGuide.pdf"},
        {"open-drive", "#DO#OPEN#$DRV$\\Docs\\Sub\\A%20B.TXT"},
        {"open-web", "#DO#open#http://example.org/a?b#c"},
        {"open-escaped", "#DO#OPEN#%E4%B8%AD.htm"},
        {"show", "#DO#SHOW#Hello"},
        {"commands", "#DO#EXIT##DO#FIND#needle#DO#TOC1#PRIN#"},
        {"absolute", "#DO#OPEN#/Tmp/../Docs/./X"},
    };
    for (const auto &[name, text] : links)
        Seed("fuzz_command_link", name, text);
    const std::vector<std::pair<std::string, Bytes>> pages = {
        {"plain", "/INDEX.HTM"},
        {"query", "/docs/a%20b.htm?x=1#frag"},
        {"utf8", "/%E4%B8%AD%E6%96%87.htm"},
        {"malformed", "/bad%zz%4%%41%"},
    };
    for (const auto &[name, text] : pages)
        Seed("fuzz_page_name", name, text);
    ebook::reader::SearchIndexWriter words;
    words.AddPage("INDEX.HTM",
                  {"<title>iterators</title>an iterator, a \xE4\xB8\xAD x y", "Iterators"});
    words.AddPage("DOCS/A.TXT", {"a b a", "DOCS/A.TXT"});
    words.AddPage("EMPTY.HTM", {"", ""});
    Seed("fuzz_search_index", "index", words.Finish());

    const fs::path storeRoot = fs::temp_directory_path() / "ebook-seed-store";
    fs::remove_all(storeRoot);
    ebook::platform::UserStore store("QUIRVO eBook", storeRoot);
    store.Write("Software\\Book 1", "LastPage", "DOCS/A.HTM");
    store.Write("x[y]=z;", "v=1", "line\nbreak%");
    const Bytes storeFile = ebook::ReadFileBytes(store.file());
    fs::remove_all(storeRoot);
    Seed("fuzz_user_store", "store",
         storeFile + "\n--\nQUIRVO eBook\n--\nsoftware\\book 1\n--\n"
                     "lastpage\n--\nINDEX.HTM");
    fs::remove_all(book);
    Seed("fuzz_user_store", "hostile",
         "[a]\nb\n[]\n=\n%zz=%\n[../x]\n\n--\n..\n--\n[k]\n--\n"
         "=\n--\n\r\n");
    return 0;
}
