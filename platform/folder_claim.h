#pragma once
// A folder that a running program uses: a mark inside it stays held while the
// program runs, so a later program can tell the folders that a killed or
// crashed program left behind from the folders still in use.
#include "platform/path.h"

#include <cstdint>
#include <string_view>

namespace ebook::platform {

class FolderClaim {
  public:
    FolderClaim() = default;
    ~FolderClaim() { Release(); }
    FolderClaim(const FolderClaim &) = delete;
    FolderClaim &operator=(const FolderClaim &) = delete;

    // Puts the mark into `folder` (an existing folder of the caller's) and
    // holds it; false when it cannot be written.
    bool Claim(const Path &folder);
    // Lets go of the mark; the folder may then be removed by anyone.
    void Release();

  private:
    std::intptr_t handle_ = -1; // a descriptor or a HANDLE
};

// Removes every folder directly below `parent` whose name starts with
// `prefix` and whose mark no running program holds. Folders without a mark
// (another program's, or one whose owner is still writing its mark) are left
// alone. Returns how many folders were removed.
int SweepAbandonedFolders(const Path &parent, std::string_view prefix);

// The mark's file name inside a claimed folder.
inline constexpr char kClaimMarkName[] = "claimed-by-reader";

} // namespace ebook::platform
