#pragma once

#include <QDialog>

#include <array>
#include <functional>

class QListWidget;
class QRadioButton;

namespace platform {
class SettingsStore;
}

namespace decoder {

struct DecoderState;
class DecoderOutput;
class ComPortTransmitters;

// "FSK COM Port Setup" (port, keying line, polarity, PTT line), "Sound Card
// PTT Setup" (port, PTT line) and "Select TinyFSK Port" (port, mark
// polarity). OK keeps the dialog open until the port has opened.
class ComPortDialog final : public QDialog
{
    Q_OBJECT

public:
    enum class Kind { Fsk, Ptt, Tiny };
    ComPortDialog(QWidget *parent, Kind kind, DecoderState &state,
                  platform::SettingsStore &settings, ComPortTransmitters &ports,
                  DecoderOutput &output,
                  const std::function<bool(int)> &present = {});

    QListWidget *portList() const { return m_list; }
    QRadioButton *lineButton(int line) const { return m_lines[std::size_t(line)]; }
    QRadioButton *pttButton(int ptt) const { return m_ptts[std::size_t(ptt)]; }
    QRadioButton *invertButton(bool invert) const { return m_polarity[invert ? 1 : 0]; }
    QRadioButton *markButton(bool low) const { return m_mark[low ? 1 : 0]; }
    void ok();

private:
    void applyButtons();

    Kind m_kind;
    DecoderState &m_state;
    platform::SettingsStore &m_settings;
    ComPortTransmitters &m_ports;
    DecoderOutput &m_output;
    QListWidget *m_list;
    std::array<QRadioButton *, 3> m_lines{};
    std::array<QRadioButton *, 2> m_polarity{};
    std::array<QRadioButton *, 3> m_ptts{};
    std::array<QRadioButton *, 2> m_mark{};
    QString m_openingSelection;
    QChar m_markPolarity;
    int m_line = 0;
    int m_invert = 0;
    int m_ptt = 0;
};

} // namespace decoder
