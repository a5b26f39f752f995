/*
 * Names the dated copies of the list file and makes its copies and its backup. Each public copy
 * call first clears what killed writers left beside the list, then hands the work to the
 * file-access helpers. Names are matched without regard to case.
 */
#include "links/list_copies.h"

#include "links/list_file.h"
#include "platform/files/file_access.h"
#include "platform/system/ascii_case.h"

#include <algorithm>

namespace limvar {

namespace {

bool digits(std::string_view text) {
    // Empty text is not digits, so ".txt" or "-5.txt" is no dated copy.
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void removeLeftListTemporaries() {
    removeLeftTemporaries("", isListFolderFileName);
}

void writeHeldCopy(const std::string& name, ExclusiveFile& list) {
    // The copy covers the file's size as it was when opened.
    const FilePiece whole = FilePiece::range(list, 0, list.sizeWhenOpened());
    writeCopyAtomically(resolveName(name), std::span<const FilePiece>(&whole, 1), listFilePath());
}

} // namespace

std::string datedCopyName(const LocalTime& t) {
    return datedCopyName(t, 1);
}

std::string datedCopyName(const LocalTime& t, int n) {
    std::string name = std::to_string(t.day) + std::to_string(t.hour) + std::to_string(t.minute) +
                       std::to_string(t.second);
    // n of 1 or less adds no suffix, so the first copy made in a second keeps the plain name.
    if (n > 1) {
        name += '-';
        name += std::to_string(n);
    }
    name += ".txt";
    return name;
}

bool isDatedCopyName(std::string_view name) {
    // A name shorter than four bytes cannot end in ".txt". The stem splits at its first dash, so
    // "1-2-3.txt" fails because "2-3" is not all digits.
    if (name.size() < 4 || !equalsNoCase(name.substr(name.size() - 4), ".txt"))
        return false;
    const std::string_view stem = name.substr(0, name.size() - 4);
    const std::size_t dash = stem.find('-');
    return dash == std::string_view::npos
               ? digits(stem)
               : digits(stem.substr(0, dash)) && digits(stem.substr(dash + 1));
}

bool isListFolderFileName(std::string_view name) {
    return equalsNoCase(name, kListFileName) || equalsNoCase(name, kBackupFileName) ||
           isDatedCopyName(name);
}

void copyListFile(const std::string& name) {
    removeLeftListTemporaries();
    copyFileAtomically(listFilePath(), resolveName(name));
}

std::string copyListFileToNewDatedName(const LocalTime& t) {
    removeLeftListTemporaries();
    return copyFileToFreeName(listFilePath(), [&](int n) { return datedCopyName(t, n); });
}

void writeListCopy(const std::string& name, ExclusiveFile& list) {
    removeLeftListTemporaries();
    writeHeldCopy(name, list);
}

void writeListBackup(const std::string& name, ExclusiveFile& list) {
    removeLeftListTemporaries();
    // The held file is linked under the backup name first; only when linkHeldFileAs answers false
    // are its bytes copied.
    if (!linkHeldFileAs(list, resolveName(name)))
        writeHeldCopy(name, list);
}

} // namespace limvar
