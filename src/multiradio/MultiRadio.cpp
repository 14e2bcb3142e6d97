/*
 * Keeps a set of settings for each of four radios and puts a radio's set into the live
 * configuration when that radio becomes current. The controls are the working copy:
 * InitializeSettings fills them from the stored settings with signals blocked, edits are saved as
 * they happen, and values() reads them back. A change of radio is picked up by Initialize or by
 * the timer handler, which record the radio and raise m_xcvrChangeInProgress. NewTransceiver acts
 * only while that flag is up, takes a snapshot of the radio's values, hands it to apply and lowers
 * the flag.
 */
#include "multiradio/MultiRadio.h"

#include "common/Combos.h"
#include "common/Common.h"
#include "common/ErrorTrap.h"
#include "common/WindowPlacement.h"
#include "config/LiveSettings.h"
#include "config/NumberRanges.h"
#include "macros/MorvaneMacros.h"
#include "multiradio/MultiRadioShellLinks.h"
#include "platform/AppFolders.h"
#include "platform/ErrorNumbers.h"
#include "platform/Numbers.h"
#include "rtty/engine/MMTTYModule.h"
#include "suitelinks/DDEClient.h"
#include "suitelinks/PSKDDEClient.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

namespace multiradio {

namespace {

// The interval of a single-shot timer. A start while it is running begins the wait again, and the
// handler reads the reported radio at the timeout, so the report standing at that moment is the
// one that counts.
constexpr int kChangeDelayMs = 2000;

QString procedure(const char *name)
{
    return QStringLiteral("MultiRadio.") + QLatin1String(name);
}

void debug(const QString &text)
{
    common::Common::DebugLog(text);
}

std::function<void(const char *)> &lifecycleObserver()
{
    // Built on first use and empty until an observer is set, which is why announce tests it before
    // calling.
    static std::function<void(const char *)> observer;
    return observer;
}

void announce(const char *procedure)
{
    if (lifecycleObserver())
        lifecycleObserver()(procedure);
}

QString flagWord(bool on)
{
    return on ? QStringLiteral("True") : QStringLiteral("False");
}

// The control names that the save handlers and their error reports carry.
const char *controlName(RadioSetting setting)
{
    // Indexed by the value of the setting, so the names must stand in the order of RadioSetting.
    // If kRadioSettings grows without a name being added here, the last place holds a null
    // pointer.
    static constexpr const char *kNames[kRadioSettings] = {
        "MultiRadioPTTMode",        "MultiRadioPTTPort",
        "MultiRadioCWKeying",       "MultiRadioCWSerialPort",
        "MultiRadioWK1",            "MultiRadioWK2",
        "MultiRadioPSKXcvrMode",    "MultiRadioRTTYModulation",
        "MultiRadioRTTYXcvrMode",   "MultiRadioRTTYMarkOffset",
        "MultiRadioRTTYOptimalOffset", "MultiRadioRTTYXFSKControl",
        "MultiRadioPhoneXcvrMode",  "MultiRadioPhonePTT",
        "MultiRadioInputSoundcard", "MultiRadioSorrelinInputSoundcard",
        "MultiRadioPSKRTTYOutputSoundcard", "MultiRadioPhoneOutputSoundcard",
        "MultiRadioPSKStartupMacro", "MultiRadioRTTYStartupMacro",
        "MultiRadioCWStartupMacro", "MultiRadioPhoneStartupMacro",
    };
    return kNames[int(setting)];
}

QComboBox *newSelector(QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setEditable(false);
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return box;
}

// Selects the entry of the text (case ignored); the empty text selects an
// empty entry. False, unchanged, when none matches.
bool selectText(QComboBox *box, const QString &text)
{
    if (!text.isEmpty())
        return common::Common::SetCombo(box, text);
    // findText gives -1 when the list has no empty entry, and the selection then stays as it was.
    const int entry = box->findText(QString(), Qt::MatchExactly);
    if (entry < 0)
        return false;
    box->setCurrentIndex(entry);
    return true;
}

// A selector refilled with signals blocked and set to its stored text; a
// text that matches nothing leaves no entry chosen.
void load(QComboBox *box, const QStringList &entries, const QString &stored)
{
    // The selectors are connected to save(). Without the blocker, clearing and refilling would
    // write passing texts over the stored setting, and a stored text that matches nothing would be
    // lost for good.
    const QSignalBlocker quiet(box);
    box->clear();
    box->addItems(entries);
    // A combo box that is not editable selects its first entry when items are added to an empty
    // list. Cleared here, so that an unmatched text does not look like a choice of that first
    // entry.
    box->setCurrentIndex(-1);
    selectText(box, stored);
}

// A copy of a configuration-window list, entries with their item data.
void copyList(QComboBox *to, const QComboBox *from, const QString &stored)
{
    // Blocked and cleared for the same reasons as in load: the copy must neither save anything nor
    // leave the first sound card chosen by accident.
    const QSignalBlocker quiet(to);
    to->clear();
    for (int i = 0; i < from->count(); ++i)
        to->addItem(from->itemText(i), from->itemData(i));
    to->setCurrentIndex(-1);
    common::Common::SetCombo(to, stored);
}

const QString kDecoderSection = QStringLiteral("Sorrelin");
const QString kDecoderInput = QStringLiteral("RXnameid");

} // namespace

// The controls must exist before connectSaves looks them up. No stored value is read here; the
// controls stay unfilled until Form_Load.
MultiRadio::MultiRadio()
{
    setObjectName(QStringLiteral("MultiRadio"));
    setWindowTitle(QStringLiteral("Morvane MultiRadio Configuration"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    buildTabs();
    CurrentXcvrChangeTimer.setObjectName(QStringLiteral("CurrentXcvrChangeTimer"));
    CurrentXcvrChangeTimer.setSingleShot(true);
    CurrentXcvrChangeTimer.setInterval(kChangeDelayMs);
    connect(&CurrentXcvrChangeTimer, &QTimer::timeout, this,
            &MultiRadio::CurrentXcvrChangeTimer_Timer);
    connectSaves();
}

void MultiRadio::buildTabs()
{
    auto *outer = new QVBoxLayout(this);
    // The layout holds the window at its size hint, so the user cannot resize it.
    outer->setSizeConstraint(QLayout::SetFixedSize);
    MultiRadioTab = new QTabWidget(this);
    outer->addWidget(MultiRadioTab);

    // A page of columns: a "Radio" column of "1" to "4", then one column per
    // control array.
    const auto grid = [](QWidget *page, const QStringList &headers) {
        auto *layout = new QGridLayout(page);
        for (int c = 0; c < headers.size(); ++c)
            layout->addWidget(new QLabel(headers[c], page), 0, c);
        // Radio n sits in row n + 1, since row 0 holds the headers. The three column helpers below
        // count rows in the same way.
        for (int n = 0; n < kRadios; ++n)
            layout->addWidget(new QLabel(QString::number(n + 1), page), n + 1, 0);
        return layout;
    };
    // Frames go two to a row, so that four of them fit on a 768-pixel screen.
    const auto frame = [&grid](QWidget *page, const QString &title, const QStringList &headers) {
        auto *box = new QGroupBox(title, page);
        // The page must already have a QGridLayout, because the cast is not checked. The sound
        // card and macro pages therefore install one before their first frame.
        auto *frames = static_cast<QGridLayout *>(page->layout());
        // Counted before the new box is added, so it is the number of frames already placed: the
        // third frame finds 2 and goes to row 1, column 0.
        const int placed = frames->count();
        frames->addWidget(box, placed / 2, placed % 2);
        return grid(box, headers);
    };
    const auto selectors = [](PerRadio<QComboBox> &boxes, QWidget *parent, QGridLayout *layout,
                              int column) {
        for (int n = 0; n < kRadios; ++n) {
            boxes[std::size_t(n)] = newSelector(parent);
            layout->addWidget(boxes[std::size_t(n)], n + 1, column);
        }
    };
    const auto checks = [](PerRadio<QCheckBox> &boxes, QWidget *parent, QGridLayout *layout,
                           int column) {
        for (int n = 0; n < kRadios; ++n) {
            boxes[std::size_t(n)] = new QCheckBox(parent);
            layout->addWidget(boxes[std::size_t(n)], n + 1, column, Qt::AlignCenter);
        }
    };
    const auto edits = [](PerRadio<QLineEdit> &boxes, QWidget *parent, QGridLayout *layout,
                          int column) {
        for (int n = 0; n < kRadios; ++n) {
            boxes[std::size_t(n)] = new QLineEdit(parent);
            layout->addWidget(boxes[std::size_t(n)], n + 1, column);
        }
    };

    auto *general = new QWidget;
    auto *generalLayout = new QVBoxLayout(general);
    MultiRadioEnabled = new QCheckBox(QStringLiteral("Enabled"), general);
    MultiRadioEnabled->setToolTip(QStringLiteral(
        "check to enable the automatic use of settings from this panel when a new radio is "
        "selected"));
    generalLayout->addWidget(MultiRadioEnabled);
    generalLayout->addStretch();
    MultiRadioTab->addTab(general, QStringLiteral("General"));

    auto *ptt = new QWidget;
    QGridLayout *pttGrid = grid(ptt, {"Radio", "Mode", "Port"});
    selectors(MultiRadioPTTMode, ptt, pttGrid, 1);
    selectors(MultiRadioPTTPort, ptt, pttGrid, 2);
    MultiRadioTab->addTab(ptt, QStringLiteral("PTT"));

    auto *sound = new QWidget;
    // The layout installs itself on the page, which then owns it; frame() reaches it through
    // page->layout().
    new QGridLayout(sound);
    QWidget *box = nullptr;
    QGridLayout *g = frame(sound, QStringLiteral("PSK && RTTY Reception"), {"Radio"});
    // frame() returns the grid inside the new group box, so its parent widget is that box, and the
    // controls are created as its children.
    box = g->parentWidget();
    selectors(MultiRadioInputSoundcard, box, g, 1);
    g = frame(sound, QStringLiteral("Sorrelin Reception"), {"Radio"});
    box = g->parentWidget();
    edits(MultiRadioSorrelinInputSoundcard, box, g, 1);
    for (int n = 0; n < kRadios; ++n) {
        // The text can be changed only from code, by the "Set" button or by a reload, and so it
        // has no save connection.
        MultiRadioSorrelinInputSoundcard[std::size_t(n)]->setReadOnly(true);
        auto *set = new QPushButton(QStringLiteral("Set"), box);
        set->setToolTip(QStringLiteral("click to set Radio %1's Sorrelin receive soundcard from "
                                       "the receive soundcard now specified in Sorrelin")
                            .arg(n + 1));
        SetSorrelinInputSoundcard[std::size_t(n)] = set;
        g->addWidget(set, n + 1, 2);
    }
    g = frame(sound, QStringLiteral("PSK && RTTY Transmission"), {"Radio"});
    selectors(MultiRadioPSKRTTYOutputSoundcard, g->parentWidget(), g, 1);
    g = frame(sound, QStringLiteral("Phone Transmission"), {"Radio"});
    selectors(MultiRadioPhoneOutputSoundcard, g->parentWidget(), g, 1);
    for (auto *boxes : {&MultiRadioInputSoundcard, &MultiRadioPSKRTTYOutputSoundcard,
                        &MultiRadioPhoneOutputSoundcard}) {
        for (QComboBox *b : *boxes)
            b->setMinimumContentsLength(32); // room for a device's name
    }
    MultiRadioTab->addTab(sound, QStringLiteral("Soundcard"));

    auto *macros = new QWidget;
    new QGridLayout(macros);
    const std::pair<const char *, PerRadio<QLineEdit> *> macroFrames[] = {
        {"PSK startup macros", &MultiRadioPSKStartupMacro},
        {"RTTY startup macros", &MultiRadioRTTYStartupMacro},
        {"CW startup macros", &MultiRadioCWStartupMacro},
        {"Phone startup macros", &MultiRadioPhoneStartupMacro},
    };
    for (const auto &[title, boxes] : macroFrames) {
        g = frame(macros, QString::fromLatin1(title), {"Radio"});
        edits(*boxes, g->parentWidget(), g, 1);
        for (QLineEdit *edit : *boxes)
            edit->setMinimumWidth(360);
    }
    MultiRadioTab->addTab(macros, QStringLiteral("Startup Macros"));

    auto *psk = new QWidget;
    g = grid(psk, {"Radio", "Xcvr Mode"});
    selectors(MultiRadioPSKXcvrMode, psk, g, 1);
    MultiRadioTab->addTab(psk, QStringLiteral("PSK"));

    auto *rtty = new QWidget;
    g = grid(rtty, {"Radio", "Modulation", "Xcvr Mode", "Mark Offset", "Optimal Offset",
                    "FSK Control"});
    selectors(MultiRadioRTTYModulation, rtty, g, 1);
    selectors(MultiRadioRTTYXcvrMode, rtty, g, 2);
    edits(MultiRadioRTTYMarkOffset, rtty, g, 3);
    edits(MultiRadioRTTYOptimalOffset, rtty, g, 4);
    selectors(MultiRadioRTTYXFSKControl, rtty, g, 5);
    UpdateFSKControlCmd = new QPushButton(QStringLiteral("Update"), rtty);
    UpdateFSKControlCmd->setToolTip(QStringLiteral("Update all FSK Control selectors"));
    // The row below the last radio, in the column of the selectors that the button updates.
    g->addWidget(UpdateFSKControlCmd, kRadios + 1, 5);
    MultiRadioTab->addTab(rtty, QStringLiteral("RTTY"));

    auto *cw = new QWidget;
    g = grid(cw, {"Radio", "Mode", "Serial Port", "WinKey Output Port 1", "WinKey Output Port 2"});
    selectors(MultiRadioCWKeying, cw, g, 1);
    selectors(MultiRadioCWSerialPort, cw, g, 2);
    checks(MultiRadioWK1, cw, g, 3);
    checks(MultiRadioWK2, cw, g, 4);
    MultiRadioTab->addTab(cw, QStringLiteral("CW"));

    auto *phone = new QWidget;
    g = grid(phone, {"Radio", "Xcvr Mode", "Assert PTT"});
    selectors(MultiRadioPhoneXcvrMode, phone, g, 1);
    checks(MultiRadioPhonePTT, phone, g, 2);
    MultiRadioTab->addTab(phone, QStringLiteral("Phone"));

    // Columns keep their natural widths; the room left goes to the right.
    for (QGridLayout *layout : findChildren<QGridLayout *>()) {
        // The column count is one past the last column, so the stretch goes to an empty one: on
        // the PTT page columns 0 to 2 are in use and column 3 takes the spare width. This has to
        // follow the addTab calls, which make the pages children of this window so that
        // findChildren can reach their grids.
        layout->setColumnStretch(layout->columnCount(), 1);
        layout->setRowStretch(layout->rowCount(), 1);
    }
    // Asks control() for every pair of setting and radio, so a setting without a case there throws
    // while the window is being built and not at some later change of radio.
    for (int s = 0; s < kRadioSettings; ++s) {
        for (int n = 0; n < kRadios; ++n)
            control(RadioSetting(s), n)->setToolTip(radioTooltip(RadioSetting(s), n));
    }
}

// The single place that maps a setting to its widget. Tooltips, save connections, saving and
// values() all go through it and then find the kind of widget by qobject_cast, so a new setting
// needs a case here and a control of one of the three kinds they handle. A value without a case
// falls through to the throw.
QWidget *MultiRadio::control(RadioSetting setting, int radio) const
{
    const std::size_t n = std::size_t(radio);
    switch (setting) {
    case RadioSetting::PTTMode: return MultiRadioPTTMode.at(n);
    case RadioSetting::PTTPort: return MultiRadioPTTPort.at(n);
    case RadioSetting::CWMode: return MultiRadioCWKeying.at(n);
    case RadioSetting::CWPort: return MultiRadioCWSerialPort.at(n);
    case RadioSetting::CWWK1: return MultiRadioWK1.at(n);
    case RadioSetting::CWWK2: return MultiRadioWK2.at(n);
    case RadioSetting::PSKXcvrMode: return MultiRadioPSKXcvrMode.at(n);
    case RadioSetting::RTTYModulation: return MultiRadioRTTYModulation.at(n);
    case RadioSetting::RTTYXcvrMode: return MultiRadioRTTYXcvrMode.at(n);
    case RadioSetting::RTTYMarkOffset: return MultiRadioRTTYMarkOffset.at(n);
    case RadioSetting::RTTYOptimalOffset: return MultiRadioRTTYOptimalOffset.at(n);
    case RadioSetting::RTTYFSKControl: return MultiRadioRTTYXFSKControl.at(n);
    case RadioSetting::PhoneXcvrMode: return MultiRadioPhoneXcvrMode.at(n);
    case RadioSetting::PhonePTT: return MultiRadioPhonePTT.at(n);
    case RadioSetting::InputSoundcard: return MultiRadioInputSoundcard.at(n);
    case RadioSetting::SorrelinInputSoundcard: return MultiRadioSorrelinInputSoundcard.at(n);
    case RadioSetting::PSKRTTYOutputSoundcard: return MultiRadioPSKRTTYOutputSoundcard.at(n);
    case RadioSetting::PhoneOutputSoundcard: return MultiRadioPhoneOutputSoundcard.at(n);
    case RadioSetting::PSKStartupMacro: return MultiRadioPSKStartupMacro.at(n);
    case RadioSetting::RTTYStartupMacro: return MultiRadioRTTYStartupMacro.at(n);
    case RadioSetting::CWStartupMacro: return MultiRadioCWStartupMacro.at(n);
    case RadioSetting::PhoneStartupMacro: return MultiRadioPhoneStartupMacro.at(n);
    }
    throw int(platform::Err::SubscriptOutOfRange);
}

// Reads the widget itself and not a signal argument, so one function serves selectors, check boxes
// and text boxes. Selectors are stored by their text, not their position, and check boxes as "1"
// or "0", which InitializeSettings reads back as a number. The event only completes the name used
// in error reports: PTTMode with "Click" gives "MultiRadio.MultiRadioPTTMode_Click".
void MultiRadio::save(RadioSetting setting, int radio, const char *event)
{
    common::trapErrors(procedure(controlName(setting)) + QLatin1Char('_') + QLatin1String(event),
                       [&] {
                           QWidget *w = control(setting, radio);
                           QString value;
                           if (auto *box = qobject_cast<QComboBox *>(w))
                               value = box->currentText();
                           else if (auto *check = qobject_cast<QCheckBox *>(w))
                               value = check->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
                           else if (auto *edit = qobject_cast<QLineEdit *>(w))
                               value = edit->text();
                           common::Common::SaveSetting(radioKey(setting, radio), value);
                       });
}

// Connects the controls to save(). The signals used here fire for changes made by code as well as
// by the user, so code that fills a control from storage has to block its signals first.
void MultiRadio::connectSaves()
{
    connect(MultiRadioEnabled, &QCheckBox::toggled, this, [](bool on) {
        common::trapErrors(procedure("MultiRadioEnabled_Click"), [on] {
            common::Common::SaveSetting(MultiRadioKeys::Enabled,
                                        on ? QStringLiteral("1") : QStringLiteral("0"));
        });
    });
    for (int s = 0; s < kRadioSettings; ++s) {
        const RadioSetting setting = RadioSetting(s);
        if (setting == RadioSetting::SorrelinInputSoundcard)
            continue; // saved by its "Set" button only
        // The setting and the radio are captured by value, because both loop variables are gone by
        // the time a signal arrives.
        for (int n = 0; n < kRadios; ++n) {
            QWidget *w = control(setting, n);
            if (auto *box = qobject_cast<QComboBox *>(w)) {
                connect(box, &QComboBox::currentIndexChanged, this,
                        [this, setting, n] { save(setting, n, "Click"); });
            } else if (auto *check = qobject_cast<QCheckBox *>(w)) {
                connect(check, &QCheckBox::toggled, this,
                        [this, setting, n] { save(setting, n, "Click"); });
            } else if (auto *edit = qobject_cast<QLineEdit *>(w)) {
                // Every change, pasted text too, is saved as it happens.
                connect(edit, &QLineEdit::textChanged, this,
                        [this, setting, n] { save(setting, n, "KeyUp"); });
                // The radio's offsets go into the RTTY tab's boxes: the same ranges.
                if (setting == RadioSetting::RTTYMarkOffset)
                    config::keepInRange(edit, config::ranges::kDisplayOffset);
                else if (setting == RadioSetting::RTTYOptimalOffset)
                    config::keepInRange(edit, config::ranges::kAudioTone);
            }
        }
    }
    for (int n = 0; n < kRadios; ++n) {
        connect(SetSorrelinInputSoundcard[std::size_t(n)], &QPushButton::clicked, this,
                [this, n] { SetSorrelinInputSoundcard_Click(qint16(n)); });
    }
    connect(UpdateFSKControlCmd, &QPushButton::clicked, this,
            &MultiRadio::UpdateFSKControlCmd_Click);
}

void MultiRadio::setLifecycleObserver(std::function<void(const char *procedure)> observer)
{
    // Replaces an earlier observer; an empty function switches the announcements off.
    lifecycleObserver() = std::move(observer);
}

// Puts the window back to the state of no known radio before loading the stored settings. The
// timer is stopped so that a change still waiting from before is not handled against the fresh
// state.
void MultiRadio::Form_Load()
{
    announce("Form_Load");
    common::trapErrors(procedure("Form_Load"), [this] {
        common::Common::RestoreWindowPosition(this);
        m_prevXcvr = -1;
        m_currXcvr = -1;
        m_xcvrChangeInProgress = false;
        CurrentXcvrChangeTimer.stop();
        InitializeSettings();
    });
}

// Fills the controls from storage and leaves the live configuration alone. The sound card
// selectors copy the configuration window's lists as they are at this moment, so those lists have
// to be filled first. A stored text that matches no entry leaves its selector without a choice,
// and apply later reads that as nothing to set for the selectors it takes by entry number.
void MultiRadio::InitializeSettings()
{
    common::trapErrors(procedure("InitializeSettings"), [this] {
        using common::Common::GetIntegerSetting;
        using common::Common::GetStringSetting;
        {
            // Without the blocker, setting the check would write the value just read straight back
            // to storage.
            const QSignalBlocker quiet(MultiRadioEnabled);
            MultiRadioEnabled->setChecked(GetIntegerSetting(MultiRadioKeys::Enabled) != 0);
        }
        const auto stored = [](RadioSetting s, int n) { return GetStringSetting(radioKey(s, n)); };
        const auto flag = [](RadioSetting s, int n) {
            return GetIntegerSetting(radioKey(s, n)) != 0;
        };
        for (int n = 0; n < kRadios; ++n) {
            const std::size_t i = std::size_t(n);
            load(MultiRadioPTTMode[i], pttModeEntries(), stored(RadioSetting::PTTMode, n));
            load(MultiRadioPTTPort[i], portEntries(), stored(RadioSetting::PTTPort, n));
            load(MultiRadioCWKeying[i], cwKeyingEntries(), stored(RadioSetting::CWMode, n));
            load(MultiRadioCWSerialPort[i], portEntries(), stored(RadioSetting::CWPort, n));
            for (auto [check, setting] : {std::pair{MultiRadioWK1[i], RadioSetting::CWWK1},
                                          std::pair{MultiRadioWK2[i], RadioSetting::CWWK2},
                                          std::pair{MultiRadioPhonePTT[i], RadioSetting::PhonePTT}}) {
                const QSignalBlocker quiet(check);
                check->setChecked(flag(setting, n));
            }
            load(MultiRadioPSKXcvrMode[i], pskXcvrModeEntries(), stored(RadioSetting::PSKXcvrMode, n));
            load(MultiRadioRTTYModulation[i], modulationEntries(),
                 stored(RadioSetting::RTTYModulation, n));
            load(MultiRadioRTTYXcvrMode[i], rttyXcvrModeEntries(),
                 stored(RadioSetting::RTTYXcvrMode, n));
            {
                QComboBox *fsk = MultiRadioRTTYXFSKControl[i];
                // The engine module fills this list itself, so load(), which takes a list of
                // texts, cannot be used; the same steps are done by hand. If the stored control is
                // no longer listed the index stays at -1, values() sets fskChosen to false, and
                // apply keeps the live control.
                const QSignalBlocker quiet(fsk);
                rtty::MMTTYModule::PopulateFSKSelector(fsk);
                fsk->setCurrentIndex(-1);
                common::Common::SetCombo(fsk, stored(RadioSetting::RTTYFSKControl, n));
            }
            for (auto [edit, setting] :
                 {std::pair{MultiRadioRTTYMarkOffset[i], RadioSetting::RTTYMarkOffset},
                  std::pair{MultiRadioRTTYOptimalOffset[i], RadioSetting::RTTYOptimalOffset},
                  std::pair{MultiRadioSorrelinInputSoundcard[i], RadioSetting::SorrelinInputSoundcard},
                  std::pair{MultiRadioPSKStartupMacro[i], RadioSetting::PSKStartupMacro},
                  std::pair{MultiRadioRTTYStartupMacro[i], RadioSetting::RTTYStartupMacro},
                  std::pair{MultiRadioCWStartupMacro[i], RadioSetting::CWStartupMacro},
                  std::pair{MultiRadioPhoneStartupMacro[i], RadioSetting::PhoneStartupMacro}}) {
                // setText emits textChanged, which is connected to save() for nearly all of these
                // boxes.
                const QSignalBlocker quiet(edit);
                edit->setText(stored(setting, n));
            }
            load(MultiRadioPhoneXcvrMode[i], phoneXcvrModeEntries(),
                 stored(RadioSetting::PhoneXcvrMode, n));
            copyList(MultiRadioInputSoundcard[i], config::soundList(config::SoundList::PskRttyInput),
                     stored(RadioSetting::InputSoundcard, n));
            copyList(MultiRadioPSKRTTYOutputSoundcard[i],
                     config::soundList(config::SoundList::PskRttyOutput),
                     stored(RadioSetting::PSKRTTYOutputSoundcard, n));
            copyList(MultiRadioPhoneOutputSoundcard[i],
                     config::soundList(config::SoundList::PhoneOutput),
                     stored(RadioSetting::PhoneOutputSoundcard, n));
        }
    });
}

void MultiRadio::PopulateFSKSelectors()
{
    common::trapErrors(procedure("PopulateFSKSelectors"), [this] {
        for (QComboBox *fsk : MultiRadioRTTYXFSKControl) {
            // Refilling changes the current index, and with signals on that would be saved as if
            // the user had picked another control.
            const QSignalBlocker quiet(fsk);
            rtty::MMTTYModule::PopulateFSKSelector(fsk);
        }
    });
}

void MultiRadio::UpdateFSKControlCmd_Click()
{
    // Passes the request to the configuration window's own update and does not touch this window's
    // selectors directly.
    common::trapErrors(procedure("UpdateFSKControlCmd_Click"),
                       [] { config::UpdateFSKControlCmd_Click(); });
}

void MultiRadio::SetSorrelinInputSoundcard_Click(qint16 radio)
{
    common::trapErrors(procedure("SetSorrelinInputSoundcard_Click"), [this, radio] {
        QLineEdit *box = MultiRadioSorrelinInputSoundcard.at(std::size_t(radio));
        const QString file = rtty::SorrelinModule::DecoderSettingsFile();
        // Without a settings file the device is empty. The box and the stored setting are then
        // cleared, which apply takes to mean that this radio leaves the decoder's card alone.
        const QString device =
            file.isEmpty() ? QString()
                           : common::Common::GetIniFileSetting(file, kDecoderSection,
                                                               kDecoderInput, false);
        box->setText(device);
        // Saved here explicitly, because connectSaves leaves this box out and setText alone would
        // store nothing.
        common::Common::SaveSetting(radioKey(RadioSetting::SorrelinInputSoundcard, radio), device);
    });
}

// Closing only hides the window. The event is ignored so that the controls live on, since values()
// still reads the radios' settings from them while the window is out of sight. The position is
// saved first, while the window is still shown.
void MultiRadio::closeEvent(QCloseEvent *event)
{
    Form_QueryUnload(0);
    event->ignore();
    hide();
}

void MultiRadio::Form_Unload()
{
    // Saves the window position once more; the argument makes no difference to what is done.
    Form_QueryUnload(1);
}

void MultiRadio::Form_QueryUnload(qint16 mode)
{
    common::trapErrors(procedure("Form_QueryUnload"),
                       [this] { common::Common::SaveWindowPosition(this); });
    Q_UNUSED(mode); // the close event decides whether the window only hides
}

// --- The switch between radios ------------------------------------------------------

qint16 MultiRadio::GetCurrentTransceiver() const
{
    return m_currXcvr;
}

qint16 MultiRadio::GetPrevTransceiver() const
{
    return m_prevXcvr;
}

bool MultiRadio::GetXcvrChangeInProgress() const
{
    return m_xcvrChangeInProgress;
}

QString MultiRadio::GetTransceiverStatus() const
{
    return QStringLiteral("CurrXcvr = %1, PrevXcvr = %2").arg(m_currXcvr).arg(m_prevXcvr);
}

// Takes a copy of a radio's controls, so that later changes to them do not reach the apply in
// progress. Selectors and text boxes give their text; check boxes leave an empty text and are read
// as flags below. Entry numbers are -1 where nothing is chosen, and apply skips those settings.
RadioValues MultiRadio::values(int radio) const
{
    // The range is tested first because the direct array accesses further down do not check their
    // index. A radio of -1, meaning none, is refused here too.
    if (radio < 0 || radio >= kRadios)
        throw int(platform::Err::SubscriptOutOfRange);
    RadioValues v;
    for (int s = 0; s < kRadioSettings; ++s) {
        QWidget *w = control(RadioSetting(s), radio);
        if (auto *box = qobject_cast<QComboBox *>(w))
            v.text[std::size_t(s)] = box->currentText();
        else if (auto *edit = qobject_cast<QLineEdit *>(w))
            v.text[std::size_t(s)] = edit->text();
    }
    const std::size_t n = std::size_t(radio);
    v.pttModeEntry = qint16(MultiRadioPTTMode[n]->currentIndex());
    v.pttPortEntry = qint16(MultiRadioPTTPort[n]->currentIndex());
    v.modulationEntry = qint16(MultiRadioRTTYModulation[n]->currentIndex());
    v.fskChosen = MultiRadioRTTYXFSKControl[n]->currentIndex() >= 0;
    v.fskData = MultiRadioRTTYXFSKControl[n]->currentData();
    v.wk1 = MultiRadioWK1[n]->isChecked();
    v.wk2 = MultiRadioWK2[n]->isChecked();
    v.phonePtt = MultiRadioPhonePTT[n]->isChecked();
    return v;
}

// Takes up the radio already reported, without waiting for a change. It does nothing unless the
// panel is enabled and the XcvrControl server is connected. Unlike the timer handler it calls
// NewTransceiver directly and does not touch the main window's mode or the previous radio.
void MultiRadio::Initialize()
{
    announce("Initialize");
    common::trapErrors(procedure("Initialize"), [this] {
        if (!MultiRadioEnabled->isChecked() ||
            !suitelinks::PSKDDEClient::ServerConnected(common::Server::XcvrControl))
            return;
        // Cleared first, so that a report naming no radio leaves none current and the settings are
        // not applied.
        m_currXcvr = -1;
        if (const std::optional<qint16> radio =
                reportedRadio(suitelinks::DDEClient::instance().CurrentXcvr.text()))
            m_currXcvr = *radio;
        debug(QStringLiteral("MultiRadio.Initialize: ") + GetTransceiverStatus());
        if (m_currXcvr != -1) {
            // Must be up before the call, or NewTransceiver returns at once without applying
            // anything.
            m_xcvrChangeInProgress = true;
            NewTransceiver();
        }
    });
}

// Handles a change of radio once the delay has run out: it reads the radio now reported, records
// it, and brings the main window to the mode that the radio reports. It does not apply the radio's
// settings itself. A report that names no radio, or the one already current, ends here with the
// recorded radios unchanged.
void MultiRadio::CurrentXcvrChangeTimer_Timer()
{
    common::trapErrors(procedure("CurrentXcvrChangeTimer_Timer"), [this] {
        CurrentXcvrChangeTimer.stop();
        const MultiRadioShellLinks &main = shellLinks();
        // The main window has to be ready, since its state and mode are used below, and the
        // reported texts count only while the server is connected.
        if (!main.initialized() ||
            !suitelinks::PSKDDEClient::ServerConnected(common::Server::XcvrControl))
            return;
        suitelinks::DDEClient &client = suitelinks::DDEClient::instance();
        const QString reported = client.CurrentXcvr.text();
        const std::optional<qint16> radio = reportedRadio(reported);
        debug(QStringLiteral("MultiRadio.CurrentXcvrChangeTimer_Timer: NewXcvr = ") +
              (radio ? QString::number(*radio) : reported) + QStringLiteral(", CurrXcvr = ") +
              QString::number(m_currXcvr));
        // -1 and text that is no number name no radio: nothing is recorded.
        if (!radio) {
            debug(QStringLiteral("MultiRadio.CurrentXcvrChangeTimer_Timer: no radio named, "
                                 "ignored"));
            return;
        }
        if (*radio == m_currXcvr)
            return;
        // The old radio is kept before it is overwritten: going from radio 0 to radio 2 leaves 0
        // as previous and 2 as current.
        m_prevXcvr = m_currXcvr;
        m_currXcvr = *radio;
        // Raised before the mode change, so that a NewTransceiver call made in the course of it
        // finds the flag set and the new radio already recorded. This handler makes no such call
        // itself.
        m_xcvrChangeInProgress = true;
        const QString radioMode = client.RadioMode.text();
        const qint16 newOpMode = config::GetOperatingMode(radioMode);
        // The state is remembered so that a maximised or minimised window, made normal for the
        // mode change, can be put back afterwards.
        const Qt::WindowStates state = main.windowState();
        main.setWindowState(Qt::WindowNoState);
        const qint16 currentMode = main.currentMode();
        debug(QStringLiteral("MultiRadio.CurrentXcvrChangeTimer_Timer: theRadioMode = ") +
              radioMode + QStringLiteral(", NewOpMode = ") + QString::number(newOpMode) +
              QStringLiteral(", CurrentMode = ") + QString::number(currentMode));
        // A negative mode means that the radio's text gave none to switch to. In that case, and
        // when the mode is already right, the current mode's button is clicked instead: with
        // current mode 0, a new mode of -1 or 0 clicks button 0, while 1 goes to setMode.
        if (newOpMode < 0 || newOpMode == currentMode)
            main.clickModeButton(currentMode);
        else
            main.setMode(newOpMode);
        // Lets events queued by the mode change run before the old window state is restored.
        QCoreApplication::processEvents();
        main.setWindowState(state);
        debug(QStringLiteral("MultiRadio.CurrentXcvrChangeTimer_Timer: complete"));
    });
}

// Applies the current radio's settings once per recorded change. Calls made with the flag down do
// nothing, so it can be called on any mode change without overwriting settings the user has since
// altered. Errors are caught and reported here and do not reach the caller.
void MultiRadio::NewTransceiver()
{
    announce("NewTransceiver");
    debug(QStringLiteral("MultiRadio.NewTransceiver: CurrXcvr = ") + QString::number(m_currXcvr) +
          QStringLiteral(", XcvrChangeInProgress = ") + flagWord(m_xcvrChangeInProgress));
    // Without a current radio there is no set of values to read. The flag is lowered here too, so
    // that a change without a radio does not stay pending.
    if (!m_xcvrChangeInProgress || m_currXcvr == -1) {
        m_xcvrChangeInProgress = false;
        return;
    }
    // Declared outside the try block and passed to apply by reference, so the error report can
    // tell how far it came and which value it last noted.
    int state = 1;
    qint32 value = 0;
    qint16 sideband = 0;
    const auto report = [&](int error) {
        common::Common::ReportProgramError(
            error, QStringLiteral("MultiRadio.NewTransceiver, CurrXcvr = %1, State = %2, "
                                  "theValue = %3, AFSKFSKSideband = %4")
                       .arg(m_currXcvr)
                       .arg(state)
                       .arg(value)
                       .arg(sideband));
    };
    try {
        // Every value is taken before the first is applied: a handler run by
        // the apply cannot mix another radio's values in.
        const RadioValues radio = values(m_currXcvr);
        apply(radio, state, value, sideband);
        debug(QStringLiteral("MultiRadio.NewTransceiver: complete"));
    } catch (int error) {
        report(error);
    } catch (const std::bad_alloc &) {
        report(platform::Err::OutOfMemory);
    } catch (...) {
        report(platform::Err::InvalidProcedureCall);
    }
    // Reached after success and after a reported error alike. Were it left up, the next call would
    // apply the same radio again.
    m_xcvrChangeInProgress = false;
}

// Copies one radio's values into the live configuration, step by step. The state number is set
// before each step for the error report; value and sideband change only in some steps, so a report
// can show a value noted earlier. Nothing is rolled back: an exception leaves the steps already
// done in force and the rest undone. Where a radio has no choice for a setting taken by entry
// number, the live one is kept.
void MultiRadio::apply(const RadioValues &radio, int &state, qint32 &value, qint16 &sideband)
{
    using S = RadioSetting;
    state = 1;
    common::Common::SetCombo(config::soundList(config::SoundList::PskRttyInput),
                             radio[S::InputSoundcard]);
    common::Common::SetCombo(config::soundList(config::SoundList::PskRttyOutput),
                             radio[S::PSKRTTYOutputSoundcard]);
    common::Common::SetCombo(config::soundList(config::SoundList::PhoneOutput),
                             radio[S::PhoneOutputSoundcard]);
    // An empty box means the radio names no card of its own, as for the
    // other cards: the decoder keeps the card it has.
    if (!radio[S::SorrelinInputSoundcard].isEmpty())
        rtty::SorrelinModule::WriteDecoderInput(radio[S::SorrelinInputSoundcard], false);
    state = 2;
    // An entry of -1 means that no mode was chosen for this radio, so the live PTT mode stays; the
    // port below is treated alike.
    if (radio.pttModeEntry >= 0) {
        value = radio.pttModeEntry;
        config::setPttMode(radio.pttModeEntry);
    }
    state = 3;
    if (radio.pttPortEntry >= 0) {
        value = radio.pttPortEntry;
        config::setPttPort(radio.pttPortEntry);
    }
    state = 4;
    // The keying text is turned into a button number; a text that gives none leaves the keying
    // mode as it is.
    if (const std::optional<qint16> button = cwKeyingButton(radio[S::CWMode])) {
        value = *button;
        config::setCwKeyingMode(config::CWKeyingMode(*button));
    }
    state = 5;
    // Goes through selectText and not SetCombo directly, so that an empty choice picks the list's
    // empty entry if it has one.
    selectText(config::cwKeyerSerialPortList(), cwPortChoice(radio[S::CWPort]));
    state = 6;
    // A check box has no unset state, so both WinKey outputs are set for each radio, unticked ones
    // included.
    config::setWinKeyCheck(config::WinKeyCheck::OutputPort1, radio.wk1);
    state = 7;
    config::setWinKeyCheck(config::WinKeyCheck::OutputPort2, radio.wk2);
    state = 8;
    if (const std::optional<qint16> button = pskModeButton(radio[S::PSKXcvrMode]))
        config::selectPskOption(config::PskOption::PSKMode, *button);
    state = 9;
    // Modulation decides which engine mode, transceiver mode list and offset boxes are meant.
    // Without a target the whole RTTY block is skipped, offsets included, since there would be no
    // box to put them in.
    if (const std::optional<ModulationTarget> target = modulationTarget(radio.modulationEntry)) {
        value = radio.modulationEntry;
        sideband = target->modeButton;
        state = 10;
        config::selectRttyOption(config::RttyOption::EngineMode, target->modeButton);
        state = 20;
        // The list belongs to the engine mode chosen just above. The search passed to
        // rttyXcvrModeChoice looks in this live list, so the choice can depend on what it really
        // offers; no choice leaves the list as it is.
        QComboBox *modes = config::rttyList(config::RttyList::EngineXcvrMode, target->modeButton);
        const std::optional<QString> choice = rttyXcvrModeChoice(
            radio[S::RTTYXcvrMode], suitelinks::PSKDDEClient::state().TunewrightVersion,
            [modes](const QString &text) { return common::Common::SearchCombo(modes, text) >= 0; });
        if (choice)
            common::Common::SetCombo(modes, *choice);
        state = 23;
        // Plain array lookups without a check: markOffsetBox has to be 0 to 3 and optimalOffsetBox
        // 0 or 1. Mark positions 1 and 2 share one box.
        static constexpr config::RttyText kMarkBoxes[] = {
            config::RttyText::ModeOffset0, config::RttyText::ModeOffset1,
            config::RttyText::ModeOffset1, config::RttyText::ModeOffset3};
        static constexpr config::RttyText kOptimalBoxes[] = {config::RttyText::OptimalOffset0,
                                                             config::RttyText::OptimalOffset1};
        // The offsets are passed on as they stand, an empty text too, unlike the selectors above,
        // which are skipped when nothing is chosen.
        config::setRttyText(kMarkBoxes[target->markOffsetBox], radio[S::RTTYMarkOffset]);
        config::setRttyText(kOptimalBoxes[target->optimalOffsetBox], radio[S::RTTYOptimalOffset]);
    }
    state = 30;
    // A radio whose FSK entry is no longer listed keeps the live FSK control;
    // its Phone settings and macros still apply.
    if (radio.fskChosen) {
        // The entry is found by its text, then given the item data from this radio's selector, so
        // that text and data in the live list agree with the radio's. The index is tested again
        // because setItemData needs a valid entry.
        QComboBox *fsk = config::rttyList(config::RttyList::FSKPort);
        if (common::Common::SetCombo(fsk, radio[S::RTTYFSKControl]) && fsk->currentIndex() >= 0)
            fsk->setItemData(fsk->currentIndex(), radio.fskData);
    }
    state = 31;
    // Phone settings depend on neither the modulation nor the FSK entry, so they are applied even
    // when those steps were skipped.
    config::selectPhoneXcvrMode(radio[S::PhoneXcvrMode]);
    config::setPhonePttEnabled(radio.phonePtt);
    state = 32;
    macros::MorvaneMacros &macros = macros::MorvaneMacros::instance();
    // The order matters, because the position in this array picks the macro slot: PSK goes to 32,
    // RTTY to 33, CW to 34 and Phone to 35. An empty macro is handed over as well, so the previous
    // radio's startup text does not remain.
    const S startups[] = {S::PSKStartupMacro, S::RTTYStartupMacro, S::CWStartupMacro,
                          S::PhoneStartupMacro};
    for (int i = 0; i < 4; ++i)
        macros.MacroContents.at(std::size_t(32 + i))->setText(radio[startups[i]]);
    state = 33;
}

} // namespace multiradio
