#pragma once
// The running program's own file (/proc/self/exe) and folder.
#include "platform/path.h"

namespace ebook::platform {
Path OwnProgramFile();
Path OwnProgramFolder();
} // namespace ebook::platform
