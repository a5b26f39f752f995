/*
 * Runs a producer and a consumer. add packs bookmarks into batch_ on the caller's thread, hand
 * queues each full batch under mutex_, and work on thread_ turns the queued batches into lines in
 * texts_. finish must come after the last add and before texts() or changed() are read. It hands
 * over the partial batch, sets last_, joins the thread, and rethrows the thread's failure.
 */
#include "edits/imported_lines.h"

#include <string_view>
#include <utility>

namespace limvar {

namespace {

// A batch this large goes to the thread; this many wait at most.
constexpr std::size_t kBatchBytes = std::size_t{64} << 10;
// With up to 8 batches of 64 KiB waiting, the reading side can run at most about half a megabyte
// ahead of the thread.
constexpr std::size_t kMostWaiting = 8;

// A new text is started once the current one reaches 1 MiB. Lines are never split between texts.
constexpr std::size_t kTextBytes = std::size_t{1} << 20;

// The line's description: the title, then the folders in brackets, then
// the bookmark's own description.
void appendDescription(std::string& to, const Bookmark& b) {
    const std::size_t begin = to.size();
    to += b.title;
    if (!b.folder.empty()) {
        // No title: the bracket opens without a leading space.
        to += to.size() == begin ? "[" : " [";
        to += b.folder;
        to += ']';
    }
    if (!b.note.empty()) {
        // Title "A", folder "F" and note "N" give "A [F] N"; a bookmark with only a note gives
        // "N".
        if (to.size() != begin)
            to += ' ';
        to += b.note;
    }
}

} // namespace

// thread_ is the last member declared, so every other member is constructed before work() starts.
ImportedLines::ImportedLines() : thread_([this] { work(); }) {}

ImportedLines::~ImportedLines() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        // Batches still waiting are dropped. With last_ set, work returns once the batch it is
        // making is done.
        waiting_.clear();
        last_ = true;
    }
    turn_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

void ImportedLines::add(const Bookmark& b) {
    // Each bookmark adds one entry to asIs and two to sizes. A line taken as is has a description
    // of size 0.
    batch_.asIs.push_back(b.line.has_value());
    if (b.line) {
        batch_.bytes += *b.line;
        batch_.sizes.push_back(b.line->size());
        batch_.sizes.push_back(0);
    } else {
        batch_.bytes += b.address;
        batch_.sizes.push_back(b.address.size());
        // The description's size is measured from what appendDescription appended.
        const std::size_t before = batch_.bytes.size();
        appendDescription(batch_.bytes, b);
        batch_.sizes.push_back(batch_.bytes.size() - before);
    }
    // std::exchange leaves a fresh, empty batch to go on filling.
    if (batch_.bytes.size() >= kBatchBytes)
        hand(std::exchange(batch_, Batch{}));
}

void ImportedLines::hand(Batch batch) {
    std::unique_lock<std::mutex> lock(mutex_);
    // Blocks while the queue is full. It also wakes when the thread has failed, since after a
    // failure nothing will empty the queue.
    turn_.wait(lock, [&] { return failure_ || waiting_.size() < kMostWaiting; });
    // The thread's exception is thrown on the reading thread.
    if (failure_)
        std::rethrow_exception(failure_);
    waiting_.push_back(std::move(batch));
    // Unlocked before notifying, so the woken thread can take the lock at once.
    lock.unlock();
    turn_.notify_all();
}

void ImportedLines::finish() {
    // Handed over even when empty; an empty batch makes no lines.
    hand(std::exchange(batch_, Batch{}));
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        last_ = true;
    }
    turn_.notify_all();
    // After the join, texts_ and changed_ belong to this thread, and failure_ can be read without
    // the lock.
    thread_.join();
    if (failure_)
        std::rethrow_exception(failure_);
}

void ImportedLines::work() {
    try {
        for (;;) {
            Batch batch;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                // Batches queued before last_ was set are still made. Only an empty queue with
                // last_ set ends the thread.
                turn_.wait(lock, [&] { return last_ || !waiting_.empty(); });
                if (waiting_.empty())
                    return;
                batch = std::move(waiting_.front());
                waiting_.pop_front();
            }
            // Wakes a hand that is waiting for room in the queue.
            turn_.notify_all();
            // Made outside the lock, so add and hand can go on meanwhile.
            makeLines(batch);
        }
    } catch (...) {
        // Carried to the thread that reads the sources, which throws it.
        const std::lock_guard<std::mutex> lock(mutex_);
        // Stored for hand and finish to rethrow. The thread then ends, leaving any remaining
        // batches unmade.
        failure_ = std::current_exception();
    }
    // Wakes a hand or finish that is waiting, whichever way the thread ended.
    turn_.notify_all();
}

void ImportedLines::makeLines(const Batch& batch) {
    const std::string_view bytes = batch.bytes;
    std::size_t at = 0;
    // sizes holds pairs (address, description), and i / 2 is the bookmark's index into asIs.
    for (std::size_t i = 0; i + 1 < batch.sizes.size(); i += 2) {
        const std::string_view address = bytes.substr(at, batch.sizes[i]);
        at += batch.sizes[i];
        const std::string_view description = bytes.substr(at, batch.sizes[i + 1]);
        at += batch.sizes[i + 1];
        // Starts a text when none exists or the last one reached kTextBytes. The extra 64 KiB
        // reserved lets the line that crosses the limit usually fit without reallocating.
        if (texts_.empty() || texts_.back().size() >= kTextBytes) {
            texts_.emplace_back();
            texts_.back().reserve(kTextBytes + (std::size_t{64} << 10));
        }
        // Lines taken as is are copied byte for byte; any other line is made by
        // appendLineFromText, which adds to the counts in changed_.
        if (batch.asIs[i / 2])
            texts_.back() += address;
        else
            appendLineFromText(texts_.back(), address, description, changed_);
        texts_.back() += "\r\n";
    }
}

} // namespace limvar
