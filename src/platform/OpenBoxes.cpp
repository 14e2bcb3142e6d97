#include "platform/OpenBoxes.h"

#include "platform/PromptFile.h"
#include "platform/PromptService.h"

#include <algorithm>
#include <vector>

namespace platform {

namespace {

struct Boxes
{
    std::vector<const std::function<void()> *> open; // innermost last
    bool ended = false;
    std::function<void()> onLastReturned;
};

Boxes &boxes()
{
    static Boxes b;
    return b;
}

} // namespace

OpenBox::OpenBox(std::function<void()> end)
    : m_end(std::move(end))
{
    boxes().open.push_back(&m_end);
}

OpenBox::~OpenBox()
{
    Boxes &b = boxes();
    std::erase(b.open, &m_end);
    if (b.open.empty() && b.onLastReturned)
        b.onLastReturned();
}

int openBoxCount()
{
    return int(boxes().open.size());
}

void endBoxesForClose()
{
    Boxes &b = boxes();
    b.ended = true;
    // Innermost first; each returns once control is back in its loop.
    const std::vector<const std::function<void()> *> open = b.open;
    for (auto it = open.rbegin(); it != open.rend(); ++it) {
        if (*(*it))
            (*(*it))();
    }
}

bool boxesEndedForClose()
{
    return boxes().ended;
}

void setOnLastBoxReturned(std::function<void()> onReturned)
{
    boxes().onLastReturned = std::move(onReturned);
}

int closeAnswer(int buttons)
{
    switch (buttons & 0x0F) {
    case Msg::OkCancel:
    case Msg::YesNoCancel:
    case Msg::RetryCancel:
        return Msg::Cancel;
    default:
        return PromptFileService::defaultAnswer(buttons);
    }
}

void resetBoxesForClose()
{
    boxes().ended = false;
}

} // namespace platform
