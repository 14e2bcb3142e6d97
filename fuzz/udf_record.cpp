// The logging application's user-defined item definitions: a whole set of
// parameters applied as the DDE server's timer applies it, then typed keys.
// Input: one field (length byte, bytes) is the record; the rest are pairs
// of (item, key) bytes typed into the items.
#include "DdeSandbox.h"
#include "FuzzFields.h"
#include "mainwindow/MorvaneMain.h"
#include "platform/AudioDevices.h"
#include "platform/CallJournal.h"
#include "platform/SettingsStore.h"
#include "pskengine/EngineCalls.h"
#include "pskengine/FakePskEngine.h"
#include "qsoinfo/UserDefinedFieldsModule.h"
#include "suitelinks/DDECommon.h"

#include <QComboBox>
#include <cstdint>
#include <cstdio>

namespace {

namespace Udf = qsoinfo::UserDefinedFieldsModule;

[[noreturn]] void fail(const char *what, const QString &record)
{
    std::fprintf(stderr, "udf_record: %s (record \"%s\")\n", what, qPrintable(record.left(200)));
    __builtin_trap();
}

mainwindow::MorvaneMain &loaded()
{
    static mainwindow::MorvaneMain &main = []() -> mainwindow::MorvaneMain & {
        platform::settingsFor("Morvane").setValue("General", "Mode", "0");
        platform::settingsFor("Morvane").setValue("General", "Callsign", "W9TST");
        static platform::AudioDevices noDevices{nullptr};
        static pskengine::FakePskEngine engine;
        pskengine::setProcessDevices(&noDevices);
        pskengine::setProcessEngine(&engine);
        mainwindow::MorvaneMain &m = mainwindow::MorvaneMain::instance();
        m.Form_Load();
        ddesandbox::unloadWindowsAtExit();
        return m;
    }();
    return main;
}

void check(mainwindow::MorvaneMain &main, const QString &record)
{
    for (qint16 i = 0; i < 8; ++i) {
        if (main.qsoFields.CaptureUDFCombo[std::size_t(i)]->count() > 100)
            fail("a list holds more than 100 entries", record);
        const qint16 style = Udf::ItemStyle(i);
        if (style < 0 || style > 10)
            fail("a style outside 0 to 10", record);
    }
    for (const qint16 index : {Udf::GetNpotaField(), Udf::GetPOTAField(), Udf::GetWWFFField()}) {
        if (index < -1 || index > 7)
            fail("a reference item outside -1 and 0 to 7", record);
    }
}

} // namespace

// The window is built before the first input, so that no input's time
// limit pays for its start-up.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    ddesandbox::start();
    loaded();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ddesandbox::clearLog();
    mainwindow::MorvaneMain &main = loaded();
    fuzzing::FuzzFields fields(data, size);
    const QString record = QString::fromUtf8(fields.field());
    Udf::ClearNewUDFCombos();
    for (const suitelinks::DDEToken &token : suitelinks::DDECommon::readRecord(record).tokens)
        Udf::UpdateParameter(token.name, token.value);
    Udf::ProcessNewUDFCombos();
    check(main, record);
    const QByteArray keys = fields.rest();
    for (qsizetype i = 0; i + 1 < keys.size(); i += 2) {
        const qint16 item = qint16(quint8(keys.at(i)) % 8);
        const qint16 key = qint16(quint8(keys.at(i + 1)));
        const qint16 typed = Udf::ProcessUDFKeystroke(item, key, QStringLiteral("1,2"));
        if (typed < 0 || typed > 255)
            fail("a key outside the single-byte codes", record);
    }
    Udf::InitializeUserDefinedFields();
    check(main, record);
    platform::CallJournal::Clear();
    return 0;
}
