#pragma once
// The eBook's settings block and the data blocks written with it.
#include "container/bytes.h"

#include <string>

namespace ebook::compiler {

struct Project;
struct ProjectRecord;

// The 34-character DATA flag string. A radio group left without a checked
// member gives its new-project choice, so the string always has 34 digits.
std::string Generate_Data(const ProjectRecord &record);

// The author's logo goes into the eBook: chosen, shown and named.
bool PacksCustomLogo(const ProjectRecord &record);

// The INI text of the settings block XSE1.QVOC. Multi-line messages are
// written with every line (the reader joins them again).
Bytes EbookSettingsText(const ProjectRecord &record);

// The data blocks of an eBook in their order: B1.QVOC..B10.QVOC (shown
// buttons with a picture), XSEI.QVOC (splash seconds), XSE1.QVOC (settings),
// XSE0.QVOC (splash picture), LOGO.QVOC (custom logo), XTOC.QVOC (table of
// contents). An empty splash time is stored as "0". Throws FileError naming
// a picture file that cannot be read.
Bytes SaveSettings(const Project &project);

} // namespace ebook::compiler
