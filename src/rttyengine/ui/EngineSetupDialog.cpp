/*
 * Builds the engine's setup form from an EngineSetup and reads the controls back into a new one.
 * The constructor fills every control, and value() collects them; nothing is applied or saved
 * here, as the engine's window passes value() to RttyEngine::applySetup when the dialog is
 * accepted. Combo boxes carry the stored number or name as item data, so the captions can change
 * without touching the settings. Values outside a control's range or list are pulled into it when
 * the form is filled, and so come back changed.
 */
#include "rttyengine/ui/EngineSetupDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QSpinBox>
#include <QVBoxLayout>

namespace rttyengine {

namespace {

// The box has no parent yet; the form layout it is added to gives it one.
QSpinBox *spin(int low, int high, int value, const QString &suffix = {})
{
    auto *box = new QSpinBox;
    // The range must come before the value: a new spin box ends at 99, so a mark of 2125 set first
    // would be cut to 99.
    box->setRange(low, high);
    box->setValue(value);
    box->setSuffix(suffix);
    return box;
}

QCheckBox *check(const QString &caption, bool on)
{
    auto *box = new QCheckBox(caption);
    box->setChecked(on);
    return box;
}

// Picks the entry whose data is value, else the first.
void pick(QComboBox *combo, const QVariant &value)
{
    // findData gives -1 for a value that is not listed, and qMax turns that into entry 0: a
    // speedCenti of 11000 shows as 45.45 and is returned as 4545.
    combo->setCurrentIndex(qMax(0, combo->findData(value)));
}

} // namespace

EngineSetupDialog::EngineSetupDialog(const EngineSetup &s, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("EngineSetupDialog"));
    setWindowTitle(QStringLiteral("MMTTY Engine Setup"));

    mark = spin(100, 3500, s.mark, QStringLiteral(" Hz"));
    shift = spin(10, 1000, s.shift, QStringLiteral(" Hz"));
    // The item data is in hundredths of a baud, as in speedCenti.
    speed = new QComboBox;
    speed->addItem(QStringLiteral("45.45"), 4545);
    speed->addItem(QStringLiteral("50"), 5000);
    speed->addItem(QStringLiteral("75"), 7500);
    pick(speed, s.speedCenti);
    // The item data is in tenths of a bit: 15 stands for 1.5, and applySetup divides by 10.0
    // before it reaches the transmitter.
    stopBits = new QComboBox;
    stopBits->addItem(QStringLiteral("1"), 10);
    stopBits->addItem(QStringLiteral("1.5"), 15);
    stopBits->addItem(QStringLiteral("2"), 20);
    pick(stopBits, s.stopBits);
    auto *signal = new QGroupBox(QStringLiteral("Signal"));
    auto *signalForm = new QFormLayout(signal);
    signalForm->addRow(QStringLiteral("Mark"), mark);
    signalForm->addRow(QStringLiteral("Shift"), shift);
    signalForm->addRow(QStringLiteral("Baud"), speed);
    signalForm->addRow(QStringLiteral("Stop bits"), stopBits);

    afc = check(QStringLiteral("AFC"), s.afc);
    bpf = check(QStringLiteral("BPF"), s.bpf);
    notch = check(QStringLiteral("Notch"), s.notch);
    dpf = check(QStringLiteral("DPF"), s.dpf);
    squelch = check(QStringLiteral("Squelch"), s.squelch);
    squelchLevel = spin(0, 1000, s.squelchLevel);
    usos = check(QStringLiteral("Unshift on space"), s.usos);
    auto *receive = new QGroupBox(QStringLiteral("Receive"));
    auto *receiveForm = new QFormLayout(receive);
    auto *filters = new QHBoxLayout;
    for (QCheckBox *box : {afc, bpf, notch, dpf})
        filters->addWidget(box);
    receiveForm->addRow(filters);
    // The check box takes the place of the row's label, so the switch and its level share one
    // line.
    receiveForm->addRow(squelch, squelchLevel);
    receiveForm->addRow(usos);

    inputDevice = spin(-1, 15, s.soundDevice);
    // The special text replaces the number at the minimum, so -1 is shown as "default" while
    // value() still returns -1.
    inputDevice->setSpecialValueText(QStringLiteral("default"));
    outputDevice = spin(-1, 15, s.soundOutDevice);
    outputDevice->setSpecialValueText(QStringLiteral("default"));
    // The data are the numbers that applySetup passes on with RXM_SOUND_SOURCE.
    channel = new QComboBox;
    channel->addItem(QStringLiteral("Mono"), 0);
    channel->addItem(QStringLiteral("Left"), 1);
    channel->addItem(QStringLiteral("Right"), 2);
    pick(channel, s.soundStereo);
    pttPort = new QComboBox;
    // NONE comes first so that it is also pick's fallback: a stored COM70, beyond the 64 listed,
    // shows as NONE.
    pttPort->addItem(QStringLiteral("NONE"), QStringLiteral("NONE"));
    for (int n = 1; n <= 64; ++n)
        pttPort->addItem(QStringLiteral("COM%1").arg(n), QStringLiteral("COM%1").arg(n));
    pick(pttPort, cleanPortName(s.pttPort));
    fskLine = new QComboBox;
    // The enumerator is stored as an int so that findData can match it and value() can cast it
    // back.
    for (const fsk::KeyingLine line : {fsk::KeyingLine::TxD, fsk::KeyingLine::Dtr, fsk::KeyingLine::Rts})
        fskLine->addItem(fsk::keyingLineName(line), int(line));
    pick(fskLine, int(s.fskLine));
    fskLine->setToolTip(QStringLiteral("the PTT port's line that EXTFSK keys; PTT on the others"));
    // A percentage that cannot reach 0; applySetup turns 50 into a level of 0.5.
    txLevel = spin(1, 100, s.txLevel, QStringLiteral(" %"));
    auto *devices = new QGroupBox(QStringLiteral("Sound and PTT"));
    auto *deviceForm = new QFormLayout(devices);
    deviceForm->addRow(QStringLiteral("Input device"), inputDevice);
    deviceForm->addRow(QStringLiteral("Output device"), outputDevice);
    deviceForm->addRow(QStringLiteral("Channel"), channel);
    deviceForm->addRow(QStringLiteral("PTT port"), pttPort);
    deviceForm->addRow(QStringLiteral("EXTFSK line"), fskLine);
    deviceForm->addRow(QStringLiteral("Transmit level"), txLevel);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // The buttons only end the dialog with its result; whoever opened it acts on the accepted
    // signal.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // Adding the groups to this layout makes them, and the controls inside them, children of the
    // dialog, which then deletes them.
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(signal);
    layout->addWidget(receive);
    layout->addWidget(devices);
    layout->addWidget(buttons);
}

// Starts from a default EngineSetup, so a setting added to that type needs a control and a line
// here, or pressing OK would put its default in place of the running value.
EngineSetup EngineSetupDialog::value() const
{
    EngineSetup s;
    s.mark = mark->value();
    s.shift = shift->value();
    s.speedCenti = speed->currentData().toInt();
    s.stopBits = stopBits->currentData().toInt();
    s.afc = afc->isChecked();
    s.bpf = bpf->isChecked();
    s.notch = notch->isChecked();
    s.dpf = dpf->isChecked();
    s.squelch = squelch->isChecked();
    s.squelchLevel = squelchLevel->value();
    s.usos = usos->isChecked();
    s.soundDevice = inputDevice->value();
    s.soundOutDevice = outputDevice->value();
    s.soundStereo = channel->currentData().toInt();
    s.pttPort = pttPort->currentData().toString();
    // The cast is sound because the list holds nothing but the three enumerators' own values.
    s.fskLine = fsk::KeyingLine(fskLine->currentData().toInt());
    s.txLevel = txLevel->value();
    return s;
}

} // namespace rttyengine
