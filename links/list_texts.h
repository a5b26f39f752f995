// The list's own answers that the window's status line and the command line
// both give, in the window's words (UTF-16, as the controls take them).
#pragma once

#include <string_view>

namespace limvar {

// A text the list cannot hold: a character outside Windows-1251, a CR or a
// Ctrl-Z.
inline constexpr std::u16string_view kCannotStoreText = u"Эти символы нельзя сохранить в файле!";

// The filter stopped after 50,001 matches.
inline constexpr std::u16string_view kTooManyFoundText = u"Найдено слишком много!";

// "Сделать BAK" and the dated copy before a command's change: these, then
// the copy's name.
inline constexpr std::u16string_view kSavedToText = u"Сохранено в ";
inline constexpr std::u16string_view kNotSavedToText = u"Не удалось сохранить в ";

} // namespace limvar
