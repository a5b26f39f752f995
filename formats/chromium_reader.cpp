#include "formats/chromium_reader.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

namespace limvar {

namespace {

using nlohmann::ordered_json;

std::string stringAt(const ordered_json& node, const char* key) {
    const auto it = node.find(key);
    return it != node.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The library's words for what it met, without the token it quotes last
// (a string or a number of any length), and a quote that would make them
// longer than a line left out: "parse error at line 1, column 9: syntax
// error while parsing value - invalid literal", "number overflow parsing".
std::string reasonOf(const ordered_json::exception& e) {
    constexpr std::size_t kMaxReason = 200;
    std::string_view what = e.what();
    if (what.starts_with("[json.exception.")) {
        const std::size_t close = what.find("] ");
        if (close != std::string_view::npos)
            what.remove_prefix(close + 2);
    }
    what = what.substr(0, what.find("; last read"));
    if (what.size() > kMaxReason)
        what = what.substr(0, std::min(what.find(" '"), kMaxReason));
    return std::string(what);
}

} // namespace

bool looksLikeChromiumFile(std::string_view data) {
    const std::size_t brace = data.find_first_not_of(" \t\r\n\xEF\xBB\xBF");
    return brace != std::string_view::npos && data[brace] == '{' &&
           data.substr(0, 4096).find("\"roots\"") != std::string_view::npos;
}

void readChromiumFile(std::string_view data, const std::function<void(const Bookmark&)>& found,
                      ReadCounts& counts) {
    if (data.starts_with("\xEF\xBB\xBF"))
        data.remove_prefix(3);
    ordered_json file;
    try {
        // The depth is checked as the parser goes: a file of a million open
        // brackets stops at the limit rather than at the end of memory.
        file = ordered_json::parse(
            data.begin(), data.end(), [](int depth, ordered_json::parse_event_t, ordered_json&) {
                if (static_cast<std::size_t>(depth) > 2 * kMaxFolderDepth + 8)
                    throw FormatError("folders nested more than 256 deep");
                return true;
            });
    } catch (const ordered_json::exception& e) {
        throw FormatError("not a bookmark file of a Chromium browser: " + reasonOf(e));
    }
    const auto roots = file.find("roots");
    if (!file.is_object() || roots == file.end() || !roots->is_object())
        throw FormatError("not a bookmark file of a Chromium browser: it has no \"roots\"");
    for (const auto& [key, root] : roots->items()) {
        if (!root.is_object())
            continue;
        // Depth first, in the order of the children.
        std::vector<std::pair<const ordered_json*, std::string>> stack{{&root, std::string()}};
        while (!stack.empty()) {
            auto [node, folder] = stack.back();
            stack.pop_back();
            const std::string type = stringAt(*node, "type");
            const std::string name = stringAt(*node, "name");
            if (type == "url") {
                const std::string url = stringAt(*node, "url");
                if (isSkippedAddress(url) || url.size() > kMaxFieldBytes ||
                    name.size() > kMaxFieldBytes)
                    ++counts.skipped;
                else
                    found(Bookmark{url, name, folder, {}, {}});
                continue;
            }
            const auto children = node->find("children");
            if (children == node->end() || !children->is_array())
                continue;
            const std::string inner = folder.empty() ? name
                                      : name.empty() ? folder
                                                     : folder + "/" + name;
            for (auto it = children->rbegin(); it != children->rend(); ++it)
                if (it->is_object())
                    stack.emplace_back(&*it, inner);
        }
    }
}

} // namespace limvar
