#pragma once

#include "common/SingleForm.h"
#include "common/Version.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

namespace rtty {

// The notice shown while PSK waits for the RTTY engine to let go of
// the sound card and the PTT port.
class PSKDelayedStart : public QWidget, public common::SingleForm<PSKDelayedStart>
{
public:
    QLabel *Message = nullptr;

private:
    friend class common::SingleForm<PSKDelayedStart>;
    static constexpr auto kUnloadRank = common::UnloadRank::PSKDelayedStart;
    PSKDelayedStart()
    {
        setObjectName(QStringLiteral("PSKDelayedStart"));
        setWindowTitle(QString::fromLatin1(common::kProductName));
        Message = new QLabel(QStringLiteral("PSK operation will commence as soon as the "
                                            "Soundcard RTTY engine completes its shutdown"),
                             this);
        Message->setWordWrap(true);
        (new QVBoxLayout(this))->addWidget(Message);
    }
};

} // namespace rtty
