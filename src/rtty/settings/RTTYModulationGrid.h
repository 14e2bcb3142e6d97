#pragma once

#include <QtGlobal>
#include <array>

class QComboBox;
class QGridLayout;
class QLineEdit;
class QRadioButton;

namespace config {

// The modulation grid that the RTTY and External Modem tabs share: an AFSK
// and an FSK row, each with its LSB and USB choices and their transceiver
// modes, the mark offsets (none for AFSK USB) and the row's optimal offset.
// Rows 0-2 are filled; a tab may add rows below.
QGridLayout *rttyModulationGrid(const std::array<QRadioButton *, 4> &buttons,
                                const std::array<QComboBox *, 4> &modes,
                                const std::array<QLineEdit *, 4> &markOffsets,
                                const std::array<QLineEdit *, 2> &optimalOffsets);

// The engine and the modem keep to one sideband: of the other side's mode
// buttons, the one that keeps its modulation and takes the sideband of
// `index` (0, 1 LSB; 2, 3 USB); -1 when it is on that sideband already.
int rttySidebandPartner(const std::array<QRadioButton *, 4> &other, qint16 index);

} // namespace config
