#include "care/check_state.h"

#include "links/list_file.h"
#include "platform/files/file_access.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace limvar {
namespace {

constexpr std::string_view kHeader = "limvar check 1\n";

std::string hex(std::string_view bytes) {
    static const char* const digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

std::string unhex(std::string_view text) {
    auto value = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        throw std::runtime_error("the state of the interrupted check is damaged");
    };
    std::string out;
    for (std::size_t i = 0; i + 1 < text.size(); i += 2)
        out += static_cast<char>(value(text[i]) * 16 + value(text[i + 1]));
    return out;
}

// One field: no tab and no line break.
std::string field(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c == '\t' || c == '\n' || c == '\r')
            c = ' ';
    return out;
}

LinkStatus statusNamed(std::string_view name) {
    for (int s = 0; s <= static_cast<int>(LinkStatus::Skipped); ++s)
        if (statusName(static_cast<LinkStatus>(s)) == name)
            return static_cast<LinkStatus>(s);
    throw std::runtime_error("the state of the interrupted check is damaged");
}

} // namespace

void saveCheckState(const std::string& name, const std::vector<SavedAnswer>& answers) {
    std::string text(kHeader);
    for (const SavedAnswer& a : answers) {
        text += std::to_string(a.index) + '\t' + std::string(statusName(a.outcome.status)) + '\t' +
                std::to_string(a.outcome.httpStatus) + '\t' + hex(a.line) + '\t' +
                field(a.outcome.finalUrl) + '\t' + field(a.outcome.detail) + '\n';
    }
    writeCopyAtomically(name, text, listFilePath());
}

std::vector<SavedAnswer> loadCheckState(const std::string& name) {
    std::vector<SavedAnswer> answers;
    if (entryKind(name) == EntryKind::Missing)
        return answers;
    const std::string text = readWholeFile(name);
    if (text.rfind(kHeader, 0) != 0)
        throw std::runtime_error(name + " is not the state of an interrupted check");
    std::size_t pos = kHeader.size();
    while (pos < text.size()) {
        const std::size_t end = std::min(text.find('\n', pos), text.size());
        const std::string_view row = std::string_view(text).substr(pos, end - pos);
        pos = end + 1;
        std::vector<std::string_view> fields;
        std::size_t from = 0;
        for (;;) {
            const std::size_t tab = row.find('\t', from);
            fields.push_back(row.substr(from, tab - from));
            if (tab == std::string_view::npos)
                break;
            from = tab + 1;
        }
        if (fields.size() != 6)
            throw std::runtime_error(name + " is damaged");
        SavedAnswer a;
        try {
            a.index = std::stoll(std::string(fields[0]));
            a.outcome.httpStatus = std::stoi(std::string(fields[2]));
        } catch (const std::logic_error&) {
            throw std::runtime_error(name + " is damaged");
        }
        a.outcome.status = statusNamed(fields[1]);
        a.line = unhex(fields[3]);
        a.outcome.finalUrl = fields[4];
        a.outcome.detail = fields[5];
        answers.push_back(std::move(a));
    }
    return answers;
}

void removeCheckState(const std::string& name) {
    std::error_code ignored; // a state file that is gone already is what we want
    std::filesystem::remove(name, ignored);
}

} // namespace limvar
