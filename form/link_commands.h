// The routines that work on the window's controls through Form1: showing,
// loading, adding, deleting and filtering links.
#pragma once

#include "links/link_rows.h"

#include <functional>
#include <optional>
#include <string>

// "Ссылок: N", the count caption of Label2.
std::u16string countCaption(int n);

// Fills ListBox1 from the list file and shows the count in Label2.
void LoadLinkList();

// ListBox1 takes the rows read returns, in one update; when read throws
// (the list file cannot be made, opened or read), ListBox1 is left empty,
// and the exception goes on.
void FillLinkList(const std::function<limvar::LinkRows()>& read);

// Shows the selected line's address in Edit1 and its description in Label1.
void ShowSelectedLink();

// Shows the list file's lines that hold the text of Edit1.
void FilterLinks();

// Shows the list file's lines that hold text (Windows-1251; nothing: a text
// the code page cannot hold, which no line holds).
void ShowMatches(const std::optional<std::string>& text);

// Selects the line at index, or nothing when index is outside the lines:
// the selection a command promises, whatever the toolkit would choose.
void SelectLine(int index);
