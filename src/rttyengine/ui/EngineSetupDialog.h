#pragma once

#include "rttyengine/EngineSetup.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QSpinBox;

namespace rttyengine {

// The engine's setup: tones, speed, stop bits, filters, AFC, squelch,
// unshift-on-space, sound devices and channel, PTT port, the line EXTFSK
// keys on it, and transmit level.
class EngineSetupDialog final : public QDialog
{
    Q_OBJECT
public:
    explicit EngineSetupDialog(const EngineSetup &setup, QWidget *parent = nullptr);

    EngineSetup value() const;

    QSpinBox *mark = nullptr;
    QSpinBox *shift = nullptr;
    QComboBox *speed = nullptr;
    QComboBox *stopBits = nullptr;
    QCheckBox *afc = nullptr;
    QCheckBox *bpf = nullptr;
    QCheckBox *notch = nullptr;
    QCheckBox *dpf = nullptr;
    QCheckBox *squelch = nullptr;
    QSpinBox *squelchLevel = nullptr;
    QCheckBox *usos = nullptr;
    QSpinBox *inputDevice = nullptr;
    QSpinBox *outputDevice = nullptr;
    QComboBox *channel = nullptr;
    QComboBox *pttPort = nullptr;
    QComboBox *fskLine = nullptr;
    QSpinBox *txLevel = nullptr;
};

} // namespace rttyengine
