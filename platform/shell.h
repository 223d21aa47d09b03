#pragma once
// Shell and system helpers. Linux gives the Windows notions their nearest
// meaning; the Windows build has them as they are.
#include <chrono>
#include "platform/path.h"
#include <functional>
#include <string>

namespace ebook::platform {

// "DELETE", "COPY", "MOVE" or "RENAME" on a folder. Never throws; false on any
// failure, and false without doing anything when the source is not an
// existing folder. Paths of any length are accepted.
bool ShellFileOperation(const std::string &operation, const Path &source, const Path &destination,
                        bool renameOnCollision, bool noConfirmation, bool simpleProgress,
                        bool silent);

// True when `inner` is `outer` or lies below it, comparing the components as
// written (no links are followed).
bool IsLexicallyInside(const Path &inner, const Path &outer);

// Removes a folder with all its contents; false on failure.
bool DeleteFolder(const Path &folder);

// Opens a file, program or address with the desktop's opener (xdg-open on
// Linux, the shell's "open" verb on Windows), detached; nothing for an empty
// target. The result is not checked.
void ShellOpen(const std::string &target);

// The event pump of the window layer; logic code never links a toolkit.
using MessagePump = std::function<void()>;
// Keeps calling `pump` until `milliseconds` have passed (sleeping briefly
// between calls). Without a pump it just sleeps.
void Delay(int milliseconds, const MessagePump &pump);

// Linux has no drive letters: the root of the volume (mount point) that holds
// `file`, e.g. "/media/usb" for a program on a USB stick, "/" otherwise.
Path VolumeRootOf(const Path &file);
// The system folder standing in for the Windows folder: "/usr/share".
Path SystemFolder();
// Kept for callers that want a single character: always '/'.
char WindowsDriveLetter();

} // namespace ebook::platform
