// What the native host answers the browser extension: one JSON request in,
// one JSON answer out (cli/native_messages.h frames them). The requests:
//   {"request": "add", "address": A, "title": T}  adds the line "A T" as
//       `limvar add` writes one, unless a line of the list has the address A
//       already: {"ok": true, "added": true|false, "line": the line}
//   {"request": "has", "address": A}  {"ok": true, "has": true|false,
//       "line": the first line with the address A, when there is one}
//   {"request": "find", "text": T, "limit": N}  the lines that the window's
//       filter shows for T, N at most (50 unless asked): {"ok": true,
//       "lines": [{"line", "address", "description"}...], "matches",
//       "more": whether lines were left out, "tooMany"}
// Every answer names its request ("request") and repeats the request's
// "id" when it has one. An error is {"ok": false, "error": a code, "message":
// the text to show, in Russian}, and nothing is written.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace limvar {

// The answer to a message of the extension, at most kMaxAnswerBytes long.
// Every failure, the list's own (a lock, a disk) included, is an error
// answer.
std::string answerBrowserRequest(std::string_view message);

// The answer to a message over the host's bound, which was not read.
std::string tooLargeAnswer(std::uint64_t length);

} // namespace limvar
