// The system's default sound, used for refusals and notices. The program
// points the hook at its toolkit's beep; tests point it at a counter.
#pragma once

namespace limvar {

using BeepHook = void (*)();

void beep();

// Replaces what beep() does; nullptr restores the platform's own beep.
void setBeepHook(BeepHook hook);

} // namespace limvar
