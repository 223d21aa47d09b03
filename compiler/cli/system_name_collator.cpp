// Windows: the system's collation of the user's language.
#include "compiler/cli/user_name_collator.h"

#include "platform/user_collation.h"

namespace ebook::cli {
namespace {

class SystemNameCollator : public compiler::NameCollator {
  public:
    int Compare(std::string_view a, std::string_view b) const override {
        return platform::CompareInUserLanguage(a, b);
    }
};

} // namespace

std::shared_ptr<const compiler::NameCollator> UserNameCollator() {
    return std::make_shared<SystemNameCollator>();
}

} // namespace ebook::cli
