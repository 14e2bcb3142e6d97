/*
 * Runs one dialog in three variants that pick a serial port and its line options. The constructor
 * copies the saved options into members, lists the ports and builds only the radio groups its kind
 * needs. A click on a radio button changes a member, then applyButtons corrects the members and
 * shows them again, so the members and not the buttons hold the choice. OK passes the members and
 * the selected port to the accept function for that kind, which decides whether the dialog closes.
 */
#include "decoder/ui/ComPortDialog.h"

#include "decoder/ComPortDialogs.h"
#include "decoder/ComPorts.h"
#include "decoder/DecoderSettings.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace decoder {

ComPortDialog::ComPortDialog(QWidget *parent, Kind kind, DecoderState &state,
                             platform::SettingsStore &settings, ComPortTransmitters &ports,
                             DecoderOutput &output, const std::function<bool(int)> &present)
    : QDialog(parent), m_kind(kind), m_state(state), m_settings(settings), m_ports(ports),
      m_output(output)
{
    const bool fsk = kind == Kind::Fsk;
    const bool tiny = kind == Kind::Tiny;
    setWindowTitle(fsk    ? QStringLiteral("FSK COM Port Setup")
                   : tiny ? QStringLiteral("Select TinyFSK Port")
                          : QStringLiteral("Sound Card PTT Setup"));
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    DecoderSettings &s = state.settings;
    m_line = s.FskLine.load();
    m_invert = s.FskInvert.load();
    m_ptt = s.PttLine.load();
    // Any stored value other than L counts as H, so the member holds one of the two letters.
    m_markPolarity = s.markPolarity() == QLatin1Char('L') ? QLatin1Char('L') : QLatin1Char('H');
    // Comes before ListComPorts, so that with a PTT line in use the ports are already closed when
    // the list is made.
    if ((fsk || tiny) && m_ptt != 0)
        ports.closePorts();

    auto *grid = new QGridLayout(this);
    m_list = new QListWidget(this);
    const ComPortList listed = ListComPorts(kind == Kind::Ptt ? 0 : 1,
                                            kind == Kind::Ptt ? s.pttPortName() : s.fskPortName(),
                                            present ? present : ComPortPresent);
    m_list->addItems(listed.names);
    if (listed.selected >= 0) {
        m_list->setCurrentRow(listed.selected);
        // Kept apart from the live selection because the TinyFSK accept step takes both the port
        // selected at opening and the one selected at OK. It stays empty when no listed port was
        // selected.
        m_openingSelection = listed.names.at(listed.selected);
    } else {
        m_list->setCurrentRow(-1);
    }
    grid->addWidget(m_list, 0, 0, 3, 1);

    // Stores the buttons by caption index, so a group must not have more captions than its array
    // has places. The handler copies chosen because it outlives this constructor. It listens to
    // clicked, which setChecked does not emit, so applyButtons can set buttons without calling
    // itself again.
    const auto group = [this, grid](const QString &title, const QStringList &captions, int row,
                                    auto *buttons, const std::function<void(int)> &chosen) {
        auto *box = new QGroupBox(title, this);
        auto *column = new QVBoxLayout(box);
        for (int i = 0; i < captions.size(); ++i) {
            auto *button = new QRadioButton(captions[i], box);
            (*buttons)[std::size_t(i)] = button;
            column->addWidget(button);
            connect(button, &QRadioButton::clicked, this, [this, chosen, i] {
                chosen(i);
                applyButtons();
            });
        }
        grid->addWidget(box, row, 1);
    };
    if (fsk) {
        group(QStringLiteral("Keying line"), {"DTR", "RTS", "TxD"}, 0, &m_lines, [this](int i) {
            m_line = i;
            m_ptt = AdjustPttForKeyingLine(m_line, m_ptt);
        });
        group(QStringLiteral("Polarity"), {"Normal", "Invert"}, 1, &m_polarity,
              [this](int i) { m_invert = i; });
    }
    if (tiny) {
        group(QStringLiteral("Mark polarity"), {"High", "Low"}, 0, &m_mark, [this](int i) {
            m_markPolarity = i == 0 ? QLatin1Char('H') : QLatin1Char('L');
        });
    } else {
        group(QStringLiteral("PTT"),
              fsk ? QStringList{"NO", "DTR", "RTS"} : QStringList{"No", "DTR", "RTS"}, 2, &m_ptts,
              [this](int i) { m_ptt = i; });
    }

    auto *okButton = new QPushButton(QStringLiteral("OK"), this);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    grid->addWidget(okButton, 3, 0);
    grid->addWidget(cancel, 3, 1);
    connect(okButton, &QPushButton::clicked, this, &ComPortDialog::ok);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Has to follow the groups, since it dereferences the button pointers they fill in.
    applyButtons();
}

void ComPortDialog::applyButtons()
{
    if (m_kind == Kind::Tiny) {
        m_mark[m_markPolarity == QLatin1Char('L') ? 1 : 0]->setChecked(true);
        return;
    }
    if (m_kind == Kind::Fsk) {
        m_line = m_line >= 0 && m_line <= 2 ? m_line : 0;
        m_ptt = AdjustPttForKeyingLine(m_line, m_ptt);
        m_lines[std::size_t(m_line)]->setChecked(true);
        m_polarity[m_invert ? 1 : 0]->setChecked(true);
        m_ptts[1]->setEnabled(m_line != 0);
        m_ptts[2]->setEnabled(m_line != 1);
    }
    // The value indexes the array below, so anything outside 0..2 falls back to 0, no PTT.
    m_ptt = m_ptt >= 0 && m_ptt <= 2 ? m_ptt : 0;
    m_ptts[std::size_t(m_ptt)]->setChecked(true);
}

void ComPortDialog::ok()
{
    QListWidgetItem *item = m_list->currentItem();
    // A list item can be current without being selected, so both are checked; otherwise the accept
    // functions get an empty port name.
    const QString selected = item && item->isSelected() ? item->text() : QString();
    bool accepted = false;
    switch (m_kind) {
    case Kind::Fsk:
        accepted = AcceptFskPortDialog(m_state, m_settings, m_ports, m_output,
                                       {selected, m_line, m_invert, m_ptt});
        break;
    case Kind::Ptt:
        accepted = AcceptPttPortDialog(m_state, m_settings, m_ports, m_output, selected, m_ptt);
        break;
    case Kind::Tiny:
        accepted = AcceptTinyFskPortDialog(m_state, m_settings, m_ports, m_output, selected,
                                           m_openingSelection, m_markPolarity);
        break;
    }
    if (accepted)
        accept();
}

} // namespace decoder
