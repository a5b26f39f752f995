// The temporary file a rewrite writes its new content to, beside the file it
// replaces (Windows side, inside the platform files only).
#pragma once

#include <string>

namespace limvar {

// A temporary file beside the target ("lmv", hex digits, ".tmp"), removed
// again unless it was moved into place. Temporary files that earlier
// writers left behind are cleared away first.
class TempFile {
public:
    explicit TempFile(const std::wstring& target);
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    const std::wstring& path() const { return path_; }

    // Over a file that stands there, ReplaceFileW: unlike a rename, it
    // replaces a file that is open with FILE_SHARE_DELETE, as the list is
    // while this program rewrites it. Another program's short open (an
    // indexer, a virus scanner) is waited out.
    void placeAt(const std::wstring& target);
    // Over a symbolic link standing at target: the link itself is replaced
    // (MoveFileExW replaces a link, never what it points to).
    void placeOverLink(const std::wstring& target);
    // At target where nothing stands there; false, and the file stays where
    // it is, otherwise.
    bool placeIfFree(const std::wstring& target);

private:
    std::wstring path_;
    bool placed_ = false;
};

} // namespace limvar
