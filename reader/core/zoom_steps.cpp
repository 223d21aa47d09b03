#include "reader/core/zoom_steps.h"

#include <iterator>

namespace ebook::reader {

namespace {
constexpr double kLevels[] = {0.25, 0.33, 0.5,  0.67, 0.75, 0.8, 0.9, 1.0, 1.1,
                              1.25, 1.5,  1.75, 2.0,  2.5,  3.0, 4.0, 5.0};
constexpr double kSlack = 0.001;
} // namespace

double NextZoom(double current, int step) {
    if (step == 0)
        return 1.0;
    if (step > 0) {
        for (const double level : kLevels)
            if (level > current + kSlack)
                return level;
        return current;
    }
    for (auto it = std::rbegin(kLevels); it != std::rend(kLevels); ++it)
        if (*it < current - kSlack)
            return *it;
    return current;
}

} // namespace ebook::reader
