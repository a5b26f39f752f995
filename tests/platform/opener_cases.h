// What the opener is asked to open for each kind of target, on both sides:
// the whole target in one piece, a scheme added to "www." and "ftp.", an
// option never.
#pragma once

#include <ostream>
#include <string>

// One row of the table. name labels the test case, target is what openAddress is given, and
// received is the single argument the opener is expected to get.
struct OpenCase {
    const char* name;
    std::string target;
    std::string received;
};

// Lets googletest print a case by its name alone, so generated test names and failure messages
// show e.g. "WwwGetsHttp" rather than the raw strings.
inline void PrintTo(const OpenCase& c, std::ostream* os) {
    *os << c.name;
}

inline const OpenCase kOpenCases[] = {
    {"WebAddress", "http://example.org/a?b=1&c=2#x", "http://example.org/a?b=1&c=2#x"},
    {"CommandSubstitution", "http://e.org/$(touch pwned)", "http://e.org/$(touch pwned)"},
    {"Backticks", "`touch pwned`", "`touch pwned`"},
    {"Semicolon", "a; touch pwned", "a; touch pwned"},
    {"Quotes", "it's \"quoted\" 'twice'", "it's \"quoted\" 'twice'"},
    {"Cyrillic", "http://пример.рф/путь и имя", "http://пример.рф/путь и имя"},
    {"Empty", "", ""},
    {"WwwGetsHttp", "www.example.org/x", "http://www.example.org/x"},
    {"FtpGetsFtp", "ftp.example.org", "ftp://ftp.example.org"},
    {"WwwWithSchemeStays", "https://www.example.org", "https://www.example.org"},
    {"LeadingDashIsNoOption", "-rf $(touch pwned)", "./-rf $(touch pwned)"},
    {"HelpIsNoOption", "--help", "./--help"},
    {"WindowsPathStays", "C:\\Program Files", "C:\\Program Files"},
    {"WwwWithASchemeInItsQuery", "www.google.com/url?q=https://x",
     "http://www.google.com/url?q=https://x"},
    {"FtpWithASchemeInItsPath", "ftp.example.org/?from=ftp://y",
     "ftp://ftp.example.org/?from=ftp://y"},
    {"WwwWithAPort", "www.example.org:8080/a", "http://www.example.org:8080/a"},
    {"SchemeInTheMiddleIsNoScheme", "go to https://x", "go to https://x"},
    {"MailtoStays", "mailto:someone@example.org", "mailto:someone@example.org"},
    {"NewsStays", "news:comp.lang.c", "news:comp.lang.c"},
    {"UpperCaseSchemeStays", "HTTPS://EXAMPLE.ORG", "HTTPS://EXAMPLE.ORG"},
};
