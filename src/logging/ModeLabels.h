#pragma once

#include <QString>

class QLabel;

namespace mainwindow {
class MorvaneMain;
}

namespace logging {

// The set mode button's receive and transmit frequency labels (kHz) and its
// mode word, as logging and spotting read them; nulls and "" for no mode.
struct ModeLabels
{
    qint16 mode = -1;
    QLabel *receive = nullptr;
    QLabel *transmit = nullptr;
    QString word;
};

ModeLabels modeLabels(mainwindow::MorvaneMain &m);

} // namespace logging
