#pragma once

#include "common/SingleForm.h"

#include <QLabel>
#include <QLineEdit>
#include <QWidget>

namespace logging {

// The window of a spot about to be sent.
class OutgoingSpot : public QWidget, public common::SingleForm<OutgoingSpot>
{
public:
    QLabel *Freq = nullptr; // the spot's frequency, kHz ("###,###.0")
    QLineEdit *SpotCall = nullptr; // the callsign to be spotted

private:
    friend class common::SingleForm<OutgoingSpot>;
    static constexpr auto kUnloadRank = common::UnloadRank::OutgoingSpot;
    OutgoingSpot()
    {
        setObjectName(QStringLiteral("OutgoingSpot"));
        Freq = new QLabel(this);
        SpotCall = new QLineEdit(this);
    }
};

} // namespace logging
