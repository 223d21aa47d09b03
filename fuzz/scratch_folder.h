#pragma once
// A private folder for the harnesses that must hand files to the code they
// test (project files, programs to patch, stores, extracted books). One per
// process, in memory-backed /dev/shm when there is one, removed at exit.
#include <filesystem>
#include <string_view>

namespace ebook::fuzz {

const std::filesystem::path &ScratchFolder();

// Writes the bytes to `name` in the scratch folder and returns its path.
std::filesystem::path WriteScratchFile(const std::string &name, std::string_view bytes);

// Empties the scratch folder's sub-folder `name` and returns its path.
std::filesystem::path FreshScratchSubfolder(const std::string &name);

} // namespace ebook::fuzz
