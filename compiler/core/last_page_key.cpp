#include "compiler/core/last_page_key.h"

#include "compiler/core/project_record.h"
#include "platform/ascii.h"
#include "platform/user_store.h"
#include "reader/core/last_page.h"

#include <exception>

namespace ebook::compiler {

std::string BookmarkKey(const ProjectRecord &record) {
    const std::string title =
        record.vproject_title.empty() ? std::string(reader::kStoreProduct) : record.vproject_title;
    return reader::BookmarkKey(title, record.vEnumber);
}

void ResetRegistry(const ProjectRecord &record, const std::filesystem::path &storeRoot) {
    try {
        platform::UserStore store(reader::kStoreProduct, storeRoot);
        store.EraseKey(BookmarkKey(record));
        // The reader builds its key from the title as the settings block
        // holds it, trimmed and without the product fallback; erase that one
        // too so a fresh build really starts at its home page.
        const std::string readerKey = reader::BookmarkKey(
            std::string(platform::TrimBlanks(record.vproject_title)), record.vEnumber);
        if (readerKey != BookmarkKey(record))
            store.EraseKey(readerKey);
    } catch (const std::exception &) {
        // The build goes on without the erase; the eBook then may open at
        // its last page once.
    }
}

} // namespace ebook::compiler
