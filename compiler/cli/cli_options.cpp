#include "compiler/cli/cli_options.h"

#include <stdexcept>

namespace ebook::cli {

const char *const kUsage =
    "usage: ebook-compile PROJECT.qvo [--output FILE] [--force] [--target linux|windows]\n"
    "                     [--reader FILE] [--icon FILE] [--allow-outside] [--jobs N] [--quiet]\n"
    "                     [--check-only] [--strict] [--report FILE] [--no-search-index]\n"
    "       ebook-compile --folder DIR --home PAGE [--title TEXT] [--enumber TEXT] [--toc]\n"
    "                     [--show-toc] [--folder-mode] [--last-page] [--icon FILE] [--jobs N]\n"
    "                     [--quiet] [--keep-going] [--check-only] [--strict] [--report FILE]\n"
    "                     --output FILE [--target linux|windows] [--reader FILE]\n"
    "                     [--no-search-index]\n"
    "       ebook-compile --help | --version\n"
    "options:\n"
    "  --output FILE   the eBook to write, as named (a Windows eBook gets \".exe\" unless the\n"
    "                  name ends in it); an existing FILE is replaced. Without it, the\n"
    "                  project's output folder or else the project file's folder takes the\n"
    "                  eBook, named as the project says (no \".exe\" for Linux)\n"
    "  --force         replace an existing eBook that --output does not name\n"
    "  --target OS     the system the eBook runs on: linux or windows (default: the\n"
    "                  project's choice; linux for --folder)\n"
    "  --reader FILE   take the reader program from FILE instead of this program's own copy\n"
    "  --folder DIR    build every file below DIR\n"
    "  --home PAGE     home page, a path relative to DIR with \"/\" separators\n"
    "  --title TEXT    title of the eBook\n"
    "  --enumber TEXT  E-ISBN of the eBook (default: a new one per build); the same text gives\n"
    "                  byte-identical eBooks from the same folder\n"
    "  --toc           a table of contents from the titles of the HTML pages\n"
    "  --show-toc      with --toc: the eBook opens with its table of contents shown\n"
    "  --folder-mode   the eBook writes its pages to a temporary folder instead of serving them "
    "from memory\n"
    "  --last-page     the eBook reopens at the page shown when it was last closed\n"
    "  --icon FILE     program icon of the eBook, a .ico file (32 x 32)\n"
    "  --jobs N        compression threads (default: one per core)\n"
    "  --no-search-index  leave out the word index that books of 64 MB of pages or more get\n"
    "                  (the reader then reads every page for each search)\n"
    "  --quiet         no progress output and no check summary (problems are still shown)\n"
    "  --allow-outside build file-list entries that lie outside the project folder (refused\n"
    "                  otherwise: a project file may name any file on the machine)\n"
    "  --keep-going    build even when folders of DIR cannot be read (they are left out)\n"
    "link check (runs with every build):\n"
    "  --check-only    check the links without building (--output is not needed)\n"
    "  --strict        exit with status 3 when the check finds a problem\n"
    "  --report FILE   write every finding, external addresses included, to FILE as JSON\n"
    "  --help          this text\n"
    "  --version       the program's version\n";

const char *const kHint = "Try 'ebook-compile --help' for the options.\n";

Options ParseOptions(const std::vector<std::string> &args) {
    Options o;
    auto value = [&](std::size_t &i) -> const std::string & {
        if (i + 1 >= args.size())
            throw std::invalid_argument("option " + args[i] + " needs a value");
        return args[++i];
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string &a = args[i];
        if (a == "--help" || a == "-h")
            o.help = true;
        else if (a == "--version")
            o.version = true;
        else if (a == "--output")
            o.output = std::filesystem::u8path(value(i));
        else if (a == "--reader")
            o.reader = std::filesystem::u8path(value(i));
        else if (a == "--target") {
            const std::string target = value(i);
            if (target != "linux" && target != "windows")
                throw std::invalid_argument("--target is linux or windows, not \"" + target + "\"");
            o.windows = target == "windows";
        } else if (a == "--icon")
            o.icon = std::filesystem::u8path(value(i));
        else if (a == "--folder")
            o.folder = std::filesystem::u8path(value(i));
        else if (a == "--home")
            o.home = value(i);
        else if (a == "--title")
            o.title = value(i);
        else if (a == "--enumber")
            o.enumber = value(i);
        else if (a == "--toc")
            o.toc = true;
        else if (a == "--show-toc")
            o.showToc = true;
        else if (a == "--folder-mode")
            o.folderMode = true;
        else if (a == "--last-page")
            o.lastPage = true;
        else if (a == "--quiet")
            o.quiet = true;
        else if (a == "--force")
            o.force = true;
        else if (a == "--check-only")
            o.checkOnly = true;
        else if (a == "--strict")
            o.strict = true;
        else if (a == "--report")
            o.report = std::filesystem::u8path(value(i));
        else if (a == "--allow-outside")
            o.allowOutside = true;
        else if (a == "--keep-going")
            o.keepGoing = true;
        else if (a == "--no-search-index")
            o.searchIndex = false;
        else if (a == "--jobs") {
            const std::string &n = value(i);
            if (n.empty() || n.find_first_not_of("0123456789") != std::string::npos || n.size() > 4)
                throw std::invalid_argument("--jobs needs a number, not \"" + n + "\"");
            o.jobs = static_cast<unsigned>(std::stoul(n));
        } else if (a.rfind("--", 0) == 0)
            throw std::invalid_argument("unknown option " + a);
        else if (o.project)
            throw std::invalid_argument("more than one project file: " + a);
        else
            o.project = std::filesystem::u8path(a);
    }
    if (o.help || o.version)
        return o;
    if (o.project && o.folder)
        throw std::invalid_argument("give either a project file or --folder, not both");
    if (!o.project && !o.folder)
        throw std::invalid_argument("no project file and no --folder given");
    if (o.folder) {
        if (o.home.empty())
            throw std::invalid_argument("--folder needs --home PAGE");
        if (!o.output && !o.checkOnly)
            throw std::invalid_argument("--folder needs --output FILE");
        if (o.showToc && !o.toc)
            throw std::invalid_argument("--show-toc needs --toc");
    } else if (!o.home.empty() || o.title || o.enumber || o.toc || o.showToc || o.folderMode ||
               o.lastPage) {
        throw std::invalid_argument(
            "--home, --title, --enumber, --toc, --folder-mode and --last-page go with --folder");
    }
    return o;
}

} // namespace ebook::cli
