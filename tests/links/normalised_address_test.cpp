// The address written alike, as dups compares it: the form for each rule,
// and the eight-bytes-at-a-time writer against the byte-at-a-time one.
#include "links/normalised_address.h"
#include "tests/support/case_name.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

// One table row: the address as written and the form that both writers must turn it into.
struct Alike {
    const char* name;
    std::string address;
    std::string normalised;
};

void PrintTo(const Alike& a, std::ostream* os) {
    *os << a.name;
}

class NormalisedForm : public ::testing::TestWithParam<Alike> {};

// Each writer is checked against the table itself, not only against the other.
TEST_P(NormalisedForm, IsTheSameEightBytesOrOneAtATime) {
    EXPECT_EQ(limvar::normalisedAddress(GetParam().address), GetParam().normalised);
    EXPECT_EQ(limvar::normalisedAddressByBytes(GetParam().address), GetParam().normalised);
}

INSTANTIATE_TEST_SUITE_P(
    Table, NormalisedForm,
    ::testing::Values(
        Alike{"SchemeAndHostInSmallLetters", "HTTP://Example.ORG/Path", "web:example.org/Path"},
        Alike{"HttpsAsHttp", "https://example.org/a", "web:example.org/a"},
        Alike{"WwwAfterTheSchemeInAnyCase", "http://WWW.example.org/a", "web:example.org/a"},
        Alike{"WwwWithoutAScheme", "www.example.org/a", "web:example.org/a"},
        Alike{"CapitalWwwWithoutASchemeIsAName", "WWW.example.org/a", "WWW.example.org/a"},
        Alike{"DefaultPorts", "https://a.org:443/x", "web:a.org/x"},
        Alike{"HttpPort", "http://a.org:80", "web:a.org"},
        Alike{"OtherPortKept", "http://a.org:8080/", "web:a.org:8080"},
        Alike{"TrailingSlash", "http://a.org/dir/", "web:a.org/dir"},
        Alike{"EmptyFragment", "http://a.org/a#", "web:a.org/a"},
        Alike{"FragmentKept", "http://a.org/a#Top", "web:a.org/a#Top"},
        Alike{"TrackingParameters", "http://a.org/a?utm_source=x&id=3&fbclid=1&gclid=2&UTM_x=y",
              "web:a.org/a?id=3"},
        Alike{"QueryOnlyTracking", "http://a.org/?utm_medium=m#f", "web:a.org#f"},
        Alike{"QueryRightAfterTheHost", "http://Long-Host-Name.Example.ORG?q=1",
              "web:long-host-name.example.org?q=1"},
        Alike{"UserInTheAuthority", "http://User@A.org:80/x", "web:user@a.org/x"},
        Alike{"ShortAddress", "http://", "web:"},
        Alike{"CyrillicBytesKept", "http://\xCF\xD0.org/\xEF", "web:\xCF\xD0.org/\xEF"},
        Alike{"LocalPathAsItIs", "C:\\Docs\\A.txt", "C:\\Docs\\A.txt"},
        Alike{"OtherSchemeAsItIs", "FTP://Example.org/", "FTP://Example.org/"}),
    CaseByName{});

// Addresses of every length around eight bytes, of the bytes the rules look
// at, after each of the starts they tell apart.
TEST(NormalisedForm, RandomAddressesAreTheSameEightBytesOrOneAtATime) {
    // The seed changes per run and is printed with any failure, so the failing address can be
    // reproduced.
    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    const std::string starts[] = {"http://", "HTTPS://", "hTtP://wWw.",
                                  "www.",    "WWW.",     "https://www.",
                                  "ftp://",  "",         "http:/"};
    const std::string bytes = "aZz09/?#&=:@.w%_-\xC0\xFF";
    const std::string pieces[] = {"utm_", "fbclid", "gclid", ":80", ":443", "www.", "#", "/"};
    for (int n = 0; n < 50000; ++n) {
        std::string address = starts[random() % std::size(starts)];
        // The target length is 0 to 39. A start or a piece may already pass it, so some addresses
        // run longer and some get nothing after the start.
        const std::size_t length = random() % 40;
        while (address.size() < length) {
            if (random() % 5 == 0)
                address += pieces[random() % std::size(pieces)];
            else
                address += bytes[random() % bytes.size()];
        }
        // ASSERT stops at the first disagreement instead of reporting thousands of them.
        ASSERT_EQ(limvar::normalisedAddress(address), limvar::normalisedAddressByBytes(address))
            << "address \"" << address << "\" (seed " << seed << ")";
    }
}

} // namespace
