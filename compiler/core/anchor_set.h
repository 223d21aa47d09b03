#pragma once
// The fragment targets of one page (its ids and the names of its <a>
// elements), kept until every page of a big site is scanned: one piece of
// text and where each name starts, rather than a string per name, which
// costs a few bytes a name instead of several dozen.
#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace ebook::compiler {

class AnchorSet {
  public:
    AnchorSet() = default;
    explicit AnchorSet(std::vector<std::string> names) {
        std::sort(names.begin(), names.end());
        std::size_t total = 0;
        for (const std::string &name : names)
            total += name.size();
        if (total > UINT32_MAX)
            throw std::length_error("too many fragment targets in one page");
        text_.reserve(total);
        starts_.reserve(names.size() + 1);
        for (const std::string &name : names) {
            starts_.push_back(static_cast<std::uint32_t>(text_.size()));
            text_ += name;
        }
        starts_.push_back(static_cast<std::uint32_t>(text_.size()));
    }

    bool Has(std::string_view name) const {
        std::size_t low = 0, high = size();
        while (low < high) {
            const std::size_t middle = low + (high - low) / 2;
            const std::string_view at = Name(middle);
            if (at == name)
                return true;
            if (at < name)
                low = middle + 1;
            else
                high = middle;
        }
        return false;
    }

    std::size_t size() const { return starts_.empty() ? 0 : starts_.size() - 1; }

  private:
    std::string_view Name(std::size_t i) const {
        return std::string_view(text_).substr(starts_[i], starts_[i + 1] - starts_[i]);
    }

    std::string text_;
    std::vector<std::uint32_t> starts_; // and the end of the last name
};

} // namespace ebook::compiler
