#pragma once
// The drive and system folder of the Windows notions. Linux gives them their
// nearest meaning; the Windows build has them as they are.
#include "platform/path.h"

namespace ebook::platform {

// The root of the volume that holds `file`: "C:\" on Windows; on Linux, which
// has no drive letters, the mount point, e.g. "/media/usb" for a program on a
// USB stick, "/" otherwise.
Path VolumeRootOf(const Path &file);
// The Windows folder; on Linux the system folder standing in for it:
// "/usr/share".
Path SystemFolder();
// The Windows folder's drive letter; on Linux, kept for callers that want a
// single character, always '/'.
char WindowsDriveLetter();

} // namespace ebook::platform
