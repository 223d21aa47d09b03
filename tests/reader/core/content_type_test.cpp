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

TEST(ContentType, WhatGoesToAPlugInOrADownloadNeedsAFile) {
    for (const char *own : {"text/html", "TEXT/CSS", "image/svg+xml", "font/woff2",
                            "application/xhtml+xml", "application/javascript", "application/json"})
        EXPECT_FALSE(NeedsFile(own)) << own;
    for (const char *file : {"application/pdf", "video/avi", "audio/mid", "application/zip",
                             "application/x-shockwave-flash", kUnknownContentType, ""})
        EXPECT_TRUE(NeedsFile(file)) << file;
}

} // namespace
} // namespace ebook::reader
