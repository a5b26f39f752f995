/*
 * A character above '.' includes letters and digits, while '!', ')' and '.' fall below.
 */
#include "platform/system/error_text.h"

std::u16string errorBoxText(std::u16string_view message) {
    std::u16string text(message);
    if (!text.empty() && text.back() > u'.')
        text += u'.';
    return text;
}
