/*
 * Declares the modal dialog in which the user edits the decoder's settings. Its creator lends it
 * the shared state and services through Parts; controls can be filled through the accessors, and a
 * call to ok() then applies them without a mouse click.
 */
#pragma once

#include "decoder/SettingsChoices.h"

#include <QDialog>

#include <array>
#include <functional>

class QButtonGroup;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace platform {
class SettingsStore;
}

namespace decoder {

struct DecoderState;
class DecoderOutput;
class Transmitters;

// "Sorrelin Settings": devices and channels, tones, transmit mode, speed and
// display width, applied by OK.
class SettingsDialog final : public QDialog
{
    Q_OBJECT

public:
    // The reference members are borrowed, so what they name must outlive the dialog; the name
    // lists and the callback are held by value.
    struct Parts
    {
        DecoderState &state;
        platform::SettingsStore &settings;
        Transmitters &transmitters;
        DecoderOutput &output;
        SettingsCopies &copies;
        QStringList inputNames;
        QStringList outputNames;
        // Lets the dialog have the port names written without knowing the host link; the main
        // window binds it to WritePortNames.
        std::function<void()> writePortNames;
    };
    SettingsDialog(QWidget *parent, Parts parts);

    // The dialog's controls, by the ids of the form.
    QListWidget *inputList() const { return m_inputs; }
    QListWidget *outputList() const { return m_outputs; }
    QLineEdit *markEdit() const { return m_mark; }
    QLineEdit *spaceEdit() const { return m_space; }
    QLineEdit *widthEdit() const { return m_width; }
    QPushButton *defaultButton() const { return m_default; }
    QRadioButton *modeButton(int txMode) const;
    void SoundDlgButtons(int rxChannel, int txChannel, int txMode, int speed);
    void ok();

private:
    void chooseMode(int txMode);
    void swapTones();
    void loadDefaultTones();

    Parts m_parts;
    QListWidget *m_inputs;
    QListWidget *m_outputs;
    QLineEdit *m_mark;
    QLineEdit *m_space;
    QLineEdit *m_width;
    QPushButton *m_default;
    // The empty braces start these button pointers as null.
    std::array<QRadioButton *, 3> m_rx{};
    std::array<QRadioButton *, 3> m_tx{};
    std::array<QRadioButton *, 5> m_modes{}; // by transmit mode
    std::array<QRadioButton *, 3> m_speeds{};
};

} // namespace decoder
