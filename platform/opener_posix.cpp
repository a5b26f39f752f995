#include "platform/opener.h"

#include "platform/process.h"

namespace limvar {

namespace {

bool startsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

} // namespace

void openWithShell(const std::string& target) {
    std::string address = target;
    // The Windows shell opens "www." and "ftp." addresses without a scheme
    // as web addresses; xdg-open would take them for file names.
    if (address.find("://") == std::string::npos) {
        if (startsWith(address, "www."))
            address = "http://" + address;
        else if (startsWith(address, "ftp."))
            address = "ftp://" + address;
    }
    spawnDetached({"xdg-open", address});
}

} // namespace limvar
