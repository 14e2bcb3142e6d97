#pragma once

#include "platform/Numbers.h"

#include <QString>
#include <QStringList>

namespace logging {

// The mode word of a spot and of a logged QSO for a mode button index
// (0 PSK31, 1 RTTY, 2 PSK63, 3 CW, 4 Phone, 5 PSK125): PSK with "Q" when
// QPSK is chosen, the Phone transceiver mode in Phone, "" for no mode.
QString modeWord(qint16 mode, bool qpsk, const QString &phoneMode);

// The spot frequency: kHz as plain number text, no grouping, as many
// decimals as needed, the locale's decimal symbol.
QString spotFrequencyText(double kHz, const platform::NumberSymbols &symbols);

// Above 50 MHz: the DX grid and the own one, in format 0 "DX>own" or
// 1 "own<propagation>DX"; ">own" without a valid DX grid; the DX grid alone
// without an own one (empty when the own grid is). "" at or below 50 MHz.
QString gridNote(double receiveKHz, const QString &ownGrid, const QString &dxGrid,
                 const QString &propagation, qint16 format);
// "up 1.5", "dn .05", "QSX 14092.5", or "" below the mode's threshold.
QString splitNote(qint16 mode, double receiveKHz, double transmitKHz);
// IOTA, SOTA, POTA and WWFF references, one blank apart; the kind word first
// when there is only one; upper case.
QString referenceNote(const QString &iota, const QString &sota, const QString &pota,
                      const QString &wwff);
// The non-empty parts, ", " between them.
QString joinNotes(const QStringList &parts);

} // namespace logging
