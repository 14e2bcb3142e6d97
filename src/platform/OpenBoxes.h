#pragma once

#include <functional>

namespace platform {

// The modal boxes open now. A close request ends them before the shutdown
// runs: a shutdown inside a box's own event loop would destroy the windows
// that the box and its caller belong to.

// Held while a box waits for its answer; `end` makes the box return.
class OpenBox
{
public:
    explicit OpenBox(std::function<void()> end);
    ~OpenBox();
    OpenBox(const OpenBox &) = delete;
    OpenBox &operator=(const OpenBox &) = delete;

private:
    std::function<void()> m_end;
};

int openBoxCount();

// Ends every open box as its Cancel button would (its default button where
// it has none); from then on every box answers so at once, unshown, so that
// the rest of the start-up and the shutdown never wait for a user.
void endBoxesForClose();
bool boxesEndedForClose();

// Called whenever the last open box has returned (tests pass an empty one).
void setOnLastBoxReturned(std::function<void()> onReturned);

// The answer of a message box of this button set that a close request ended.
int closeAnswer(int buttons);

// Back to the start's state: no close asked (tests).
void resetBoxesForClose();

} // namespace platform
