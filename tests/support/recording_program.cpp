// A program the tests start in place of a companion: it writes the path it
// was started by and its arguments, one a line, into the file that
// LIMVAR_TEST_RECORD names; whole, by a rename, so that a reader never sees
// half of it. The same program on every side, so one test reads what a
// start handed over.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

int record(const std::vector<std::string>& arguments) {
#ifdef _WIN32
    const wchar_t* to = _wgetenv(L"LIMVAR_TEST_RECORD");
#else
    const char* to = std::getenv("LIMVAR_TEST_RECORD");
#endif
    if (!to)
        return 2;
    const std::filesystem::path record(to);
    std::filesystem::path part = record;
    part += ".part";
    {
        std::ofstream out(part, std::ios::binary);
        for (const std::string& a : arguments)
            out << a << '\n';
        if (!out.flush())
            return 1;
    }
    std::error_code failed;
    std::filesystem::rename(part, record, failed);
    return failed ? 1 : 0;
}

} // namespace

#ifdef _WIN32
// The arguments as the C run time split the command line, in UTF-8.
int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> arguments;
    for (int i = 0; i < argc; ++i) {
        const int n = WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, nullptr, 0, nullptr, nullptr);
        std::string utf8(n > 0 ? n - 1 : 0, '\0');
        WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, utf8.data(), n, nullptr, nullptr);
        arguments.push_back(utf8);
    }
    return record(arguments);
}
#else
int main(int argc, char** argv) {
    return record(std::vector<std::string>(argv, argv + argc));
}
#endif
