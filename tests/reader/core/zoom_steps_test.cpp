#include "reader/core/zoom_steps.h"

#include <gtest/gtest.h>

namespace ebook::reader {
namespace {

TEST(ZoomSteps, StepThroughTheLevelsAndStopAtTheEnds) {
    EXPECT_DOUBLE_EQ(NextZoom(1.0, 1), 1.1);
    EXPECT_DOUBLE_EQ(NextZoom(1.0, -1), 0.9);
    EXPECT_DOUBLE_EQ(NextZoom(1.2, 1), 1.25) << "between two levels: the next one up";
    EXPECT_DOUBLE_EQ(NextZoom(1.2, -1), 1.1);
    EXPECT_DOUBLE_EQ(NextZoom(5.0, 1), 5.0);
    EXPECT_DOUBLE_EQ(NextZoom(0.25, -1), 0.25);
    EXPECT_DOUBLE_EQ(NextZoom(3.0, 0), 1.0);
}

} // namespace
} // namespace ebook::reader
