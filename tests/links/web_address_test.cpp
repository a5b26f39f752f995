// What a web address is: the kinds of address as the window opens them and
// as check asks them, where a host lies, and the bytes a URL encodes.
#include "links/web_address.h"
#include "tests/support/case_name.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct Kind {
    const char* name;
    std::string address; // Windows-1251 where it matters
    std::string implied; // the scheme the window gives it
    bool uri;            // opened as it is, whatever stands on disk
    std::string url;     // what check asks; empty: skipped
    std::string reason;  // why it is skipped
};

void PrintTo(const Kind& k, std::ostream* os) {
    *os << k.name;
}

class AddressKinds : public ::testing::TestWithParam<Kind> {};

// One row checks impliedScheme, beginsWithUriScheme and webAddressOf together, so the window's and
// check's readings of an address are compared in one place.
TEST_P(AddressKinds, AreTheSameForTheWindowAndForCheck) {
    const Kind& k = GetParam();
    EXPECT_EQ(limvar::impliedScheme(k.address), k.implied);
    EXPECT_EQ(limvar::beginsWithUriScheme(k.address), k.uri);
    const limvar::WebAddress web = limvar::webAddressOf(k.address);
    EXPECT_EQ(web.url, k.url);
    EXPECT_EQ(web.skipReason, k.reason);
}

INSTANTIATE_TEST_SUITE_P(
    Table, AddressKinds,
    ::testing::Values(
        Kind{"WwwInSmallLetters", "www.example.org/a", "http://", false, "http://www.example.org/a",
             ""},
        Kind{"WwwInCapitalsIsAName", "WWW.example.org", "", false, "", "local path"},
        Kind{"WwwInMixedCaseIsAName", "Www.example.org", "", false, "", "local path"},
        Kind{"WwwWithAPortIsNoScheme", "www.example.org:8080/a", "http://", false,
             "http://www.example.org:8080/a", ""},
        Kind{"FtpInSmallLetters", "ftp.example.org", "ftp://", false, "",
             "FTP address, not checked"},
        Kind{"FtpInCapitalsIsAName", "FTP.example.org", "", false, "", "local path"},
        Kind{"FtpScheme", "FTP://example.org", "", true, "", "FTP address, not checked"},
        Kind{"HttpsInAnyCase", "HTTPS://Example.org/", "", true, "HTTPS://Example.org/", ""},
        Kind{"SchemeWithPlusAndDot", "svn+ssh.x://host/repo", "", true, "", "not a web address"},
        Kind{"Mailto", "mailto:x@example.org", "", true, "", "not a web address"},
        Kind{"UnknownSchemeWithoutSlashes", "chrome:settings", "", false, "", "not a web address"},
        Kind{"DriveLetter", "C:\\dir\\file.txt", "", false, "", "local path"},
        Kind{"ColonAfterAPathIsNoScheme", "docs/a:b.txt", "", false, "", "local path"},
        Kind{"PosixPath", "/home/user/file", "", false, "", "local path"}),
    CaseByName{});

// Where hostBounds puts the authority and the host inside the address, and the host that urlHost
// returns; a missing authority means no host is found.
struct Bounds {
    const char* name;
    std::string address;
    std::optional<std::string> authority; // none: no host
    std::string host;
    std::string perHostUnit; // urlHost
};

void PrintTo(const Bounds& b, std::ostream* os) {
    *os << b.name;
}

class HostBoundsOf : public ::testing::TestWithParam<Bounds> {};

TEST_P(HostBoundsOf, FindTheAuthorityAndTheHost) {
    const Bounds& c = GetParam();
    const std::optional<limvar::HostBounds> b = limvar::hostBounds(c.address);
    // Asserted first, so the offsets below are read only when both sides agree a host exists.
    ASSERT_EQ(b.has_value(), c.authority.has_value());
    // Checked before the early return, so urlHost must be empty for addresses without a host.
    EXPECT_EQ(limvar::urlHost(c.address), c.perHostUnit);
    if (!b)
        return;
    // The bounds are byte offsets into the address: begin inclusive, end exclusive.
    EXPECT_EQ(c.address.substr(b->authorityBegin, b->authorityEnd - b->authorityBegin),
              *c.authority);
    EXPECT_EQ(c.address.substr(b->hostBegin, b->hostEnd - b->hostBegin), c.host);
}

INSTANTIATE_TEST_SUITE_P(
    Table, HostBoundsOf,
    ::testing::Values(Bounds{"UserAndPort", "http://User@Example.ORG:8080/path",
                             "User@Example.ORG:8080", "Example.ORG", "example.org"},
                      Bounds{"LastAtEndsTheUser", "http://a@b@host.org/x", "a@b@host.org",
                             "host.org", "host.org"},
                      Bounds{"BracketsKeepTheirColons", "https://[::1]:443/", "[::1]:443", "[::1]",
                             "[::1]"},
                      Bounds{"QueryEndsTheHost", "http://a.org?x", "a.org", "a.org", "a.org"},
                      Bounds{"FragmentEndsTheHost", "http://a.org#x", "a.org", "a.org", "a.org"},
                      Bounds{"EmptyHost", "http:///a", "", "", ""},
                      Bounds{"NoSlashesNoHost", "mailto:x@example.org", std::nullopt, "", ""},
                      Bounds{"NoSchemeNoHost", "www.example.org/a", std::nullopt, "", ""}),
    CaseByName{});

struct Encoded {
    const char* name;
    std::string address; // Windows-1251
    std::string url;
};

void PrintTo(const Encoded& e, std::ostream* os) {
    *os << e.name;
}

class AskedUrl : public ::testing::TestWithParam<Encoded> {};

TEST_P(AskedUrl, IsAsciiButTheHost) {
    EXPECT_EQ(limvar::webAddressOf(GetParam().address).url, GetParam().url);
}

// Everything but the host goes out as ASCII. A star becomes %20, a control byte or DEL its percent
// code, and a Windows-1251 letter the percent-encoded UTF-8 of that letter. Host letters stay as
// UTF-8 text, while letters in the user or port are encoded.
INSTANTIATE_TEST_SUITE_P(
    Table, AskedUrl,
    ::testing::Values(
        Encoded{"StarIsASpace", "http://example.org/a*b", "http://example.org/a%20b"},
        Encoded{"ControlByte", "http://example.org/a\tb\x7F", "http://example.org/a%09b%7F"},
        Encoded{"CyrillicPath", "http://example.org/\xEF?\xF0", "http://example.org/%D0%BF?%D1%80"},
        Encoded{"CyrillicHostKept", "http://\xEF.\xF0\xF4:81/", "http://п.рф:81/"},
        Encoded{"CyrillicUserEncoded", "http://\xEF@example.org/", "http://%D0%BF@example.org/"},
        Encoded{"CyrillicPortEncoded", "http://a.org:\xEF/", "http://a.org:%D0%BF/"}),
    CaseByName{});

// appendPercent adds a percent sign and two zero-padded capital hex digits, so 0x00 gives %00 and
// 0xAF gives %AF.
TEST(PercentOf, WritesTheByteInCapitalHex) {
    std::string out;
    for (unsigned char b : {0x00, 0x2A, 0x7F, 0xAF, 0xFF})
        limvar::appendPercent(out, b);
    EXPECT_EQ(out, "%00%2A%7F%AF%FF");
}

} // namespace
