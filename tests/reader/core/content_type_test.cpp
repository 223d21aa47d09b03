#include "reader/core/content_type.h"

#include <gtest/gtest.h>

#include <string>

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
        {"SETUP.EXE", "application/x-msdownload"},
        {"PAGE.PHP", "application/octet-stream"},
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

struct TypeRow {
    const char *what;
    const char *name;
    std::string head;
    bool whole;
    const char *type;
};

class PageType : public ::testing::TestWithParam<TypeRow> {};

TEST_P(PageType, ByNameThenByBytes) {
    const TypeRow &row = GetParam();
    EXPECT_EQ(PageContentType(row.name, row.head, row.whole), row.type);
}

const std::string kHtml = "<!DOCTYPE html>\n<html><body>saved page</body></html>";
const std::string kPng("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);

INSTANTIATE_TEST_SUITE_P(
    Pages, PageType,
    ::testing::Values(
        TypeRow{"php_page_saved_from_a_site", "page.php", kHtml, false, "text/html"},
        TypeRow{"asp_page", "Page.ASP", "  <html>", false, "text/html"},
        TypeRow{"jsp_page", "a/page.jsp", "<p>x", false, "text/html"},
        TypeRow{"shtml_page", "page.shtml", "x", false, "text/html"},
        TypeRow{"php_source", "code.php", "<?php echo 1; ?>", false, "text/plain"},
        TypeRow{"README", "README", "Read me first.\n", false, "text/plain"},
        TypeRow{"htaccess", ".htaccess", "Deny from all\n", false, "text/plain"},
        TypeRow{"html_without_extension", "chapter1", kHtml, false, "text/html"},
        TypeRow{"picture_without_extension", "cover", kPng, false, "image/png"},
        TypeRow{"binary_without_extension", "blob", std::string("\x01\x02\x03\x00\xff", 5), false,
                "application/octet-stream"},
        TypeRow{"text_file_with_markup_stays_text", "notes.txt", kHtml, false, "text/plain"},
        TypeRow{"svg", "a.svg", "<svg xmlns='http://www.w3.org/2000/svg'/>", false,
                "image/svg+xml"},
        TypeRow{"module_script", "m.mjs", "export const x=1;", false, "text/javascript"},
        TypeRow{"archive_is_a_download", "a.zip", "PK\x03\x04", false, "application/zip"},
        TypeRow{"csv_is_a_download", "t.csv", "a,b\n1,2\n", false, "text/csv"},
        TypeRow{"pdf", "doc.pdf", "%PDF-1.4", false, "application/pdf"},
        TypeRow{"missing_page_without_extension", "nosuchpage", "", true, "text/html"},
        TypeRow{"missing_page_with_unknown_extension", "gone.xyz", "", true, "text/html"},
        TypeRow{"missing_archive_is_an_empty_page", "gone.zip", "", true, "text/html"},
        TypeRow{"empty_style_sheet_stays_a_style_sheet", "a.css", "", true, "text/css"},
        TypeRow{"folder_path", "docs/", "", true, "text/html"},
        TypeRow{"extension_of_a_folder_only", "v1.2/notes", "plain words", false, "text/plain"}),
    [](const ::testing::TestParamInfo<TypeRow> &info) { return std::string(info.param.what); });

TEST(ContentType, DocumentsAreTheTypesTheViewReadsAsText) {
    for (const char *type : {"text/html", "text/plain", "text/css", "text/javascript",
                             "image/svg+xml", "application/json", "application/xhtml+xml"})
        EXPECT_TRUE(IsDocumentType(type)) << type;
    for (const char *type : {"image/png", "video/mp4", "audio/mpeg", "application/pdf",
                             "font/woff2", "application/zip", "application/octet-stream"})
        EXPECT_FALSE(IsDocumentType(type)) << type;
}

} // namespace
} // namespace ebook::reader
