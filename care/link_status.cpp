/*
 * Maps each link status to the word a report prints for it, with one case per enumerator and no
 * default branch.
 */
#include "care/link_status.h"

namespace limvar {

std::string_view statusName(LinkStatus status) {
    switch (status) {
    case LinkStatus::Ok:
        return "OK";
    case LinkStatus::Moved:
        return "MOVED";
    case LinkStatus::Redirected:
        return "REDIRECTED";
    case LinkStatus::Doubtful:
        // Doubtful is the one status printed under another word; every other name is its
        // enumerator in capitals.
        return "SUSPECT";
    case LinkStatus::Gone:
        return "GONE";
    case LinkStatus::Blocked:
        return "BLOCKED";
    case LinkStatus::Server:
        return "SERVER";
    case LinkStatus::Dns:
        return "DNS";
    case LinkStatus::Refused:
        return "REFUSED";
    case LinkStatus::Tls:
        return "TLS";
    case LinkStatus::Timeout:
        return "TIMEOUT";
    case LinkStatus::Reset:
        return "RESET";
    case LinkStatus::Loop:
        return "LOOP";
    case LinkStatus::Invalid:
        return "INVALID";
    case LinkStatus::Other:
        return "OTHER";
    case LinkStatus::Skipped:
        return "SKIPPED";
    }
    // Reached only for a value outside the enumerators, such as one cast from an integer.
    return "?";
}

} // namespace limvar
