#include "decoder/ComPortDialogs.h"

#include "decoder/ComPorts.h"
#include "decoder/DecoderOutput.h"
#include "decoder/DecoderSettings.h"
#include "decoder/DecoderSettingsFile.h"

#include "platform/SerialPort.h"
#include "platform/SettingsStore.h"

#include <sys/stat.h>

namespace decoder {

namespace {
constexpr int kListedPorts = 16;
const QString kNoPort = QStringLiteral("NONE");

void askForPort(DecoderOutput &output)
{
    output.MessageBox(QStringLiteral("Please select COM Port or Cancel"), kDefaultCaption, 0, true);
}
} // namespace

ComPortList ListComPorts(int first, const QString &stored, const std::function<bool(int)> &present)
{
    ComPortList list;
    for (int n = first; n <= kHighestComPort && list.names.size() < kListedPorts; ++n)
        if (present(n))
            list.names << QStringLiteral("COM%1").arg(n);
    list.selected = int(list.names.indexOf(stored));
    return list;
}

bool ComPortPresent(int number)
{
    if (number < 1)
        return false;
    struct stat st{};
    return ::stat(platform::serialDeviceFor(number).toLocal8Bit().constData(), &st) == 0
           && S_ISCHR(st.st_mode);
}

int AdjustPttForKeyingLine(int line, int pttChoice)
{
    if (line == 1 && pttChoice == 2)
        return 1;
    if (line == 0 && pttChoice == 1)
        return 2;
    return pttChoice;
}

bool AcceptFskPortDialog(DecoderState &state, platform::SettingsStore &store,
                         ComPortTransmitters &ports, DecoderOutput &output,
                         const FskPortChoice &choice)
{
    ports.closePorts();
    if (choice.selected.isEmpty()) {
        askForPort(output);
        return false;
    }
    if (ports.openFskPort(choice.selected) != 0)
        return false;
    DecoderSettings &s = state.settings;
    s.FskLine = choice.line;
    s.FskInvert = choice.invert;
    s.PttLine = AdjustPttForKeyingLine(choice.line, choice.ptt);
    store.setValue(SorrelinSettings::DTRorRTSorTxD, QString::number(s.FskLine.load()));
    store.setValue(SorrelinSettings::NORMorINVERT, QString::number(s.FskInvert.load()));
    store.setValue(SorrelinSettings::PTT, QString::number(s.PttLine.load()));
    ports.restLines();
    s.setFskPortName(choice.selected);
    s.setPttPortName(s.PttLine.load() != 0 ? choice.selected : kNoPort);
    store.setValue(SorrelinSettings::FSKCOMport, s.fskPortName());
    store.setValue(SorrelinSettings::PTTCOMport, s.pttPortName());
    return true;
}

bool AcceptPttPortDialog(DecoderState &state, platform::SettingsStore &store,
                         ComPortTransmitters &ports, DecoderOutput &output,
                         const QString &selected, int pendingLine)
{
    if (pendingLine != 0 && selected.isEmpty()) {
        askForPort(output);
        return false;
    }
    DecoderSettings &s = state.settings;
    if (ports.openPttPort(selected, pendingLine) == 1) {
        s.PttLine = pendingLine;
        store.setValue(SorrelinSettings::PTT, QString::number(pendingLine));
        s.setPttPortName(selected);
        store.setValue(SorrelinSettings::PTTCOMport, selected);
        ports.PttOff();
        return true;
    }
    if (pendingLine != 0)
        return false;
    s.PttLine = 0;
    s.setPttPortName(kNoPort);
    store.setValue(SorrelinSettings::PTT, QStringLiteral("0"));
    store.setValue(SorrelinSettings::PTTCOMport, kNoPort);
    return true;
}

bool AcceptTinyFskPortDialog(DecoderState &state, platform::SettingsStore &store,
                             ComPortTransmitters &ports, DecoderOutput &output,
                             const QString &selected, const QString &openingSelection,
                             QChar polarity)
{
    if (selected.isEmpty()) {
        askForPort(output);
        return false;
    }
    const bool reopenSame = selected == openingSelection && !ports.fskPortOpen();
    if (selected != openingSelection || reopenSame) {
        ports.CloseFskPort();
        if (ports.OpenTinyFskPort(selected) != 0)
            return false;
    }
    DecoderSettings &s = state.settings;
    s.setFskPortName(selected);
    store.setValue(SorrelinSettings::FSKCOMport, selected);
    s.setPttPortName(kNoPort);
    store.setValue(SorrelinSettings::PTTCOMport, kNoPort);
    s.setMarkPolarity(polarity);
    store.setValue(SorrelinSettings::Markpolarity, QString(polarity));
    if (reopenSame)
        ports.StartTinyFskConfigThread();
    return true;
}

} // namespace decoder
