// How much of a long text the controls draw. The bytes of a line stay whole
// in the list and in what the commands use; only what is laid out and
// painted is bounded, so that a line of any length repaints at once.
#pragma once

#include <QtGlobal>

// The status line is clipped at its width long before (a list row: form/shown_row.h).
constexpr qsizetype kClippedChars = 1024;
// The address box can be scrolled through: it shows this much, the most the
// older program's edit box held, and a "…" after it.
constexpr qsizetype kBoxChars = 32767;
