#include "command_line.h"

#include "compiler/core/version.h"

#include <string>

namespace ebook::compiler {

namespace {

const char *const kUsage = "usage: QCompiler [PROJECT.qvo]\n"
                           "       QCompiler --help | --version\n"
                           "Opens the authoring window, with the project file PROJECT.qvo when "
                           "one is named\n(a relative path is taken from the current folder).\n"
                           "  --help     this text\n"
                           "  --version  the program's version\n"
                           "Builds from scripts: ebook-compile --help.\n";

} // namespace

std::optional<int> AnswerOnTerminal(int argc, const char *const *argv, std::FILE *out,
                                    std::FILE *err) {
    if (argc < 2)
        return std::nullopt;
    const std::string first = argv[1];
    if (first == "--help" || first == "-h") {
        std::fputs(kUsage, out);
        return 0;
    }
    if (first == "--version") {
        std::fprintf(out, "QCompiler %s\n", kVersionText);
        return 0;
    }
    if (first.size() > 1 && first[0] == '-') {
        std::fprintf(err, "QCompiler: unknown option %s\nTry 'QCompiler --help' for the options.\n",
                     first.c_str());
        return 2;
    }
    return std::nullopt;
}

} // namespace ebook::compiler
