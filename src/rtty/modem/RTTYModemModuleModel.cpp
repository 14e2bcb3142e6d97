// The external modem's model files and the External Modem tab's boxes that
// send their commands.
#include "common/Common.h"
#include "common/ErrorTrap.h"
#include "common/SettingsKeys.h"
#include "common/UTC.h"
#include "common/Version.h"
#include "config/LiveSettings.h"
#include "config/XcvrModeTable.h"
#include "display/ReceivePanes.h"
#include "platform/AppFolders.h"
#include "platform/ErrorNumbers.h"
#include "platform/Numbers.h"
#include "platform/PromptService.h"
#include "platform/Services.h"
#include "rtty/engine/MMTTYModule.h"
#include "rtty/modem/RTTYModemModule.h"
#include "rtty/modem/ModemModel.h"
#include "rtty/modem/RTTYComm.h"
#include "rtty/modem/RTTYModemState.h"
#include "rtty/RTTYXcvr.h"
#include "rtty/modem/ModemTextPath.h"
#include "rtty/RttyPanel.h"
#include "rtty/RttyShellLinks.h"
#include "suitelinks/radio/RadioControl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>

#include <algorithm>
#include <QFile>
#include <QLineEdit>
#include <QSignalBlocker>

namespace rtty::RTTYModemModule {

namespace {

using common::RTTYTabKeys;
using config::RttyCheck;
using config::RttyList;

using detail::state;
using detail::write;

// The one model held in the shared modem state. LoadModelParameters replaces its contents as a
// whole, so a reference taken from here sees the new commands after a load.
ModemModel &model()
{
    return state().model;
}

QString procedure(const char *name)
{
    return QStringLiteral("RTTYModemModule.") + QLatin1String(name);
}

// A failed save is reported under the name of the calling function. Callers set the value in the
// state or the box before calling, so the running program works with the new value whether or not
// it was stored.
void save(const platform::SettingKey &key, const QString &value, const char *name)
{
    if (!common::Common::SaveSetting(key, value))
        common::Common::ReportProgramError(platform::Err::PathFileAccessError, procedure(name));
}

QString bit(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

void show(const QString &text)
{
    platform::prompts().messageBox(QString::fromLatin1(common::kProductName), text);
}

// There is no range check here: the callers in this file pass ModemSlot constants. A slot number
// from outside goes through CommandSlot, which checks it first.
QString slot(int number)
{
    return state().model.commands[std::size_t(number)];
}

// Sets a control while `flag` holds its handler off, letting pending events run.
template <typename Set> void quietly(bool &flag, Set &&set)
{
    // The flag ends as false whatever it was before, so two calls on the same flag must not be
    // nested: the inner one would let the handler back in for the rest of the outer one.
    flag = true;
    set();
    // Pending events run while the flag is still set, so a change handler that arrives through the
    // event queue is held off as well as one called directly by set().
    QCoreApplication::processEvents();
    flag = false;
}

// Adds a speed or shift entry; the saved text (case counts) is selected.
void addEntry(QComboBox *list, const ModemModel::Entry &entry, const QString &saved, bool &flag)
{
    {
        const QSignalBlocker quiet(list);
        list->addItem(entry.text, entry.parameter);
        // QComboBox makes the first item added to an empty list current by itself. Undoing that
        // leaves the list without a selection unless an entry equals the saved text.
        if (list->count() == 1)
            list->setCurrentIndex(-1);
    }
    // The signal blocker is gone by now, so the selection is announced, but the flag stops
    // SpeedChange or ShiftChange from sending the command and saving again. The entry just added
    // is the last one, hence count() - 1; if two entries have the same text, the later one ends up
    // selected.
    if (entry.text == saved)
        quietly(flag, [&] { list->setCurrentIndex(list->count() - 1); });
}

void sendSelected(RttyList which, const QString &saved)
{
    const QComboBox *list = config::rttyList(which);
    if (saved.isEmpty() || list->currentIndex() < 0)
        return;
    // The item's data is not the command but the entry's parameter number, stored by addEntry.
    // parameterValue turns it into the text to write.
    write(state().model.parameterValue(list->currentData().toInt()));
}

QString dataModeCaption()
{
    return suitelinks::radio::loadedItemText(suitelinks::radio::ClientItem::DataModeCaption);
}

} // namespace

QString ModemsFolder()
{
    if (state().modemsFolder.isEmpty())
        return QDir(platform::userFolder()).filePath(QStringLiteral("Modems"));
    return state().modemsFolder;
}

void SetModemsFolder(const QString &folder)
{
    state().modemsFolder = folder;
}

// Numbers from 0 to Count - 1 give the slot's text; anything else gives an empty string rather
// than an index past the array.
QString CommandSlot(int number)
{
    return number >= 0 && number < ModemSlot::Count ? slot(number) : QString();
}

// Puts the shared state back to its start values, then fills the boxes from the settings. Each
// modem check box is set under its ignore flag, so that no command goes out, and is then saved
// back as 0 or 1: a stored 2, for example, unticks the box and is stored as 0. Only the model's
// name is handled here; its file is read later by LoadModelParameters.
void Initialize()
{
    common::trapErrors(procedure("Initialize"), [] {
        detail::ModemState &s = state();
        s.enabled = false;
        s.reset = false;
        s.listsFilled = false;
        s.ignoreModel = s.ignoreReverse = s.ignoreUSOS = false;
        s.inCW = false;
        s.tuning = false;
        s.delayedText.clear();
        s.text = ModemTextPath();
        if (display::ReceivePanes *panes = display::ReceivePanes::current())
            panes->resetLines(display::PaneWriter::Modem);
        s.receivePane = 1;
        s.queue.clear();
        s.pausing = false;
        RTTYComm::instance().Form_Load();
        config::setTransmitPaneControlChars(
            common::Common::GetIntegerSetting(RTTYTabKeys::ModemControlChars) == 1);
        quietly(s.ignoreEnable, [] {
            config::setRttyModemEnabled(common::Common::GetIntegerSetting(
                                            common::RTTYModemSettings::RTTYModemEnabled) == 1);
        });
        SaveRTTYModemEnabled();
        s.xcvrMode = qint16(common::Common::GetIntegerSetting(common::RTTYModemSettings::RTTYMode));
        config::selectRttyOption(config::RttyOption::ModemMode, s.xcvrMode);
        quietly(s.ignoreUSOS, [] {
            config::setRttyCheck(RttyCheck::ModemUSOS,
                                 common::Common::GetIntegerSetting(RTTYTabKeys::ModemUSOS) == 1);
        });
        save(RTTYTabKeys::ModemUSOS, bit(config::rttyCheck(RttyCheck::ModemUSOS)), "Initialize");
        quietly(s.ignoreReverse, [] {
            config::setRttyCheck(
                RttyCheck::ModemReverseRcv,
                common::Common::GetIntegerSetting(RTTYTabKeys::ModemReceiveReverse) == 1);
            config::setRttyCheck(
                RttyCheck::ModemReverseXmit,
                common::Common::GetIntegerSetting(RTTYTabKeys::ModemTransmitReverse) == 1);
        });
        save(RTTYTabKeys::ModemReceiveReverse, bit(config::rttyCheck(RttyCheck::ModemReverseRcv)),
             "Initialize");
        save(RTTYTabKeys::ModemTransmitReverse, bit(config::rttyCheck(RttyCheck::ModemReverseXmit)),
             "Initialize");
        LoadModels();
        // Only the texts are kept at this point, as the speed and shift lists are still to be
        // filled. LoadModelParameters compares its entries with them, so they must be set before
        // the first model is read.
        s.savedSpeed = common::Common::GetStringSetting(RTTYTabKeys::ModemBaud);
        s.savedShift = common::Common::GetStringSetting(RTTYTabKeys::ModemShift);

        const QStringList entries = config::rttyXcvrModeEntries(dataModeCaption());
        for (qint16 i = 0; i < 4; ++i) {
            QComboBox *list = config::rttyList(RttyList::ModemXcvrMode, i);
            {
                // Emptying and refilling the list would announce selections that nobody made. The
                // blocker covers just this part; the real selection below is made with signals on,
                // while listsFilled is still false.
                const QSignalBlocker quiet(list);
                list->clear();
                list->addItems(entries);
                list->setCurrentIndex(-1);
            }
            const QString fallback =
                QString::fromLatin1(common::kRTTYXcvrModeDefaults[std::size_t(i)]);
            const int entry = list->findText(common::Common::GetStringSetting(
                common::RTTYModemSettings::RTTYModemXcvrMode.at(i).orElse(fallback)));
            // A stored text that is not among the entries is treated like a missing setting and
            // gives way to the default. If the default is not listed either, findText returns -1
            // and the box stays empty, which the check after the loop reports for the mode in use.
            list->setCurrentIndex(entry >= 0 ? entry : list->findText(fallback));
        }
        s.listsFilled = true;
        // Modes 0 to 3 stand for AFSK LSB, FSK LSB, AFSK USB and FSK USB. Mode 2, for instance,
        // passes the test mode == 0 || mode == 2 and fails mode < 2, so the message names "AFSK
        // USB". An enabled modem with no mode selected (a negative number) gets no message.
        const qint16 mode = config::rttyOption(config::RttyOption::ModemMode);
        if (config::rttyModemEnabled() && mode >= 0 &&
            config::rttyList(RttyList::ModemXcvrMode, mode)->currentText().isEmpty())
            platform::prompts().messageBox(
                QStringLiteral("Morvane RTTY Configuration Error"),
                QStringLiteral("On the Configuration window's 'External Modem' tab, the 'Xcvr "
                               "Mode' for ") +
                    (mode == 0 || mode == 2 ? QStringLiteral("AFSK") : QStringLiteral("FSK")) +
                    QLatin1Char(' ') + (mode < 2 ? QStringLiteral("LSB") : QStringLiteral("USB")) +
                    QStringLiteral(" is not specified"));
    });
}

// A tick counts as an enable only in RTTY; a tick in another mode takes the Disable branch, as an
// untick does. The box is saved after either branch, because Enable may untick it when the model
// cannot be loaded.
void EnableClick()
{
    common::trapErrors(procedure("EnableClick"), [] {
        const bool ticked = config::rttyModemEnabled();
        if (!state().ignoreEnable) {
            if (ticked && shellLinks().modeIsRtty()) {
                Enable();
                RTTYXcvr::UpdateChannelSelection(true);
                // This comes on top of the reset that Enable writes. If the first one is still in
                // its pause, the second waits in the queue and follows it in full.
                ResetRTTYModem();
            } else {
                Disable();
            }
            SaveRTTYModemEnabled();
        }
        // This stands outside the ignoreEnable test, so the check on the panel also follows a tick
        // that was set quietly.
        if (RttyPanel *panel = shellLinks().panel())
            panel->RTTYModemImmediateTransmitCheck->setVisible(ticked);
    });
}

void LoadModels()
{
    common::trapErrors(procedure("LoadModels"), [] {
        // The shipped models must be in place before the folder is listed, or they would be
        // missing from the box on a first start.
        InstallShippedModels();
        detail::ModemState &s = state();
        s.modelName = common::Common::GetStringSetting(RTTYTabKeys::ModemModel);
        QComboBox *list = config::rttyList(RttyList::ModemModel);
        const QStringList files =
            QDir(ModemsFolder()).entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name);
        int chosen = -1;
        s.modelListed = false;
        {
            const QSignalBlocker quiet(list);
            list->clear();
            for (const QString &file : files) {
                // Cuts the four characters of ".txt", so "external.txt" is listed as "external".
                // LoadModelParameters adds them again to get the file name.
                list->addItem(file.left(file.size() - 4));
                if (file.left(file.size() - 4) == s.modelName) {
                    chosen = list->count() - 1;
                    s.modelListed = true;
                }
            }
            list->setCurrentIndex(-1);
        }
        if (chosen >= 0) {
            // Selecting under ignoreModel keeps ModelChange from reading the file here. When the
            // stored name is not in the folder, nothing is selected, modelListed stays false and
            // the stored setting is left as it was.
            quietly(s.ignoreModel, [&] { list->setCurrentIndex(chosen); });
            SaveModel();
        }
    });
}

// Returns true only when the file was read to the end; a missing name, a missing file or a file
// that cannot be opened gives false. Everything of the previous model is cleared first, so after a
// failure no old command, speed or shift can reach the modem.
bool LoadModelParameters()
{
    bool loaded = false;
    common::trapErrors(procedure("LoadModelParameters"), [&] {
        detail::ModemState &s = state();
        s.model = ModemModel();
        s.model.commands[ModemSlot::TypeAhead] = QStringLiteral("y");
        for (RttyList which : {RttyList::ModemSpeed, RttyList::ModemShift}) {
            QComboBox *list = config::rttyList(which);
            const QSignalBlocker quiet(list);
            list->clear();
        }
        // Both reversal boxes stay unavailable until the new model turns out to have the commands
        // for them, so a failed load leaves them off.
        config::setRttyCheckAvailable(RttyCheck::ModemReverseXmit, false);
        config::setRttyCheckAvailable(RttyCheck::ModemReverseRcv, false);
        if (s.modelName.isEmpty()) {
            show(QStringLiteral("External RTTY modem parameter file not specified"));
            return;
        }
        // Only a name the folder lists becomes a path, so a stored "../x"
        // never reaches outside it.
        const QString fileName = s.modelName + QStringLiteral(".txt");
        const QString path = QDir(ModemsFolder()).filePath(fileName);
        QFile file(path);
        if (!QDir(ModemsFolder())
                 .entryList({QStringLiteral("*.txt")}, QDir::Files)
                 .contains(fileName)) {
            show(QStringLiteral("Specified external RTTY modem parameter file does not exist"));
            return;
        }
        if (!file.open(QIODevice::ReadOnly))
            throw int(platform::Err::PathFileAccessError);
        ModemEscapes escapes;
        // An Ø typed in the callsign is turned into the digit 0 before the call is handed to the
        // model reader.
        escapes.myCall = config::myCallsign(0).trimmed().replace(QChar(216), QLatin1Char('0'));
        escapes.utc = common::UTC::ToDateTime(common::UTC::CurrentTime());
        const QByteArray bytes = file.readAll();
        // This replaces the blank model set up above, its typeahead "y" included. That default
        // therefore holds only when the function leaves before this point.
        s.model = readModemModel(bytes, path, escapes);
        // Not a model file at all (a binary, a damaged copy): text that is
        // neither a comment nor a parameter, and no parameter. Said once, in
        // place of a box for each of its lines, as the modem then gets no
        // commands from it.
        const auto isText = [](const QByteArray &line) {
            const QByteArray t = line.trimmed();
            return !t.isEmpty() && !t.startsWith('\'');
        };
        // Blank lines and lines that begin with an apostrophe do not count as text. An empty file
        // or one with nothing but comments thus keeps the reader's own messages, while one line of
        // junk without a single parameter replaces them all with this one.
        const QList<QByteArray> lines = bytes.split('\n');
        if (s.model.parameters.empty() && std::any_of(lines.begin(), lines.end(), isText))
            s.model.messages = {QStringLiteral("The external RTTY modem parameter file ") + path
                                + QStringLiteral(" holds no parameters that can be read; "
                                                 "the modem is sent no commands from it.")};
        for (const QString &message : s.model.messages)
            show(message);
        // Selecting the saved speed sends nothing, since addEntry holds ignoreSpeed. The modem
        // learns its speed and shift from ResetRTTYModem, which reads these selections.
        for (const ModemModel::Entry &entry : s.model.speeds)
            addEntry(config::rttyList(RttyList::ModemSpeed), entry, s.savedSpeed, s.ignoreSpeed);
        for (const ModemModel::Entry &entry : s.model.shifts)
            addEntry(config::rttyList(RttyList::ModemShift), entry, s.savedShift, s.ignoreShift);
        if (s.model.transmitReverse)
            config::setRttyCheckAvailable(RttyCheck::ModemReverseXmit, true);
        if (s.model.receiveReverse)
            config::setRttyCheckAvailable(RttyCheck::ModemReverseRcv, true);
        // Messages do not make the load fail: a file that holds no parameters still counts as
        // loaded, with empty commands.
        loaded = true;
    });
    return loaded;
}

void ModelChange()
{
    common::trapErrors(procedure("ModelChange"), [] {
        detail::ModemState &s = state();
        const QComboBox *list = config::rttyList(RttyList::ModemModel);
        // LoadModels sets ignoreModel while it selects the stored model, and an index of -1 means
        // the list was cleared; neither is a choice by the operator.
        if (s.ignoreModel || list->currentIndex() < 0)
            return;
        s.modelName = list->currentText();
        LoadModelParameters();
        // The name is saved even if its file could not be loaded, so the setting keeps matching
        // the box.
        SaveModel();
        RTTYXcvr::UpdateNetInvertAvailability();
    });
}

void SaveModel()
{
    save(RTTYTabKeys::ModemModel, state().modelName, "SaveModel");
}

void SpeedChange()
{
    common::trapErrors(procedure("SpeedChange"), [] {
        detail::ModemState &s = state();
        const QComboBox *list = config::rttyList(RttyList::ModemSpeed);
        if (s.ignoreSpeed || list->currentIndex() < 0)
            return;
        // The saved text has to be set before SetSelectedSpeed, because sendSelected sends nothing
        // while it is empty. It also lets the next LoadModelParameters find the same speed in
        // another model's list.
        s.savedSpeed = list->currentText();
        SetSelectedSpeed();
        save(RTTYTabKeys::ModemBaud, s.savedSpeed, "SpeedChange");
    });
}

void ShiftChange()
{
    common::trapErrors(procedure("ShiftChange"), [] {
        detail::ModemState &s = state();
        const QComboBox *list = config::rttyList(RttyList::ModemShift);
        if (s.ignoreShift || list->currentIndex() < 0)
            return;
        // The same order as in SpeedChange: the text first, then the command that depends on it,
        // then the setting.
        s.savedShift = list->currentText();
        SetSelectedShift();
        save(RTTYTabKeys::ModemShift, s.savedShift, "ShiftChange");
    });
}

void SetSelectedSpeed()
{
    sendSelected(RttyList::ModemSpeed, state().savedSpeed);
}

void SetSelectedShift()
{
    sendSelected(RttyList::ModemShift, state().savedShift);
}

namespace {

void selectEntry(RttyList list, const QString &text)
{
    QComboBox *box = config::rttyList(list);
    if (!box)
        return;
    for (int i = 0; i < box->count(); ++i) {
        if (box->itemText(i).compare(text, Qt::CaseInsensitive) == 0) {
            // The first match wins. If it is already the current entry, QComboBox announces no
            // change of index, so no handler runs on that account.
            box->setCurrentIndex(i);
            QCoreApplication::processEvents();
            return;
        }
    }
}

} // namespace

void SetSpeed(const QString &text)
{
    selectEntry(RttyList::ModemSpeed, text);
}

void SetShift(const QString &text)
{
    selectEntry(RttyList::ModemShift, text);
}

void SetUSOS()
{
    if (state().ignoreUSOS)
        return;
    const bool on = config::rttyCheck(RttyCheck::ModemUSOS);
    write(slot(on ? ModemSlot::UsosOnCmd : ModemSlot::UsosOffCmd));
    save(RTTYTabKeys::ModemUSOS, bit(on), "SetUSOS");
}

void SetReceiveReversal()
{
    // One flag covers both reversal boxes, as Initialize sets them together.
    if (state().ignoreReverse)
        return;
    const bool on = config::rttyCheck(RttyCheck::ModemReverseRcv);
    write(slot(on ? ModemSlot::RxRevOnCmd : ModemSlot::RxRevOffCmd));
    save(RTTYTabKeys::ModemReceiveReverse, bit(on), "SetReceiveReversal");
}

void SetTransmitReversal()
{
    if (state().ignoreReverse)
        return;
    const bool on = config::rttyCheck(RttyCheck::ModemReverseXmit);
    write(slot(on ? ModemSlot::TxRevOnCmd : ModemSlot::TxRevOffCmd));
    save(RTTYTabKeys::ModemTransmitReverse, bit(on), "SetTransmitReversal");
}

void ResetRTTYModem()
{
    common::trapErrors(procedure("ResetRTTYModem"), [] {
        const auto onOff = [](RttyCheck box, int on, int off) {
            return slot(config::rttyCheck(box) ? on : off);
        };
        // Applies the same conditions as sendSelected but returns the command instead of writing
        // it, because modemResetSteps has to put it in its place in the sequence.
        const auto selected = [](RttyList which, const QString &saved) {
            const QComboBox *list = config::rttyList(which);
            return saved.isEmpty() || list->currentIndex() < 0
                       ? QString()
                       : model().parameterValue(list->currentData().toInt());
        };
        ModemResetTail tail;
        // In CW the tail stays empty, so the reset sends no reversal, USOS, speed or shift
        // command.
        if (!state().inCW) {
            tail.receiveReversal =
                onOff(RttyCheck::ModemReverseRcv, ModemSlot::RxRevOnCmd, ModemSlot::RxRevOffCmd);
            tail.transmitReversal =
                onOff(RttyCheck::ModemReverseXmit, ModemSlot::TxRevOnCmd, ModemSlot::TxRevOffCmd);
            tail.usos = onOff(RttyCheck::ModemUSOS, ModemSlot::UsosOnCmd, ModemSlot::UsosOffCmd);
            tail.speed = selected(RttyList::ModemSpeed, state().savedSpeed);
            tail.shift = selected(RttyList::ModemShift, state().savedShift);
        }
        detail::clearPort();
        // The loop does not wait at a pause; it only queues it, and the writes after it line up
        // behind. With the commands i, r, d and u and an RTTY delay of 300, "ir" goes out at once
        // and "du" when the timer fires.
        for (const ModemStep &step : modemResetSteps(model(), state().inCW, tail)) {
            if (step.pauseMs > 0)
                detail::pause(step.pauseMs);
            else
                write(step.text);
        }
    });
}

int CmdDelay(const QString &value)
{
    return modemCommandDelayMs(value);
}

void SetCWSpeed()
{
    common::trapErrors(procedure("SetCWSpeed"), [] {
        const RttyShellLinks &links = shellLinks();
        if (!links.panel())
            return;
        const platform::Result<qint16> read =
            platform::textToInt16(links.cwSpeedText(), platform::currentSymbols());
        // Text that is not a number counts as 15, and the box is changed to show it.
        int wpm = read ? *read : 15;
        if (!read)
            links.setCwSpeedText(QStringLiteral("15"));
        const QString name = config::rttyList(RttyList::ModemModel)->currentText();
        // The test is on the start of the model's name, ignoring case, so "KAM Plus" qualifies.
        // Such a modem takes the speed as a number, so 7 is sent as 7 and only speeds above 50 are
        // cut to 50.
        if (name.left(3).toUpper() == QLatin1String("KAM")) {
            if (wpm > 50) {
                wpm = 50;
                links.setCwSpeedText(QStringLiteral("50"));
            }
            write(kamCWSpeedCommand(wpm));
            return;
        }
        // Other models have one command per listed speed, and the box's speed is mapped to one of
        // them: 22 sends the command for 20. A speed above 50 changes the box to 50 as well. A
        // negative entry means there is no command to index, so it is raised as an error for the
        // trap.
        const int entry = modemCWSpeedEntry(wpm);
        if (wpm > 50)
            links.setCwSpeedText(QStringLiteral("50"));
        if (entry < 0)
            throw int(platform::Err::SubscriptOutOfRange);
        write(model().cwSpeedCommands[std::size_t(entry)]);
    });
}

bool ModemHandlesCWID()
{
    return !slot(ModemSlot::IdCmd).isEmpty();
}

void SetModemHandlesCWID(bool handles)
{
    // Any text that is not empty will do, since ModemHandlesCWID only tests for that. The next
    // load of a model overwrites it.
    state().model.commands[std::size_t(ModemSlot::IdCmd)] = handles ? QStringLiteral("ID") : QString();
}

void InstallShippedModels()
{
    // A folder set through SetModemsFolder is left exactly as it is, so a test sees only the model
    // files it wrote.
    if (!state().modemsFolder.isEmpty())
        return;
    // userFile is called for its effect of putting the file in place; the path it returns is not
    // needed.
    for (const char *name : {"xcvr ctrl app", "decoder app", "external"})
        platform::userFile(QStringLiteral("Modems/") + QLatin1String(name) + QStringLiteral(".txt"));
}

void SaveRTTYXcvrModeSetting()
{
    const qint16 mode = config::rttyOption(config::RttyOption::ModemMode);
    // With no mode selected, the last valid index stays in the state and in the settings.
    if (mode < 0)
        return;
    state().xcvrMode = mode;
    save(common::RTTYModemSettings::RTTYMode,
         QString::number(config::rttyOption(config::RttyOption::ModemMode)),
         "SaveRTTYXcvrModeSetting");
}

} // namespace rtty::RTTYModemModule
