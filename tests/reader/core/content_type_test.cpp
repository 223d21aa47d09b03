#include "reader/core/content_type.h"

#include <gtest/gtest.h>

namespace ebook::reader {
namespace {

TEST(ContentType, ByExtensionWithoutCaseElseBinary) {
    const std::pair<const char *, const char *> cases[] = {
        {"INDEX.HTM", "text/html"},
        {"a/b/Page.Html", "text/html"},
        {"STYLE.CSS", "text/css"},
        {"js/app.js", "text/javascript"},
        {"IMG/LOGO.PNG", "image/png"},
        {"photo.JPEG", "image/jpeg"},
        {"DOC.PDF", "application/pdf"},
        {"README", "application/octet-stream"},
        {"DIR.D/FILE", "application/octet-stream"},
        {"SETUP.EXE", "application/octet-stream"},
        {"", "application/octet-stream"},
    };
    for (const auto &[name, type] : cases)
        EXPECT_EQ(ContentTypeOf(name), type) << name;
}

} // namespace
} // namespace ebook::reader
