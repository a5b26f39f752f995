// WinHTTP's reads from the network watched under Wine (Windows side only).
// Wine's WinHTTP reads an answer's headers without its bound on them and
// goes on reading after its handle is closed: a server that sends headers
// without end would fill the memory, and a slow one hold a request past
// its time. Under Wine, each read WinHTTP makes on a thread that has a
// watch first waits for data in short steps, checking the watch's time and
// stop, and counts what comes while the headers are read; past either bound
// the read fails, and WinHTTP's call with it. It also notes a connection
// that ends within the headers, which Wine takes for their end. On Windows
// the library keeps to its bound and ends a request whose handle is
// closed: nothing is watched there.
#pragma once

#include "platform/web/http_client.h"

#include <atomic>
#include <chrono>
#include <cstddef>

namespace limvar {

struct ReadWatch {
    std::chrono::steady_clock::time_point deadline;
    const std::atomic<bool>* stop = nullptr; // set when the request is given up
    std::size_t maxHeaderBytes = 0;
    bool readingHeaders = false; // counted while true
    std::size_t headerBytes = 0;
    // The connection ended while the headers were read: Wine's WinHTTP
    // takes that for their end.
    bool closedInHeaders = false;
    HttpFailure cut = HttpFailure::None; // why a read was made to fail
    // A read was asked of a connection, so one was made (Wine tells no
    // connection to the status callback).
    bool connected = false;
};

// True in a process under Wine.
bool runningUnderWine();

// Watches WinHTTP's reads under Wine (once for the process); false on
// Windows, where nothing needs it.
bool watchWinHttpReads();

// The watch of the calling thread's reads, until it is set to nothing.
void setReadWatch(ReadWatch* watch);

} // namespace limvar
