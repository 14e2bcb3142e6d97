// CW text from partners ("displaycw"): queued at once, shown in receive
// pane 0 later, from the main window's one-shot timer or the pane's unlock.
#include "common/Common.h"
#include "common/ErrorTrap.h"
#include "cw/CWXcvr.h"
#include "cw/CWXcvrHelpers.h"
#include "cw/CwShellLinks.h"
#include "cw/DisplayQueue.h"
#include "display/PSKDisplay.h"
#include "display/ReceivePanes.h"

#include <QCoreApplication>

namespace cw::CWXcvr {

namespace {

DisplayQueue &displayQueue()
{
    static DisplayQueue queue;
    return queue;
}

} // namespace

namespace detail {

void InitializeDisplayQueue()
{
    displayQueue().initialize();
}

} // namespace detail

qint32 DisplayQueueCount()
{
    return displayQueue().count();
}

void Enqueue(quint8 code)
{
    common::trapErrors(detail::procedureName("Enqueue"), [code] {
        switch (displayQueue().push(code)) {
        case DisplayQueue::Push::NotInitialized:
        case DisplayQueue::Push::Dropped:
            return;
        case DisplayQueue::Push::FirstDropOfBurst:
            common::Common::WriteLogLine(QStringLiteral(
                "CWXcvr.Enqueue: the CW display queue holds 64000 characters; "
                "further characters are dropped until it drains"));
            return;
        case DisplayQueue::Push::Queued:
            break;
        }
        if (shellLinks().panel() && !display::PSKDisplay::PaneSuspended(0))
            shellLinks().startDisplayQueueTimer();
    });
}

void Dequeue()
{
    common::trapErrors(detail::procedureName("Dequeue"), [] {
        DisplayQueue &queue = displayQueue();
        while (queue.count() > 0) {
            display::ReceivePanes *panes = display::ReceivePanes::current();
            if (!panes || panes->held(0, display::PaneOwner::Cw))
                return;
            const std::optional<quint8> code = queue.front();
            if (!code)
                return;
            panes->write(0, *code, {display::PaneWriter::CwPartner, 0, false});
            // Moved only once shown: a failure leaves the character first.
            queue.pop();
            // The pane is redrawn, and new text and locks are taken, between characters.
            QCoreApplication::processEvents();
        }
    });
}

} // namespace cw::CWXcvr
