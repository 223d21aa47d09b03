#pragma once
// The system a built eBook runs on: which carried reader it starts with, and
// how its file is named there.
#include <string>

namespace ebook::compiler {

struct ProjectRecord;

enum class ReaderTarget { Linux, Windows };
// The project's choice: Windows when it says so, Linux otherwise.
ReaderTarget TargetOf(const ProjectRecord &record);

// The eBook's file name on its system: Windows programs end in ".exe"
// (appended unless the name ends in exactly ".exe"); a Linux program has no
// such ending, which would make the desktop take it for a Windows program
// ("eBook.exe" becomes "eBook").
std::string TargetFileName(const std::string &name, ReaderTarget target);

} // namespace ebook::compiler
