// Where the list's bytes meet the widgets: Windows-1251 to QString and back.
#pragma once

#include <QString>
#include <optional>
#include <string>
#include <string_view>

QString fromCp1251(std::string_view bytes);

// Nothing when the text holds a character the code page cannot store.
std::optional<std::string> toCp1251(const QString& text);

// The text with each control character (U+0000 to U+001F, U+007F) replaced
// by the replacement character U+FFFD, which the common fonts draw: a line
// break or a tab in a line is seen, and never makes a second line.
QString withVisibleControls(QString text);
