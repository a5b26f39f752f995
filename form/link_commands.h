// The routines that work on the window's controls through Form1: showing,
// loading, adding, deleting and filtering links.
#pragma once

#include <string>

// "Ссылок: N", the count caption of Label2.
std::u16string countCaption(int n);

// Fills ListBox1 from the list file and shows the count in Label2.
void LoadLinkList();

// Shows the selected line's address in Edit1 and its description in Label1.
void ShowSelectedLink();

// Shows the list file's lines that hold the text of Edit1.
void FilterLinks();
