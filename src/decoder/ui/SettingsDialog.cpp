/*
 * Builds the settings dialog, fills it from the decoder state and the settings store, and hands
 * the result to ApplySettings on OK. Channel, speed and mode clicks go into a working set of
 * copies, while the tones and the width stay as text in their fields until OK. Choosing a transmit
 * mode is the exception to waiting: it opens the matching port dialog at once, and a refused FSK
 * or TinyFSK port puts the former mode back.
 */
#include "decoder/ui/SettingsDialog.h"

#include "decoder/DecoderOutput.h"
#include "decoder/DecoderSettings.h"
#include "decoder/DecoderSettingsFile.h"
#include "decoder/Transmitters.h"

#include "platform/SettingsStore.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace decoder {

namespace {

// Pads to at least three digits in a width of four after a leading blank: 2125 gives " 2125" and
// 85 gives "  085". Four-digit tones thus just fit the five characters the edit fields allow.
QString toneText(qint64 value)
{
    return QString::asprintf(" %4.3d", int(value));
}

// Each radio group is exclusive on its own.
template <std::size_t N>
QGroupBox *radioGroup(QWidget *parent, const QString &title, std::array<QRadioButton *, N> &buttons,
                      const std::array<const char *, N> &texts)
{
    // The box is the parent of the layout, the button group and the buttons, so they are destroyed
    // with it; the caller's array only points at them.
    auto *box = new QGroupBox(title, parent);
    auto *layout = new QVBoxLayout(box);
    auto *group = new QButtonGroup(box);
    for (std::size_t i = 0; i < N; ++i) {
        buttons[i] = new QRadioButton(QString::fromLatin1(texts[i]), box);
        group->addButton(buttons[i]);
        layout->addWidget(buttons[i]);
    }
    return box;
}

} // namespace

SettingsDialog::SettingsDialog(QWidget *parent, Parts parts)
    : QDialog(parent), m_parts(std::move(parts))
{
    setWindowTitle(QStringLiteral("Sorrelin Settings"));
    auto *grid = new QGridLayout(this);

    grid->addWidget(new QLabel(QStringLiteral("Receive Settings"), this), 0, 0);
    m_inputs = new QListWidget(this);
    grid->addWidget(m_inputs, 1, 0);
    grid->addWidget(radioGroup<3>(this, QString(), m_rx, {"RX Mono", "RX Left", "RX Right"}), 2, 0);
    grid->addWidget(new QLabel(QStringLiteral("Transmit Setting"), this), 0, 1);
    m_outputs = new QListWidget(this);
    grid->addWidget(m_outputs, 1, 1);
    grid->addWidget(radioGroup<3>(this, QString(), m_tx, {"TX Mono", "TX Left", "TX Right"}), 2, 1);

    auto *tones = new QGroupBox(QStringLiteral("Set Mark and Space Tones"), this);
    auto *toneGrid = new QGridLayout(tones);
    m_mark = new QLineEdit(tones);
    m_space = new QLineEdit(tones);
    m_mark->setMaxLength(5);
    m_space->setMaxLength(5);
    toneGrid->addWidget(new QLabel(QStringLiteral("Mark Frequency"), tones), 0, 0);
    toneGrid->addWidget(m_mark, 0, 1);
    toneGrid->addWidget(new QLabel(QStringLiteral("Space Frequency"), tones), 1, 0);
    toneGrid->addWidget(m_space, 1, 1);
    m_default = new QPushButton(QStringLiteral("Default"), tones);
    auto *swap = new QPushButton(QStringLiteral("<Swap>"), tones);
    toneGrid->addWidget(m_default, 2, 0);
    toneGrid->addWidget(swap, 2, 1);
    grid->addWidget(tones, 3, 0);

    // Screen order and mode numbers differ in the last two places: TinyFSK is shown fourth but is
    // mode 4, and FSK is shown fifth but is mode 3. Reordering the captions means changing the
    // mapping below as well, or clicks will select the wrong mode.
    std::array<QRadioButton *, 5> shown{};
    grid->addWidget(radioGroup<5>(this, QStringLiteral("TX Operating Mode"), shown,
                                  {"AFSK TX", "DOOK TX", "Pseudo FSK TX", "TinyFSK TX", "FSK TX"}),
                    3, 1);
    // Shown in that order; kept by transmit mode.
    m_modes = {shown[0], shown[1], shown[2], shown[4], shown[3]};
    grid->addWidget(radioGroup<3>(this, QStringLiteral("Speed"), m_speeds,
                                  {"45.45 Baud", "50 Baud", "75 Baud"}),
                    4, 0);
    auto *widthBox = new QGroupBox(QStringLiteral("Display width in Hz"), this);
    m_width = new QLineEdit(widthBox);
    (new QVBoxLayout(widthBox))->addWidget(m_width);
    grid->addWidget(widthBox, 4, 1);
    auto *okButton = new QPushButton(QStringLiteral("OK"), this);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    grid->addWidget(okButton, 5, 0);
    grid->addWidget(cancel, 5, 1);

    // Opening: the lists, the copies, the fields.
    DecoderSettings &s = m_parts.state.settings;
    // A missing device list is reported but does not stop the dialog; it opens with that list
    // empty.
    if (m_parts.inputNames.isEmpty())
        m_parts.output.MessageBox(QStringLiteral("No sound inputs - could be unplugged"),
                                  kDefaultCaption, 0, true);
    if (m_parts.outputNames.isEmpty())
        m_parts.output.MessageBox(QStringLiteral("No sound outputs - could be unplugged"),
                                  kDefaultCaption, 0, true);
    m_outputs->addItems(m_parts.outputNames);
    m_inputs->addItems(m_parts.inputNames);
    SettingsCopies &c = m_parts.copies;
    // The copies must be taken before the buttons are set from them.
    c.take(m_parts.state);
    SoundDlgButtons(c.rxChannel, c.txChannel, c.txMode, c.speed);
    const auto select = [](QListWidget *list, const QString &name) {
        // MatchFixedString compares the whole name without regard to case. Of several equal names
        // the first is chosen, and a name no longer in the list selects nothing.
        const auto found = list->findItems(name, Qt::MatchFixedString);
        if (!found.isEmpty())
            list->setCurrentItem(found.front());
    };
    select(m_inputs, s.inputDeviceName());
    select(m_outputs, s.outputDeviceName());
    // The tone fields are read from the settings store, whereas the Default label and the width
    // come from the running state.
    m_mark->setText(toneText(ProfileInt(m_parts.settings, SorrelinSettings::Markfrequency)));
    m_space->setText(toneText(ProfileInt(m_parts.settings, SorrelinSettings::Spacefrequency)));
    m_default->setText(DefaultButtonLabel(s.MarkTone.load(), s.SpaceTone.load()));
    m_width->setText(WidthFieldText(s.SampleRate.load(), s.DisplayWidth.load()));

    for (int i = 0; i < 3; ++i) {
        connect(m_rx[std::size_t(i)], &QRadioButton::clicked, this, [this, i] {
            m_parts.copies.rxChannel = i;
        });
        connect(m_tx[std::size_t(i)], &QRadioButton::clicked, this, [this, i] {
            m_parts.copies.txChannel = i;
        });
        connect(m_speeds[std::size_t(i)], &QRadioButton::clicked, this, [this, i] {
            m_parts.copies.speed = i;
        });
    }
    for (int mode = 0; mode < 5; ++mode)
        connect(m_modes[std::size_t(mode)], &QRadioButton::clicked, this,
                [this, mode] { chooseMode(mode); });
    connect(swap, &QPushButton::clicked, this, &SettingsDialog::swapTones);
    connect(m_default, &QPushButton::clicked, this, &SettingsDialog::loadDefaultTones);
    connect(okButton, &QPushButton::clicked, this, &SettingsDialog::ok);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Takes the transmit mode number, not the position on screen; null outside 0..4.
QRadioButton *SettingsDialog::modeButton(int txMode) const
{
    return txMode >= 0 && txMode < 5 ? m_modes[std::size_t(txMode)] : nullptr;
}

// Shows the given values on the radio buttons without changing the copies, as setChecked does not
// emit clicked. A channel or speed outside 0..2 brings up a message and leaves its group as it
// was. A mode outside 1..4 selects mode 0 without a message, so 7 shows AFSK TX.
void SettingsDialog::SoundDlgButtons(int rxChannel, int txChannel, int txMode, int speed)
{
    const auto error = [this](const char *text) {
        m_parts.output.MessageBox(QString::fromLatin1(text), kDefaultCaption, 0, false);
    };
    if (rxChannel >= 0 && rxChannel < 3)
        m_rx[std::size_t(rxChannel)]->setChecked(true);
    else
        error(" Error in SoundDlgButtons()");
    if (txChannel >= 0 && txChannel < 3)
        m_tx[std::size_t(txChannel)]->setChecked(true);
    else
        error(" Error in SoundDlgButtons()");
    if (speed >= 0 && speed < 3)
        m_speeds[std::size_t(speed)]->setChecked(true);
    else
        error(" Baud Error in SoundDlgButtons()");
    m_modes[std::size_t(txMode >= 1 && txMode <= 4 ? txMode : 0)]->setChecked(true);
}

void SettingsDialog::chooseMode(int txMode)
{
    SettingsCopies &c = m_parts.copies;
    // Remembered for the way back: going from mode 0 to 4 and cancelling the TinyFSK dialog sets
    // the copy to 0 again.
    const int previous = c.txMode;
    c.txMode = txMode;
    SoundDlgButtons(c.rxChannel, c.txChannel, c.txMode, c.speed);
    Transmitters &tx = m_parts.transmitters;
    // Sound card modes keep the new choice whatever happens in the PTT dialog, whose result is not
    // used.
    if (TxModes::bySoundCard(txMode)) {
        tx.PttPortDialog();
        return;
    }
    const bool accepted = txMode == TxModes::TinyFsk ? tx.TinyFskPortDialog() : tx.FskPortDialog();
    if (!accepted)
        c.txMode = previous;
    // The click has already moved the radio mark, so after a refusal the buttons must be set again
    // from the restored copy.
    SoundDlgButtons(c.rxChannel, c.txChannel, c.txMode, c.speed);
}

void SettingsDialog::swapTones()
{
    // Saved first because the next line overwrites the mark field. Only the text changes places
    // here; the state is untouched until OK.
    const QString mark = m_mark->text().left(5);
    m_mark->setText(m_space->text().left(5));
    m_space->setText(mark);
}

// The button's own label is the only memory of which pair comes next: its first letter picks the
// pair to load, then the label flips. From "High" a click loads 2125/2295 and shows "Low"; the
// next loads 1275/1445 and shows "High". Both pairs lie 170 Hz apart. A label starting with
// another letter does nothing, so changing these captions breaks the toggle.
void SettingsDialog::loadDefaultTones()
{
    if (m_default->text().startsWith(QLatin1Char('H'))) {
        m_mark->setText(QStringLiteral("2125"));
        m_space->setText(QStringLiteral("2295"));
        m_default->setText(QStringLiteral("Low"));
    } else if (m_default->text().startsWith(QLatin1Char('L'))) {
        m_mark->setText(QStringLiteral("1275"));
        m_space->setText(QStringLiteral("1445"));
        m_default->setText(QStringLiteral("High"));
    }
}

// A list without a current item leaves its name in the entries at the default. The tone and width
// fields are passed on as typed, with no parsing here. Unlike the port dialogs, this one closes
// whatever ApplySettings makes of them.
void SettingsDialog::ok()
{
    SettingsEntries entries;
    if (m_inputs->currentItem())
        entries.inputName = m_inputs->currentItem()->text();
    if (m_outputs->currentItem())
        entries.outputName = m_outputs->currentItem()->text();
    entries.markText = m_mark->text();
    entries.spaceText = m_space->text();
    entries.widthText = m_width->text();
    ApplySettings(m_parts.state, m_parts.settings, m_parts.output, m_parts.transmitters,
                  m_parts.copies, entries, m_parts.inputNames, m_parts.outputNames,
                  m_parts.writePortNames);
    accept();
}

} // namespace decoder
