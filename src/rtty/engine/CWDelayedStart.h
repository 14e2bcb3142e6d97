#pragma once

#include "common/SingleForm.h"
#include "common/Version.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

namespace rtty {

// The notice shown while CW waits for the RTTY engine to let go of
// the PTT port.
class CWDelayedStart : public QWidget, public common::SingleForm<CWDelayedStart>
{
public:
    QLabel *Message = nullptr;

private:
    friend class common::SingleForm<CWDelayedStart>;
    static constexpr auto kUnloadRank = common::UnloadRank::CWDelayedStart;
    CWDelayedStart()
    {
        setObjectName(QStringLiteral("CWDelayedStart"));
        setWindowTitle(QString::fromLatin1(common::kProductName));
        Message = new QLabel(QStringLiteral("CW operation will commence as soon as the "
                                            "Soundcard RTTY engine completes its shutdown"),
                             this);
        Message->setWordWrap(true);
        (new QVBoxLayout(this))->addWidget(Message);
    }
};

} // namespace rtty
