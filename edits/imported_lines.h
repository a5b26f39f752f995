// The lines an import makes of the bookmarks, while the sources are still
// being read: each bookmark's address and description are put aside in
// batches, and a thread of their own makes them into lines meanwhile
// (lineFromText is half of an import's work), in their order.
#pragma once

#include "formats/bookmark.h"
#include "links/line_from_text.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace limvar {

class ImportedLines {
public:
    ImportedLines();
    // Lets the thread go, the lines not made yet with it.
    ~ImportedLines();
    ImportedLines(const ImportedLines&) = delete;
    ImportedLines& operator=(const ImportedLines&) = delete;

    // Takes the bookmark's line; may wait while the thread is behind. Throws
    // what the thread met.
    void add(const Bookmark& b);
    // Waits for the last lines; throws what the thread met.
    void finish();

    // After finish: the lines, each followed by CR LF, in texts of about a
    // megabyte. No line holds a CR or a Ctrl-Z, and none is empty (a
    // bookmark without an address is skipped), so they are the lines of
    // these texts by the list's line rules (a bare LF in a line of this
    // program's own export is part of that line).
    const std::vector<std::string>& texts() const { return texts_; }
    // After finish: the characters changed, as lineFromText counts them.
    const TextLine& changed() const { return changed_; }

private:
    // Bookmarks put aside: their addresses and descriptions one after the
    // other, and the size of each.
    struct Batch {
        std::string bytes;
        std::vector<std::size_t> sizes; // address, description, address, ...
        // Of each bookmark: its bytes are its list line (Bookmark::line)
        // instead of an address, and its description is empty.
        std::vector<bool> asIs;
    };

    // Hands the batch to the thread, waiting while it has enough to do.
    void hand(Batch batch);
    // The thread: makes lines of the batches until there are no more.
    void work();
    void makeLines(const Batch& batch);

    Batch batch_; // being filled

    std::mutex mutex_;
    std::condition_variable turn_; // a batch came or went, or the thread ended
    std::deque<Batch> waiting_;
    bool last_ = false;          // no batch comes after those waiting
    std::exception_ptr failure_; // what ended the thread early

    // The thread's alone until it ends.
    std::vector<std::string> texts_;
    TextLine changed_;

    std::thread thread_;
};

} // namespace limvar
