#pragma once
// Numbers for the names of files and folders that are made only when no
// such name exists yet: each call gives another number, and other processes
// other numbers, so that a try seldom meets a name already taken.

namespace ebook::platform {

// A number from the system's source of random numbers.
unsigned FreshNumber();

} // namespace ebook::platform
