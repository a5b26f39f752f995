// A face's window whose beeps are counted instead of sounded: the sound is
// the system's (QApplication::beep, MessageBeep), which no test can hear;
// what the tests see is that the window was asked to beep, and how often.
#pragma once

template <class Window> class CountedBeeps : public Window {
public:
    using Window::Window;
    void Beep() override { ++beeps; }

    int beeps = 0;
};
