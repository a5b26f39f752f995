/*
 * Makes the dated copy before a list change and prints its name after the saved-to text, or
 * nothing when the name is empty.
 */
#include "cli/change_notes.h"

#include "edits/list_change.h"
#include "links/codepage.h"
#include "links/list_texts.h"

#include <string>

namespace limvar {

void copyBeforeChangeSaying(Console& console) {
    const std::string name = copyBeforeChange();
    if (!name.empty())
        console.out << utf16ToUtf8(kSavedToText) << name << '\n';
}

} // namespace limvar
