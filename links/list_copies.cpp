#include "links/list_copies.h"

#include "links/list_file.h"
#include "platform/files/file_access.h"

namespace limvar {

std::string datedCopyName(const LocalTime& t) {
    return std::to_string(t.day) + std::to_string(t.hour) + std::to_string(t.minute) +
           std::to_string(t.second) + ".txt";
}

void copyListFile(const std::string& name) {
    copyFileAtomically(listFilePath(), resolveName(name));
}

void writeListCopy(const std::string& name, ExclusiveFile& list) {
    const FilePiece whole = FilePiece::range(list, 0, list.sizeWhenOpened());
    writeCopyAtomically(resolveName(name), std::span<const FilePiece>(&whole, 1), listFilePath());
}

void writeListBackup(const std::string& name, ExclusiveFile& list) {
    if (!linkHeldFileAs(list, resolveName(name)))
        writeListCopy(name, list);
}

} // namespace limvar
