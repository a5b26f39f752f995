// The filter's scan as a command of its own, so that it can be timed as a
// whole process beside other programs (grep -ciF):
//   limvar_scan FILE TEXT      prints the number of lines of FILE that hold
//                              TEXT (UTF-8) without regard to letter case
//   limvar_scan --sample FILE  writes the 1,000,000-line list the filter
//                              benchmark measures
#include "bench/news_sample.h"
#include "links/codepage.h"
#include "links/filter_scan.h"

#include <cstdio>
#include <cstring>
#include <fstream>

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--sample") == 0) {
        std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
        out << newsSampleList(1000000);
        return out.flush() ? 0 : 1;
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FILE TEXT | --sample FILE\n", argv[0]);
        return 2;
    }
    std::optional<std::string> text = limvar::utf8ToCp1251(argv[2]);
    if (!text) {
        std::fprintf(stderr, "the text holds a character Windows-1251 has not\n");
        return 2;
    }
    limvar::FilterOutcome found =
        limvar::filterFile(argv[1], *text, [](std::string_view, std::size_t) {});
    if (found.error) {
        std::fprintf(stderr, "%s: %s\n", argv[1], found.error->what());
        return 1;
    }
    std::printf("%zu%s\n", found.matches, found.tooMany ? " (the list stops here)" : "");
    return 0;
}
