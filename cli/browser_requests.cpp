/*
 * Turns one message of the extension into one JSON answer. The message is parsed without
 * exceptions and dispatched on its "request" field to the add, has or find handler. The handlers
 * read their fields through stringField and addressField, which throw RequestError.
 * answerBrowserRequest catches every std::exception and turns it into an error answer with a code
 * and a Russian message, then echoes the request name and id when they are short. Text crosses
 * from UTF-8 into the list's cp1251 code page and back, and find caps its answer against
 * kMaxAnswerBytes.
 */
#include "cli/browser_requests.h"

#include "cli/native_messages.h"
#include "edits/address_lines.h"
#include "links/codepage.h"
#include "links/filter_scan.h"
#include "links/line_from_text.h"
#include "links/link_line.h"
#include "links/list_file.h"
#include "platform/files/file_access.h"
#include "platform/system/error_text.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>

namespace limvar {

namespace {

using nlohmann::json;

// A request the host cannot carry out as asked: its code for the extension
// and the text for the user.
struct RequestError : std::runtime_error {
    RequestError(std::string code, const std::string& message)
        : std::runtime_error(message), code(std::move(code)) {}
    // The machine-readable code that goes into the answer's "error"; what() carries the user's
    // text.
    std::string code;
};

// A missing field and a null field are treated alike: a required one throws "bad-request", and an
// optional one gives "". A present value that is not a string is refused even when the field is
// optional.
std::string stringField(const json& request, const char* name, bool required) {
    const auto at = request.find(name);
    if (at == request.end() || at->is_null()) {
        if (required)
            throw RequestError("bad-request", std::string("В запросе нет поля «") + name + "»");
        return {};
    }
    if (!at->is_string())
        throw RequestError("bad-request", std::string("Поле «") + name + "» не строка");
    return at->get<std::string>();
}

// The address as the extension sent it, checked: a control byte in it would
// be a page no browser shows, and is refused rather than encoded.
std::string addressField(const json& request) {
    const std::string address = stringField(request, "address", true);
    // An empty string passes the required check in stringField, so it is refused here.
    if (address.empty())
        throw RequestError("bad-address", "Пустой адрес");
    // The cast makes bytes 0x80 and up (UTF-8 sequences) pass, while 0x00–0x1F and DEL are
    // refused.
    if (std::any_of(address.begin(), address.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == '\x7F'; }))
        throw RequestError("bad-address", "В адресе есть управляющие символы");
    return address;
}

// When a line with the same address is already listed, "added" is false and "line" shows that
// existing line instead of the one built from the request.
json answerAdd(const json& request) {
    const std::string address = addressField(request);
    const TextLine text = lineFromText(address, stringField(request, "title", false));
    const std::optional<std::string> already = addUnlessAddressListed(text.line);
    return {{"added", !already}, {"line", cp1251ToUtf8(already ? *already : text.line)}};
}

json answerHas(const json& request) {
    // The title is left empty, because only the address part of the built line matters for the
    // lookup.
    const TextLine text = lineFromText(addressField(request), {});
    const std::optional<std::string> line = listLineWithAddress(text.line).line;
    json answer{{"has", line.has_value()}};
    if (line)
        answer["line"] = cp1251ToUtf8(*line);
    return answer;
}

json answerFind(const json& request) {
    const std::string text = stringField(request, "text", true);
    std::size_t limit = 50;
    if (const auto at = request.find("limit"); at != request.end()) {
        // Negative, fractional and non-numeric limits fail is_number_unsigned, and zero is refused
        // explicitly.
        if (!at->is_number_unsigned() || *at == 0)
            throw RequestError("bad-request", "Поле «limit» не число больше нуля");
        limit = at->get<std::size_t>();
    }
    json lines = json::array();
    // Room for the rest of the answer, which is short.
    std::size_t size = 200;
    bool more = false;
    FilterOutcome found;
    // With no list file, the answer has no lines, zero matches and no error; found stays
    // default-constructed.
    if (entryKind(listFilePath()) != EntryKind::Missing) {
        // A character the code page cannot hold is in no line, as in the
        // window.
        found = filterListFile(
            utf8ToCp1251(text).value_or(std::string()), [&](std::string_view line, std::size_t) {
                // Once "more" is set, the callback ignores the remaining lines, while "matches"
                // comes from the filter's own count.
                if (more)
                    return;
                const ShownLink link = splitLinkLine(line);
                std::string_view description = link.description;
                // The description part is trimmed by its first character before it is sent.
                if (!description.empty())
                    description.remove_prefix(1);
                json entry{{"line", cp1251ToUtf8(line)},
                           {"address", cp1251ToUtf8(link.address)},
                           {"description", cp1251ToUtf8(description)}};
                // The +1 counts the comma between array elements in the final dump, so an entry
                // that dumps to 80 bytes costs 81.
                const std::size_t entrySize = entry.dump().size() + 1;
                // With limit 50, the 51st match sets "more". A single entry that would pass
                // kMaxAnswerBytes also stops the list there, even when fewer than the limit were
                // sent.
                if (lines.size() == limit || size + entrySize > kMaxAnswerBytes) {
                    more = true;
                    return;
                }
                size += entrySize;
                lines.push_back(std::move(entry));
            });
        // A failure while scanning the list is rethrown, so no partial list is sent.
        if (found.error)
            throw *found.error;
    }
    return {{"lines", std::move(lines)},
            {"matches", found.matches},
            {"more", more},
            {"tooMany", found.tooMany}};
}

// What an answer repeats of its request is short, so that the answer stays
// within its bound whatever the request held.
constexpr std::size_t kMaxEchoed = 256;

// Only numbers and strings of at most kMaxEchoed bytes are echoed. Objects, arrays, booleans and
// null never are.
bool echoed(const json& value) {
    return value.is_number() ||
           (value.is_string() && value.get_ref<const std::string&>().size() <= kMaxEchoed);
}

// The message goes through errorBoxText in UTF-16, so the extension gets the same wording as the
// window's error box.
json errorAnswer(const std::string& code, const std::string& message) {
    return {{"ok", false},
            {"error", code},
            {"message", utf16ToUtf8(errorBoxText(utf8ToUtf16(message)))}};
}

json answerFor(const json& request) {
    if (!request.is_object())
        throw RequestError("bad-request", "Запрос не объект JSON");
    const std::string name = stringField(request, "request", true);
    using Answer = json (*)(const json&);
    const std::pair<const char*, Answer> kRequests[] = {
        {"add", answerAdd}, {"has", answerHas}, {"find", answerFind}};
    for (const auto& [known, answer] : kRequests)
        if (name == known) {
            json out = answer(request);
            // "ok" is set here rather than in each handler.
            out["ok"] = true;
            return out;
        }
    // A name longer than kMaxEchoed is left out of the message, which keeps the error answer short
    // whatever was sent.
    throw RequestError("unknown-request", name.size() <= kMaxEchoed
                                              ? "Неизвестный запрос «" + name + "»"
                                              : std::string("Неизвестный запрос"));
}

} // namespace

std::string answerBrowserRequest(std::string_view message) {
    // With exceptions off, malformed JSON yields a discarded value instead of throwing. The parse
    // happens before the try block so that the request is still visible afterwards for echoing.
    const json request = json::parse(message, nullptr, false);
    json answer;
    try {
        // An empty message is also discarded by the parser; it is checked first to get its own
        // text.
        if (message.empty())
            throw RequestError("bad-json", "Пустое сообщение браузера");
        if (request.is_discarded())
            throw RequestError("bad-json", "Сообщение браузера не JSON");
        answer = answerFor(request);
    } catch (const RequestError& error) {
        answer = errorAnswer(error.code, error.what());
    } catch (const std::exception& error) {
        // The list's own: a lock held too long, a full disk.
        answer = errorAnswer("list", error.what());
    }
    // The echo runs after success or failure alike, so error answers also carry the request's name
    // and id. Input that is not a JSON object gets no echo.
    if (request.is_object()) {
        if (const auto name = request.find("request");
            name != request.end() && name->is_string() && echoed(*name))
            answer["request"] = *name;
        if (const auto id = request.find("id"); id != request.end() && echoed(*id))
            answer["id"] = *id;
    }
    return answer.dump();
}

// The oversized message was never read, so this answer carries no "request" or "id".
std::string tooLargeAnswer(std::uint64_t length) {
    return errorAnswer("too-large",
                       "Сообщение браузера длиной " + std::to_string(length) + " байт больше 1 МиБ")
        .dump();
}

} // namespace limvar
