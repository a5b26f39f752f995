/*
 * Turns a list line into UTF-8 output. The line is split at each byte drawn as a mark, and each
 * piece between the marks is converted from Windows-1251.
 */
#include "cli/console.h"

#include "links/codepage.h"
#include "links/shown_mark.h"

namespace limvar {

std::string outputLine(std::string_view line, bool terminal) {
    if (!terminal && line.find('\n') == std::string_view::npos)
        return cp1251ToUtf8(line);
    std::string text;
    text.reserve(line.size() + line.size() / 2);
    std::size_t from = 0;
    // The loop runs one step past the end so that the last piece is flushed. For example, "a\nb"
    // gives "a", then the mark, then "b".
    for (std::size_t i = 0; i <= line.size(); ++i) {
        const bool end = i == line.size();
        const unsigned char c = end ? 0 : static_cast<unsigned char>(line[i]);
        if (!end && !(c == '\n' || (terminal && isShownAsMark(c))))
            continue;
        text += cp1251ToUtf8(line.substr(from, i - from));
        if (!end)
            text += kShownMarkUtf8;
        from = i + 1;
    }
    return text;
}

} // namespace limvar
