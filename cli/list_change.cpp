#include "cli/list_change.h"

#include "links/codepage.h"
#include "links/list_copies.h"
#include "links/list_file.h"
#include "links/list_texts.h"
#include "platform/clock.h"
#include "platform/io_error.h"

#include <stdexcept>

namespace limvar {

void copyBeforeChange(Console& console) {
    if (entryKind(listFilePath()) == EntryKind::Missing)
        return;
    const std::string name = datedCopyName(localTime());
    try {
        copyListFile(name);
    } catch (const IoError&) {
        throw std::runtime_error(utf16ToUtf8(kNotSavedToText) + name);
    }
    console.out << utf16ToUtf8(kSavedToText) << name << '\n';
}

std::string listFileName() {
    return listFilePath();
}

} // namespace limvar
