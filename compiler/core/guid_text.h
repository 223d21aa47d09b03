#pragma once
// The E-ISBN of a new project.
#include <string>

namespace ebook::compiler {

// A new E-ISBN: "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper-case hex,
// 38 characters, random (version 4).
std::string NewGuidText();

} // namespace ebook::compiler
