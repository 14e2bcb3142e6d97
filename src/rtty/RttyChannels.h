#pragma once

#include "platform/Numbers.h"

#include <QString>
#include <QtGlobal>

#include <array>
#include <optional>

namespace rtty {

// The receive area's share of each RTTY pane (0 engine, 1 modem, 2 decoder):
// 1.0 the whole area, 0 hidden.
using PaneShares = std::array<float, 3>;

// What the enabled sources make of the panes and the RTTY panel.
struct ChannelPlan
{
    const char *debugText;            // after "RTTYXcvr.UpdateChannelSelection: "
    PaneShares shares;
    bool selectorVisible;             // the transmit-pane selector and its label
    bool equalizeEnabled;             // "Equalize all receive panes"
    std::optional<qint16> forcedChannel; // else the active channel stays
    bool makeActiveCurrent;           // the active channel's pane is made current
    bool framesVisible;
};

// The sources' states and the shares kept from the last call. A pane in
// use with less than 0.1 makes the used panes equal again; a pane falling
// out of use gives its share to the others in proportion.
ChannelPlan planChannels(bool engine, bool modem, bool decoder, const PaneShares &shares);

// kHz rounded to 10 Hz, a tens-of-hertz 5 to the even digit; negative
// frequencies are left as they are.
double roundTo10Hz(double kHz);

// A transceiver frequency as the transceiver-control application takes it:
// up to 15 significant digits, the locale's decimal separator, no grouping.
QString xcvrFrequencyText(double kHz, const platform::NumberSymbols &symbols);

// A mark-offset box's number in Hz; 0 when the text is not one.
float markOffsetHz(const QString &text, const platform::NumberSymbols &symbols);

// The optimal-offset index of an RTTY transceiver-mode index: 0 AFSK (modes
// 0 and 2), 1 FSK (1 and 3); nullopt for any other value.
std::optional<int> optimalOffsetIndex(qint16 xcvrMode);

} // namespace rtty
