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

} // namespace config
