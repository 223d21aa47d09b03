#pragma once
// Says "busy" when made and "idle" when it goes, on every way out, so the
// main window keeps the project locked exactly while a page's long work
// lets events run.
#include <functional>
#include <utility>

class BusyGuard {
  public:
    explicit BusyGuard(std::function<void(bool busy)> report) : m_report(std::move(report)) {
        m_report(true);
    }
    ~BusyGuard() { m_report(false); }
    BusyGuard(const BusyGuard &) = delete;
    BusyGuard &operator=(const BusyGuard &) = delete;

  private:
    std::function<void(bool)> m_report;
};
