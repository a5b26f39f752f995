// Lines of the list that name the same page, at three levels: the same line;
// the same address (descriptions differ); the same address once written the
// same way (links/normalised_address.h), which is only "probably" the same
// page.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace limvar {

enum class DuplicateLevel { SameLine, SameAddress, Probably };

struct DuplicateGroup {
    DuplicateLevel level;
    std::vector<long long> lines;        // indexes among the file's lines, in file order
    std::vector<std::string_view> texts; // the lines' bytes, in the data given
};

// The groups of the data's readable lines (lines without an address take
// no part), ordered by their first line. A group of the same address holds
// every line with that address; a group of the probably same page every
// line whose address is written alike, when their addresses differ.
std::vector<DuplicateGroup> findDuplicates(std::string_view data);

// Bytes of lines, kept in blocks that never move.
class LineStore {
public:
    const char* keep(std::string_view bytes);

private:
    static constexpr std::size_t kBlock = 1 << 20;
    std::vector<std::unique_ptr<char[]>> blocks_;
    std::size_t used_ = 0;
    std::size_t room_ = 0;
};

// The groups in one piece, without an allocation each: a group is a part
// (from, to) of lines and texts.
struct DuplicateGroups {
    struct Group {
        DuplicateLevel level;
        std::size_t from;
        std::size_t to;
    };
    std::vector<Group> groups; // ordered by their first line
    std::vector<long long> lines;
    std::vector<std::string_view> texts;
};

// The same for the file at path, read under its shared lock: the whole of
// it once, then only the lines of the groups again. bytes holds what the
// texts view. It costs some 20 bytes a line with an address, and the lines
// of the groups.
struct FileDuplicates {
    LineStore bytes[2]; // of the lines in the first half of the file, and the rest
    DuplicateGroups found;
};
FileDuplicates findFileDuplicates(const std::string& path);

} // namespace limvar
