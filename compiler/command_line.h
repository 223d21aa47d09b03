#pragma once
// What QCompiler answers on the terminal before it opens a window: --help,
// --version, and a wrong option. Plain C++, so it needs no display.
#include <cstdio>
#include <optional>

namespace ebook::compiler {

// The exit status when the command line is answered here (0 for --help and
// --version, 2 for an unknown option), or nothing when the window should
// start. Writes the answer to `out` or, for a wrong option, to `err`.
std::optional<int> AnswerOnTerminal(int argc, const char *const *argv, std::FILE *out,
                                    std::FILE *err);

} // namespace ebook::compiler
