// Files in the current directory: names matched without regard to case,
// opening with the sharing the list file needs (others may read while we
// read; nobody writes while we read or write), and writes that never leave
// a half-written file. Every failure is an IoError.
#pragma once

#include "platform/files/file_handle.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace limvar {

enum class EntryKind { Missing, File, Directory, Other };

// What stands at this name (links followed).
EntryKind entryKind(const std::string& name);

// The entry of the current directory that this name means: the name itself
// when something stands there, else an entry whose name differs only in the
// case of ASCII letters (a regular file preferred), else the name unchanged.
// On Windows the file system does this and the name comes back as given.
std::string resolveName(const std::string& name);

// Which file stands at a name: its device (volume) and its number there.
struct FileId {
    std::uint64_t device = 0;
    std::uint64_t file = 0;
    bool operator==(const FileId&) const = default;
};

// The file (or folder) at this name, links followed; none when nothing
// stands there or the system cannot tell.
std::optional<FileId> fileIdAt(const std::string& name);

// Whether a copy may take this name (see writeCopyAtomically): nothing
// stands there, a regular file, or a symbolic link, which the copy replaces
// without following it. A folder, a device, a FIFO or a socket is never
// replaced.
bool copyMayReplace(const std::string& name);

// Creates an empty file (fails when anything stands at the name).
void createEmptyFile(const std::string& name);

// A file open for reading under a shared lock: other programs may read it,
// none that takes the lock may write it. A lock held by another writer for
// longer than a short wait is error 32. Once the lock is held, the name still
// names the file that was opened (see ExclusiveFile).
class SharedReadFile {
public:
    explicit SharedReadFile(const std::string& name);
    SharedReadFile(const SharedReadFile&) = delete;
    SharedReadFile& operator=(const SharedReadFile&) = delete;

    // Reads up to n bytes; 0 at the end of the file.
    std::size_t read(char* buffer, std::size_t n);
    // Moves on by n bytes without reading them (past the end, the next read
    // gives 0).
    void skip(std::uint64_t n);
    std::uint64_t size() const { return handle_.size(); }
    // The file's state now; none where the system cannot tell.
    std::optional<FileStamp> stamp() const { return handle_.stamp(); }

private:
    FileHandle handle_;
};

// Reads through read(buffer, n), which gives up to n bytes and 0 at the end,
// until the end: about expectedSize bytes, and the rest of a file that grew
// meanwhile.
std::string readToEnd(std::uint64_t expectedSize,
                      const std::function<std::size_t(char*, std::size_t)>& read);

// The whole content of a file, read under a shared lock.
std::string readWholeFile(const std::string& name);

// A file open for reading and writing under an exclusive lock: other
// programs may still read it, but none that takes the lock reads or writes
// it meanwhile. Once the lock is held, the name still names the file that
// was opened: another copy of the program may have renamed a new file over
// it while this one waited, and then that new file is opened instead.
class ExclusiveFile {
public:
    enum class IfMissing { Fail, Create };
    ExclusiveFile(const std::string& name, IfMissing ifMissing);
    ExclusiveFile(const ExclusiveFile&) = delete;
    ExclusiveFile& operator=(const ExclusiveFile&) = delete;

    // Reads up to n bytes from offset; 0 at the end of the file.
    std::size_t readAt(std::uint64_t offset, char* buffer, std::size_t n);
    // Writes data at the end of the file and syncs it to disk, when one
    // write puts it there whole even if the program is killed meanwhile: a
    // fatal signal cuts a write short only where it passes from one page of
    // the file to the next, so data has to end within the page the file ends
    // in. False, and nothing written, when it does not. When the write
    // fails the file is cut back to its former size before the error is
    // thrown, so it holds what it held before.
    bool appendWithinPage(std::string_view data);
    // True while the name still names the file that was opened and it has
    // the size and the time of last change it had then: nobody wrote it
    // since, not even a program that takes no lock (`echo >> file`).
    bool unchangedSinceOpened() const;
    // The size the file had when it was opened: while unchangedSinceOpened()
    // holds, its size now.
    std::uint64_t sizeWhenOpened() const { return size_; }
    // The file's state when it was opened; none where the system cannot
    // tell.
    std::optional<FileStamp> stampWhenOpened() const { return stamp_; }

private:
    friend struct FilePiece;
    friend std::string readToEnd(ExclusiveFile& file);
    friend bool linkHeldFileAs(ExclusiveFile& file, const std::string& destination);
    std::string name_;
    FileHandle handle_;
    std::uint64_t size_ = 0;
    std::optional<FileStamp> stamp_;
    // The state the file has while nobody else changed it: stamp_, with the
    // status time this program's own link of it (a backup) moved.
    std::optional<FileStamp> expected_;
};

// A part of what a new file is made of: these bytes, or a range of a file
// held open (copied from file to file without passing through the program
// where the system can).
struct FilePiece {
    std::string_view bytes;
    ExclusiveFile* from = nullptr; // when set, the range below instead
    std::uint64_t offset = 0;
    std::uint64_t length = 0;

    static FilePiece of(std::string_view bytes) { return {bytes}; }
    static FilePiece range(ExclusiveFile& file, std::uint64_t offset, std::uint64_t length) {
        return {{}, &file, offset, length};
    }
    // The held file's handle.
    const FileHandle& handle() const { return from->handle_; }
};

// Gives the file at name this content so that at every moment the name
// holds either the old content or the new, whole: the content goes to a
// temporary file in the same folder that only its owner may read, is
// synced, and the temporary file is renamed over the old one. The file
// keeps its permissions, and its owner and group where the process may give
// them (a new one gets the permissions of permissionsFrom when that is
// given); a symbolic link stays a link and the file it points to gets the
// new content. A rewrite makes a new file: a hard link to the old one keeps
// the old content. When stillValid is given it is asked just before the
// rename; when it says no, nothing is replaced and the answer is false. Once
// the rename is done the change stands: a folder that then cannot be synced
// is no failure. placed, when given, gets the new file's state as it took
// the name (none where the system cannot tell).
bool replaceFileAtomically(const std::string& name, std::span<const FilePiece> content,
                           const std::string& permissionsFrom = {},
                           const std::function<bool()>& stillValid = {},
                           std::optional<FileStamp>* placed = nullptr);
inline bool replaceFileAtomically(const std::string& name, std::string_view content,
                                  const std::string& permissionsFrom = {},
                                  const std::function<bool()>& stillValid = {}) {
    const FilePiece whole = FilePiece::of(content);
    return replaceFileAtomically(name, std::span<const FilePiece>(&whole, 1), permissionsFrom,
                                 stillValid);
}

// Gives destination this content as a copy of permissionsFrom, replacing it
// atomically as above, but at destination's own name: a symbolic link there
// is replaced by the copy, never followed. A regular file there that its
// owner may not write is not replaced (error 5), nor is anything that
// copyMayReplace refuses.
void writeCopyAtomically(const std::string& destination, std::span<const FilePiece> content,
                         const std::string& permissionsFrom);
inline void writeCopyAtomically(const std::string& destination, std::string_view content,
                                const std::string& permissionsFrom) {
    const FilePiece whole = FilePiece::of(content);
    writeCopyAtomically(destination, std::span<const FilePiece>(&whole, 1), permissionsFrom);
}

// The whole file held, from its start.
std::string readToEnd(ExclusiveFile& file);

// Puts the file held open at destination as a second name of the same file,
// instead of writing a copy of it there: through a temporary name beside
// destination that is renamed over it, so that destination holds its old
// content or this file, whole. Only where it leaves destination as
// writeCopyAtomically would (the file has no other name; a regular file at
// destination has the same owner, group and mode, and its owner may write
// it; a new one would belong to this process and have the file's mode), no
// other descriptor holds the file open (a program that opened it before
// could still write to the backup through it), and the system makes the
// link (the same file system, one that has hard links). False, and
// destination unchanged, otherwise: then a copy is needed. The file must be
// rewritten under its own name afterwards, or destination and the file stay
// one.
bool linkHeldFileAs(ExclusiveFile& file, const std::string& destination);

// Copies source to destination as writeCopyAtomically does.
void copyFileAtomically(const std::string& source, const std::string& destination);

// Gives content, as a copy of permissionsFrom, the first of the names
// names(1), names(2), ... at which nothing stands (in any letter case), and
// gives back the name it took. The copy is written whole and synced beside
// them first, as by writeCopyAtomically; then the system gives it a name in
// one step that fails where anything stands at that name, so nothing is
// ever replaced and two writers never take the same name.
std::string writeCopyAtFreeName(const std::function<std::string(int)>& names,
                                std::span<const FilePiece> content,
                                const std::string& permissionsFrom);

// Copies source as writeCopyAtFreeName does; gives back the name taken.
std::string copyFileToFreeName(const std::string& source,
                               const std::function<std::string(int)>& names);

// Removes from folder ("" for the current one) the temporary files that
// writers now gone left there, for the files whose names isTarget accepts:
// a writer killed while it wrote a rewrite or a copy (the file it wrote for
// still holds what it held before). On POSIX a temporary file is named
// "." and its target's name and ".", then the writer's pid, "-" and a count,
// and its writer holds a flock() lock on it until it has renamed it into
// place or removed it: a regular file so named that nobody holds locked is
// a dead writer's (a link is never followed, nothing else is touched). On
// Windows the names ("lmv", hex digits, ".tmp") tell no target, so every
// such file in the folder is looked at; the system cannot rename a file
// that its writer still holds, so the writer lets it go just before it takes
// its name, and a file is taken for a dead writer's only when nobody holds
// it open and it was made and last changed more than ten minutes ago.
// Best effort: what cannot be looked at or removed stays.
void removeLeftTemporaries(const std::string& folder,
                           const std::function<bool(std::string_view target)>& isTarget);

// How long an open waits for another program's conflicting lock before it
// reports error 32.
constexpr int kLockWaitMilliseconds = 1500;

} // namespace limvar
