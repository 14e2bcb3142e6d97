#pragma once

#include "common/SingleForm.h"
#include "platform/CallJournal.h"

#include <QWidget>

namespace qsoinfo {

// The copy-to-panel window; loaded by the start-up, unloaded at shutdown. A
// small tool window at its designed size (6000 x 2565 twips), so that it
// stands beside the pane it copies from rather than over the whole window.
class Dispatcher : public QWidget, public common::SingleForm<Dispatcher>
{
public:
    // The subdivision buttons follow the panel's labels: an empty text hides
    // the button, any other becomes its caption. Recorded until the copy
    // window's buttons exist.
    void SetPrimaryLabel(const QString &caption)
    {
        platform::CallJournal::Record(QStringLiteral("Dispatcher.SetPrimaryLabel"),
                                      {platform::CallJournal::Quote(caption)});
    }
    void SetSecondaryLabel(const QString &caption)
    {
        platform::CallJournal::Record(QStringLiteral("Dispatcher.SetSecondaryLabel"),
                                      {platform::CallJournal::Quote(caption)});
    }

private:
    friend class common::SingleForm<Dispatcher>;
    static constexpr auto kUnloadRank = common::UnloadRank::Dispatcher;
    Dispatcher()
        : QWidget(nullptr, Qt::Tool)
    {
        setObjectName(QStringLiteral("Dispatcher"));
        setWindowTitle(QStringLiteral("Morvane Copy Selected Text to \"QSO Info\" panel"));
        setFixedSize(400, 171);
    }
};

} // namespace qsoinfo
