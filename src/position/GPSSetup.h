#pragma once

#include "common/SingleForm.h"

#include <QLabel>
#include <QWidget>

namespace position {

// The position window. So far only its satellite-count label, which the
// main window's GPSsattimer empties.
class GPSSetup : public QWidget, public common::SingleForm<GPSSetup>
{
public:
    QLabel *GPSsatcount = nullptr;

private:
    friend class common::SingleForm<GPSSetup>;
    static constexpr auto kUnloadRank = common::UnloadRank::GPSSetup;
    GPSSetup()
    {
        setObjectName(QStringLiteral("GPSSetup"));
        GPSsatcount = new QLabel(this);
        GPSsatcount->setObjectName(QStringLiteral("GPSsatcount"));
    }
};

} // namespace position
