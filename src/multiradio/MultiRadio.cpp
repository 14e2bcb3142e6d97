#include "multiradio/MultiRadio.h"

#include "platform/CallJournal.h"

#include <QCheckBox>
#include <QComboBox>

namespace multiradio {

namespace {

void record(const char *procedure)
{
    platform::CallJournal::Record(QLatin1String("MultiRadio.") + QLatin1String(procedure), {});
}

} // namespace

MultiRadio::MultiRadio()
{
    setObjectName(QStringLiteral("MultiRadio"));
    for (QComboBox *&box : MultiRadioCWKeying)
        box = new QComboBox(this);
    for (QComboBox *&box : MultiRadioCWSerialPort)
        box = new QComboBox(this);
    MultiRadioEnabled = new QCheckBox(QStringLiteral("Enabled"), this);
    CurrentXcvrChangeTimer.setInterval(2000);
    connect(&CurrentXcvrChangeTimer, &QTimer::timeout, this,
            &MultiRadio::CurrentXcvrChangeTimer_Timer);
}

void MultiRadio::Form_Load()
{
    record("Form_Load");
}

void MultiRadio::Initialize()
{
    record("Initialize");
}
void MultiRadio::NewTransceiver()
{
    record("NewTransceiver");
}

qint16 MultiRadio::GetCurrentTransceiver()
{
    record("GetCurrentTransceiver");
    return -1;
}

qint16 MultiRadio::GetPrevTransceiver()
{
    record("GetPrevTransceiver");
    return -1;
}

QString MultiRadio::GetTransceiverStatus()
{
    return QStringLiteral("CurrXcvr = %1, PrevXcvr = %2")
        .arg(GetCurrentTransceiver())
        .arg(GetPrevTransceiver());
}

bool MultiRadio::GetXcvrChangeInProgress()
{
    record("GetXcvrChangeInProgress");
    return m_xcvrChangeInProgress;
}

void MultiRadio::CurrentXcvrChangeTimer_Timer()
{
    CurrentXcvrChangeTimer.stop();
    record("CurrentXcvrChangeTimer_Timer");
}

} // namespace multiradio
