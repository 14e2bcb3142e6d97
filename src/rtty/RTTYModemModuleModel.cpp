// The external modem's model files and the External Modem tab's boxes that
// send their commands.
#include "common/Common.h"
#include "common/SettingsKeys.h"
#include "common/UTC.h"
#include "common/Version.h"
#include "config/LiveSettings.h"
#include "config/XcvrModeTable.h"
#include "mainwindow/ErrorTrap.h"
#include "mainwindow/MorvaneMain.h"
#include "platform/AppFolders.h"
#include "platform/CallJournal.h"
#include "platform/ErrorNumbers.h"
#include "platform/PromptService.h"
#include "platform/Services.h"
#include "rtty/MMTTYModule.h"
#include "rtty/ModemModel.h"
#include "rtty/RTTYComm.h"
#include "rtty/RTTYXcvr.h"
#include "suitelinks/DDEClient.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalBlocker>

namespace rtty::RTTYModemModule {

namespace {

using common::RTTYTabKeys;
using config::RttyCheck;
using config::RttyList;
using platform::CallJournal::Record;

constexpr int kMaxDelayMs = 5000;
constexpr int kDefaultPauseMs = 100;

struct ModelState
{
    QString modemsFolder;
    QString modelName;
    QString savedSpeed;
    QString savedShift;
    ModemModel model;
    // Set while this module sets the named controls itself.
    bool ignoreEnable = false;
    bool ignoreModel = false;
    bool ignoreSpeed = false;
    bool ignoreShift = false;
    bool ignoreUSOS = false;
    bool ignoreReverse = false;
    bool keyingCW = false;
};

ModelState &state()
{
    static ModelState s;
    return s;
}

QString procedure(const char *name)
{
    return QStringLiteral("RTTYModemModule.") + QLatin1String(name);
}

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

void write(const QString &command)
{
    if (RTTYComm *comm = RTTYComm::loaded())
        comm->WritePort(command);
}

QString slot(int number)
{
    return state().model.commands[std::size_t(number)];
}

// Sets a control while `flag` holds its handler off, letting pending events run.
template <typename Set> void quietly(bool &flag, Set &&set)
{
    flag = true;
    set();
    QCoreApplication::processEvents();
    flag = false;
}

// Adds a speed or shift entry; the saved text (case counts) is selected.
void addEntry(QComboBox *list, const ModemModel::Entry &entry, const QString &saved, bool &flag)
{
    {
        const QSignalBlocker quiet(list);
        list->addItem(entry.text, entry.parameter);
        if (list->count() == 1)
            list->setCurrentIndex(-1);
    }
    if (entry.text == saved)
        quietly(flag, [&] { list->setCurrentIndex(list->count() - 1); });
}

void sendSelected(RttyList which, const QString &saved)
{
    const QComboBox *list = config::rttyList(which);
    if (saved.isEmpty() || list->currentIndex() < 0)
        return;
    write(state().model.parameterValue(list->currentData().toInt()));
}

// Sends a command after a pause of `delaySlot` milliseconds (1-5000), or
// pauses 100 ms when the delay is empty; then `then`. The pause never blocks.
void sendDelayed(int commandSlot, int delaySlot, std::function<void()> then)
{
    const QString delay = slot(delaySlot);
    bool ok = false;
    const int ms = delay.toInt(&ok);
    if (!delay.isEmpty() && ok && ms >= 1 && ms <= kMaxDelayMs) {
        const QString command = slot(commandSlot);
        RTTYComm::instance().StartModemDelay(ms, [command, then = std::move(then)] {
            write(command);
            then();
        });
    } else if (delay.isEmpty()) {
        RTTYComm::instance().StartModemDelay(kDefaultPauseMs, std::move(then));
    } else {
        then();
    }
}

QString dataModeCaption()
{
    const suitelinks::DDEClient *client = suitelinks::DDEClient::loaded();
    return client ? client->DataModeCaption.text() : QString();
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

QString CommandSlot(int number)
{
    return number >= 0 && number < ModemSlot::Count ? slot(number) : QString();
}

void Initialize()
{
    Record("RTTYModemModule.Initialize", {});
    mainwindow::trapErrors(procedure("Initialize"), [] {
        ModelState &s = state();
        RTTYComm::instance().Form_Load();
        config::setTransmitPaneControlChars(
            common::Common::GetIntegerSetting(RTTYTabKeys::ModemControlChars) == 1);
        quietly(s.ignoreEnable, [] {
            config::setRttyModemEnabled(common::Common::GetIntegerSetting(
                                            common::RTTYModemSettings::RTTYModemEnabled) == 1);
        });
        save(common::RTTYModemSettings::RTTYModemEnabled, bit(config::rttyModemEnabled()),
             "Initialize");
        config::selectRttyOption(
            config::RttyOption::ModemMode,
            common::Common::GetIntegerSetting(common::RTTYModemSettings::RTTYMode));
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
        s.savedSpeed = common::Common::GetStringSetting(RTTYTabKeys::ModemBaud);
        s.savedShift = common::Common::GetStringSetting(RTTYTabKeys::ModemShift);

        const QStringList entries = config::rttyXcvrModeEntries(dataModeCaption());
        for (qint16 i = 0; i < 4; ++i) {
            QComboBox *list = config::rttyList(RttyList::ModemXcvrMode, i);
            {
                const QSignalBlocker quiet(list);
                list->clear();
                list->addItems(entries);
                list->setCurrentIndex(-1);
            }
            const QString fallback =
                QString::fromLatin1(common::kRTTYXcvrModeDefaults[std::size_t(i)]);
            const int entry = list->findText(common::Common::GetStringSetting(
                common::RTTYModemSettings::RTTYModemXcvrMode.at(i).orElse(fallback)));
            list->setCurrentIndex(entry >= 0 ? entry : list->findText(fallback));
        }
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

void Enable()
{
    Record("RTTYModemModule.Enable", {});
    // The modem's pane: pane 0 while it keys CW, else pane 1.
    const mainwindow::MorvaneMain *main = mainwindow::MorvaneMain::loaded();
    const bool inCW = main && main->modes.isMode(common::OperatingMode::CW) &&
                      config::cwKeyingMode() == config::CWKeyingMode::ExternalModem;
    SetReceivePane(inCW ? 0 : 1);
}

void Disable()
{
    Record("RTTYModemModule.Disable", {});
}

void Switch()
{
    Record("RTTYModemModule.Switch", {});
}

void EnableClick()
{
    mainwindow::trapErrors(procedure("EnableClick"), [] {
        const bool ticked = config::rttyModemEnabled();
        if (!state().ignoreEnable) {
            const mainwindow::MorvaneMain *main = mainwindow::MorvaneMain::loaded();
            if (ticked && main && main->ModeIsRTTY()) {
                Enable();
                RTTYXcvr::UpdateChannelSelection(true);
                ResetRTTYModem();
            } else {
                Disable();
            }
            save(common::RTTYModemSettings::RTTYModemEnabled, bit(ticked), "EnableClick");
        }
        if (mainwindow::MorvaneMain *main = mainwindow::MorvaneMain::loaded())
            main->RTTYModemImmediateTransmitCheck->setVisible(ticked);
    });
}

void LoadModels()
{
    mainwindow::trapErrors(procedure("LoadModels"), [] {
        ModelState &s = state();
        s.modelName = common::Common::GetStringSetting(RTTYTabKeys::ModemModel);
        QComboBox *list = config::rttyList(RttyList::ModemModel);
        const QStringList files =
            QDir(ModemsFolder()).entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name);
        int chosen = -1;
        {
            const QSignalBlocker quiet(list);
            list->clear();
            for (const QString &file : files) {
                list->addItem(file.left(file.size() - 4));
                if (file.left(file.size() - 4) == s.modelName)
                    chosen = list->count() - 1;
            }
            list->setCurrentIndex(-1);
        }
        if (chosen >= 0) {
            quietly(s.ignoreModel, [&] { list->setCurrentIndex(chosen); });
            SaveModel();
        }
    });
}

bool LoadModelParameters()
{
    bool loaded = false;
    mainwindow::trapErrors(procedure("LoadModelParameters"), [&] {
        ModelState &s = state();
        s.model = ModemModel();
        s.model.commands[ModemSlot::TypeAhead] = QStringLiteral("y");
        for (RttyList which : {RttyList::ModemSpeed, RttyList::ModemShift}) {
            QComboBox *list = config::rttyList(which);
            const QSignalBlocker quiet(list);
            list->clear();
        }
        config::setRttyCheckAvailable(RttyCheck::ModemReverseXmit, false);
        config::setRttyCheckAvailable(RttyCheck::ModemReverseRcv, false);
        if (s.modelName.isEmpty()) {
            show(QStringLiteral("External RTTY modem parameter file not specified"));
            return;
        }
        const QString path = QDir(ModemsFolder()).filePath(s.modelName + QStringLiteral(".txt"));
        QFile file(path);
        if (!file.exists()) {
            show(QStringLiteral("Specified external RTTY modem parameter file does not exist"));
            return;
        }
        if (!file.open(QIODevice::ReadOnly))
            throw int(platform::Err::PathFileAccessError);
        ModemEscapes escapes;
        escapes.myCall = config::myCallsign(0).trimmed().replace(QChar(216), QLatin1Char('0'));
        escapes.utc = common::UTC::ToDateTime(common::UTC::CurrentTime());
        s.model = readModemModel(file.readAll(), path, escapes);
        for (const QString &message : s.model.messages)
            show(message);
        for (const ModemModel::Entry &entry : s.model.speeds)
            addEntry(config::rttyList(RttyList::ModemSpeed), entry, s.savedSpeed, s.ignoreSpeed);
        for (const ModemModel::Entry &entry : s.model.shifts)
            addEntry(config::rttyList(RttyList::ModemShift), entry, s.savedShift, s.ignoreShift);
        if (s.model.transmitReverse)
            config::setRttyCheckAvailable(RttyCheck::ModemReverseXmit, true);
        if (s.model.receiveReverse)
            config::setRttyCheckAvailable(RttyCheck::ModemReverseRcv, true);
        if (s.model.error != 0)
            throw s.model.error;
        loaded = true;
    });
    return loaded;
}

void ModelChange()
{
    mainwindow::trapErrors(procedure("ModelChange"), [] {
        ModelState &s = state();
        const QComboBox *list = config::rttyList(RttyList::ModemModel);
        if (s.ignoreModel || list->currentIndex() < 0)
            return;
        s.modelName = list->currentText();
        LoadModelParameters();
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
    mainwindow::trapErrors(procedure("SpeedChange"), [] {
        ModelState &s = state();
        const QComboBox *list = config::rttyList(RttyList::ModemSpeed);
        if (s.ignoreSpeed || list->currentIndex() < 0)
            return;
        s.savedSpeed = list->currentText();
        SetSelectedSpeed();
        save(RTTYTabKeys::ModemBaud, s.savedSpeed, "SpeedChange");
    });
}

void ShiftChange()
{
    mainwindow::trapErrors(procedure("ShiftChange"), [] {
        ModelState &s = state();
        const QComboBox *list = config::rttyList(RttyList::ModemShift);
        if (s.ignoreShift || list->currentIndex() < 0)
            return;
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
    mainwindow::trapErrors(procedure("ResetRTTYModem"), [] {
        if (RTTYComm *comm = RTTYComm::loaded())
            comm->ClearPort();
        write(slot(ModemSlot::InitCmd));
        if (state().keyingCW) {
            write(slot(ModemSlot::CwCmd));
            sendDelayed(ModemSlot::CwDelayedCmd, ModemSlot::CwCmdDelay, [] {});
            return;
        }
        write(slot(ModemSlot::RttyCmd));
        // The box and selector commands follow the delayed command.
        sendDelayed(ModemSlot::RttyDelayedCmd, ModemSlot::RttyCmdDelay, [] {
            const auto onOff = [](RttyCheck box, int on, int off) {
                write(slot(config::rttyCheck(box) ? on : off));
            };
            onOff(RttyCheck::ModemReverseRcv, ModemSlot::RxRevOnCmd, ModemSlot::RxRevOffCmd);
            onOff(RttyCheck::ModemReverseXmit, ModemSlot::TxRevOnCmd, ModemSlot::TxRevOffCmd);
            onOff(RttyCheck::ModemUSOS, ModemSlot::UsosOnCmd, ModemSlot::UsosOffCmd);
            SetSelectedSpeed();
            SetSelectedShift();
        });
    });
}

void SaveRTTYXcvrModeSetting()
{
    save(common::RTTYModemSettings::RTTYMode,
         QString::number(config::rttyOption(config::RttyOption::ModemMode)),
         "SaveRTTYXcvrModeSetting");
}

void UpdateReceiveFrequency()
{
    Record("RTTYModemModule.UpdateReceiveFrequency", {});
}

void Terminate()
{
    Record("RTTYModemModule.Terminate", {});
    mainwindow::trapErrors(procedure("Terminate"), [] {
        save(RTTYTabKeys::ModemControlChars, bit(config::transmitPaneControlChars()), "Terminate");
        for (qint16 i = 0; i < 4; ++i)
            save(common::RTTYModemSettings::RTTYModemXcvrMode.at(i),
                 config::rttyList(RttyList::ModemXcvrMode, i)->currentText(), "Terminate");
    });
}

} // namespace rtty::RTTYModemModule
