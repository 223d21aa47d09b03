// Which addresses the Windows reader answers from the book: those on the
// pseudo-site, its scheme and host in any case, and no other.
#include "reader/win/TeProtocol.h"

#include <gtest/gtest.h>

#include <string>

namespace ebook::reader {
namespace {

struct AddressRow {
    const char *name;
    const wchar_t *address;
    bool onSite;
    const char *page;
};

class SiteAddress : public ::testing::TestWithParam<AddressRow> {};

TEST_P(SiteAddress, NamesThePageOnlyOnThePseudoSite) {
    const AddressRow &row = GetParam();
    std::string page = "unchanged";
    EXPECT_EQ(PageNameOfSiteAddress(row.address, page), row.onSite);
    EXPECT_EQ(page, row.page);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SiteAddress,
    ::testing::Values(
        AddressRow{"Plain", L"http://ebook/index.htm", true, "index.htm"},
        AddressRow{"SchemeAndHostInCapitals", L"HTTP://EBOOK/Sub/Page.htm", true, "Sub/Page.htm"},
        AddressRow{"QueryAndFragmentDropped", L"http://ebook/a.htm?x=1#top", true, "a.htm"},
        // "é" typed raw arrives as UTF-16 and becomes the UTF-8 of the block name.
        AddressRow{"RawNonAscii", L"http://ebook/caf\u00E9.htm", true, "caf\xC3\xA9.htm"},
        AddressRow{"Root", L"http://ebook/", true, ""},
        // Only ASCII letters have case: a full-width 'Ｅ' is another host.
        AddressRow{"FullWidthLetter", L"http://\uFF25book/a.htm", false, "unchanged"},
        AddressRow{"OtherHost", L"http://ebooks/a.htm", false, "unchanged"},
        AddressRow{"TooShort", L"http://ebook", false, "unchanged"},
        AddressRow{"OtherScheme", L"https://ebook/a.htm", false, "unchanged"}),
    [](const ::testing::TestParamInfo<AddressRow> &info) { return info.param.name; });

} // namespace
} // namespace ebook::reader
