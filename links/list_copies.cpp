#include "links/list_copies.h"

#include "links/list_file.h"
#include "platform/file_access.h"

namespace limvar {

std::string datedCopyName(const LocalTime& t) {
    return std::to_string(t.day) + std::to_string(t.hour) + std::to_string(t.minute) +
           std::to_string(t.second) + ".txt";
}

void copyListFile(const std::string& name) {
    copyFileAtomically(listFilePath(), resolveName(name));
}

void writeListCopy(const std::string& name, std::string_view content) {
    writeCopyAtomically(resolveName(name), content, listFilePath());
}

} // namespace limvar
