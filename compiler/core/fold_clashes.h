#pragma once
// Names of an eBook's files that fold onto each other. Block names ignore the
// case of ASCII letters, so a.htm and A.HTM are one block and the eBook opens
// only the first; and a folder-mode eBook writes its files with folded names,
// so a file "data" and a folder "Data/" cannot both be written.
#include "container/bytes.h"

#include <unordered_set>

namespace ebook::compiler {

class FoldClashes {
  public:
    enum class Clash {
        None,
        SameName,      // an earlier file has the same block name
        FileAndFolder, // the name is an earlier file's folder, or its folder an earlier file
    };
    // Takes the next file's relative page path and says how it clashes with
    // the files taken before it.
    Clash Add(BytesView pagePath);

  private:
    std::unordered_set<Bytes> files_;   // stored names
    std::unordered_set<Bytes> folders_; // stored folder paths, "A" and "A/B" for A/B/c.htm
};

} // namespace ebook::compiler
