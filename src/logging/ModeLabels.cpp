#include "logging/ModeLabels.h"

#include "config/LiveSettings.h"
#include "cw/CwPanel.h"
#include "logging/SpotNotes.h"
#include "mainwindow/MorvaneMain.h"
#include "rtty/RttyPanel.h"
#include "phone/PhonePanel.h"
#include "psk/PskPanel.h"

namespace logging {

ModeLabels modeLabels(mainwindow::MorvaneMain &m)
{
    ModeLabels labels;
    labels.mode = m.modes.currentMode();
    switch (labels.mode) {
    case 0:
    case 2:
    case 5:
        labels.receive = m.psk().RXFreq;
        labels.transmit = m.psk().TXFreq;
        break;
    case 1:
        labels.receive = m.rtty().RTTYReceiveFreq;
        labels.transmit = m.rtty().RTTYXmitFreq;
        break;
    case 3:
        labels.receive = m.cw().CWReceiveFreq;
        labels.transmit = m.cw().CWTransmitFreq;
        break;
    case 4:
        labels.receive = m.phone().PhoneReceiveFreq;
        labels.transmit = m.phone().PhoneTransmitFreq;
        break;
    default:
        break;
    }
    labels.word = modeWord(labels.mode, config::qpskSelected(), config::phoneXcvrMode());
    return labels;
}

} // namespace logging
