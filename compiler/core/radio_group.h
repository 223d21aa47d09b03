#pragma once
// A group of radio buttons: at most one member is checked. Checking a member
// clears the others; unchecking a member changes nothing else, so a group can
// end up with no member checked (the project file relies on that order).
#include <cstddef>
#include <optional>

namespace ebook::compiler {

template <typename Member, std::size_t Count> class RadioGroup {
  public:
    constexpr RadioGroup() = default;
    constexpr explicit RadioGroup(Member checked) : checked_(Index(checked)) {}

    bool IsChecked(Member m) const { return checked_ == Index(m); }
    void SetChecked(Member m, bool on) {
        if (on)
            checked_ = Index(m);
        else if (checked_ == Index(m))
            checked_ = kNone;
    }
    void Check(Member m) { SetChecked(m, true); }
    std::optional<Member> Checked() const {
        if (checked_ == kNone)
            return std::nullopt;
        return static_cast<Member>(checked_);
    }
    bool operator==(const RadioGroup &other) const { return checked_ == other.checked_; }
    bool operator!=(const RadioGroup &other) const { return checked_ != other.checked_; }
    static constexpr std::size_t size() { return Count; }

  private:
    static constexpr std::size_t kNone = Count;
    static constexpr std::size_t Index(Member m) { return static_cast<std::size_t>(m); }
    std::size_t checked_ = kNone;
};

} // namespace ebook::compiler
