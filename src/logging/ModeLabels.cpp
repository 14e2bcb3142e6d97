/*
 * Gathers what logging and spotting read about the current mode: modeLabels asks the shell for the
 * mode number, lets read copy two texts from that mode's panel, then adds the mode word.
 */
#include "logging/ModeLabels.h"

#include "config/LiveSettings.h"
#include "cw/CwPanel.h"
#include "logging/SpotNotes.h"
#include "logging/LoggingShellLinks.h"
#include "rtty/RttyPanel.h"
#include "phone/PhonePanel.h"
#include "psk/PskPanel.h"

namespace logging {

namespace {

template <typename Panel>
void read(ModeLabels &labels, const Panel *panel)
{
    labels.receive = panel->receiveFrequencyText();
    labels.transmit = panel->transmitFrequencyText();
}

} // namespace

ModeLabels modeLabels()
{
    const LoggingShellLinks &m = shellLinks();
    ModeLabels labels;
    labels.mode = m.currentMode();
    switch (labels.mode) {
    // Modes 0, 2 and 5 share one panel.
    case 0:
    case 2:
    case 5:
        read(labels, m.psk());
        break;
    case 1:
        read(labels, m.rtty());
        break;
    case 3:
        read(labels, m.cw());
        break;
    case 4:
        read(labels, m.phone());
        break;
    default:
        // Any other number leaves both frequencies without a value, rather than with an empty
        // text.
        break;
    }
    labels.word = modeWord(labels.mode, config::qpskSelected(), config::phoneXcvrMode());
    return labels;
}

} // namespace logging
