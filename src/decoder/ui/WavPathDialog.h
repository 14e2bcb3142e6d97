#pragma once

#include "decoder/ContactRecorder.h"

#include <QDialog>

#include <array>

class QLineEdit;

namespace platform {
class SettingsStore;
}

namespace decoder {

class DecoderOutput;

// "Select .WAV path and time": the folder of the contact recordings and the
// seconds kept before and after a contact, RUN and SnP.
class WavPathDialog final : public QDialog
{
    Q_OBJECT

public:
    WavPathDialog(QWidget *parent, platform::SettingsStore &settings, DecoderOutput &output);

    QLineEdit *folderEdit() const { return m_folder; }
    QLineEdit *timeEdit(int field) const { return m_times[std::size_t(field)]; }
    // The check as OK makes it; the dialog closes when it passes.
    void ok();
    void browse();
    const WavPathCheck &accepted() const { return m_accepted; }

private:
    platform::SettingsStore &m_settings;
    DecoderOutput &m_output;
    QLineEdit *m_folder;
    std::array<QLineEdit *, 4> m_times{};
    ContactTimes m_last;
    WavPathCheck m_accepted;
};

} // namespace decoder
