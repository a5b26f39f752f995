/*
 * Finds the machine's PPP links by reading pid files in the run directory and in its "ppp" and
 * "pppd" folders. readFolder keeps each file named ppp*.pid whose first line is a pid, and takes
 * the interface from the second line or else from the file name. findLinks gathers all the folders
 * into one list, sorts it by interface and pid, drops repeated pids, and keeps only pids whose
 * /proc entry is a live pppd.
 */
#include "net/rasapi32/ppp_links.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace limvar::ppp {

namespace {

// A pid file is a few bytes; a bigger read is no pid file of pppd.
std::string readSmallFile(const std::string& path) {
    // O_NONBLOCK lets a FIFO at the name open at once instead of waiting for a writer.
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return {};
    char buffer[256];
    // One read of at most 256 bytes: anything beyond is dropped, and an empty file or a failed
    // read gives the empty string.
    ssize_t got = read(fd, buffer, sizeof buffer);
    close(fd);
    return got > 0 ? std::string(buffer, static_cast<std::size_t>(got)) : std::string();
}

std::string firstLine(const std::string& text, std::size_t& next) {
    // Takes text from next up to the newline and moves next past it; at the end next becomes
    // text.size(), so later calls return "". Example: "123\nppp0\n" gives "123" with next 4, then
    // "ppp0" with next 9.
    std::size_t end = text.find('\n', next);
    std::string line = text.substr(next, end == std::string::npos ? std::string::npos : end - next);
    next = end == std::string::npos ? text.size() : end + 1;
    return line;
}

pid_t parsePid(const std::string& line) {
    // Nine digits at most keep atol's value within an int-sized pid; a line of "0" still gives 0,
    // which the caller skips.
    if (line.empty() || line.size() > 9)
        return 0;
    for (char c : line)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return 0;
    return static_cast<pid_t>(std::atol(line.c_str()));
}

// The process is alive (not a zombie) and its name is "pppd": a stale pid
// file whose number went to another process names no link.
bool isRunningPppd(pid_t pid) {
    char proc[32];
    std::snprintf(proc, sizeof proc, "/proc/%d", static_cast<int>(pid));
    if (readSmallFile(std::string(proc) + "/comm") != "pppd\n")
        return false;
    std::string stat = readSmallFile(std::string(proc) + "/stat");
    // The last ')' closes the command name, which may itself hold ')'; the state letter follows ")
    // ".
    std::size_t close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z' &&
           stat[close + 2] != 'X';
}

bool endsWith(const std::string& s, const std::string& suffix) {
    // Strictly longer, so a name that is only the suffix does not match.
    return s.size() > suffix.size() &&
           s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

void readFolder(const std::string& folder, std::vector<Link>& links) {
    std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.c_str()), closedir);
    if (!dir)
        return;
    while (dirent* e = readdir(dir.get())) {
        const std::string name = e->d_name;
        if (name.rfind("ppp", 0) != 0 || !endsWith(name, ".pid"))
            continue;
        const std::string text = readSmallFile(folder + "/" + name);
        std::size_t next = 0;
        pid_t pid = parsePid(firstLine(text, next));
        if (pid <= 0)
            continue;
        std::string interface = firstLine(text, next);
        // With no second line, "ppp0.pid" gives "ppp0", while "ppp-dsl.pid" gives "ppp-dsl", which
        // the next check skips.
        if (interface.empty())
            interface = name.substr(0, name.size() - 4);
        if (interface.rfind("ppp-", 0) == 0)
            continue; // a link name with no interface yet: the link is not up
        links.push_back({pid, interface});
    }
}

} // namespace

std::string runDirectory() {
    const char* dir = std::getenv("LIMVAR_PPP_RUN_DIR");
    return dir && *dir ? std::string(dir) : std::string("/run");
}

std::vector<Link> findLinks(const std::string& runDirectory) {
    std::vector<Link> found;
    // The empty suffix reads the run directory itself.
    for (const char* sub : {"", "/ppp", "/pppd"})
        readFolder(runDirectory + sub, found);
    std::sort(found.begin(), found.end(), [](const Link& a, const Link& b) {
        return a.interface != b.interface ? a.interface < b.interface : a.pid < b.pid;
    });
    std::vector<Link> links;
    for (const Link& link : found) {
        // A pid met in several folders counts once, under its first entry in sort order.
        bool seen = std::any_of(links.begin(), links.end(),
                                [&](const Link& l) { return l.pid == link.pid; });
        if (!seen && isRunningPppd(link.pid))
            links.push_back(link);
    }
    return links;
}

} // namespace limvar::ppp
