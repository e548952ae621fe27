// Fails the running test at once with the title and text of a message box no
// one was waiting for, and answers it as its first button, so that a test that
// meets an unexpected refusal reports the program's (or the device's) answer
// instead of leaving a modal box up until ctest's time-out. A MessageRecorder
// made later takes over while it lives.
#pragma once

#include "app/messagebox.h"

class UnexpectedBoxes
{
public:
    UnexpectedBoxes();
    ~UnexpectedBoxes();
    UnexpectedBoxes(const UnexpectedBoxes &) = delete;
    UnexpectedBoxes &operator=(const UnexpectedBoxes &) = delete;

private:
    Utility::MessageAnswerer m_previous;
};
