// Serial settings texts ("9600,N,8,1") and port devices from settings files.
#include "FuzzFields.h"
#include "ShmFolder.h"

#include "platform/SerialPort.h"
#include "platform/SettingsStore.h"

#include <QFile>

#include <cstdio>
#include <cstdlib>

namespace {

// The trap kills the process at the failed check, so libFuzzer reports the input that caused it.
[[noreturn]] void fail(const char *what, const QString &text)
{
    std::fprintf(stderr, "serial_settings: %s; text \"%s\"\n", what, qUtf8Printable(text));
    __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // Runs before the first input; the final 1 replaces any inherited value, so settings files
    // under the config home land in the fuzzer's folder.
    setenv("XDG_CONFIG_HOME", fuzzing::shmFolder().toLocal8Bit().constData(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzing::FuzzFields fields(data, size);
    // Values from 0x80000000 up turn negative, so negative port numbers are tried as well as zero
    // and huge ones.
    const int portNumber = static_cast<int>(fields.u32());
    const QString device = QString::fromUtf8(fields.field());
    const QString text = QString::fromUtf8(fields.rest());

    if (const std::optional<platform::LineSettings> line = platform::parseLineSettings(text)) {
        // Refused text skips these checks; "9600,N,8,1" passes, while an accepted 5 data bits
        // would trap.
        if (line->baud <= 0 || !QByteArray("NOEMS").contains(line->parity)
            || line->dataBits < 6 || line->dataBits > 8
            || (line->stopBits != 1 && line->stopBits != 2))
            fail("accepted settings out of range", text);
    }

    const QString app = QStringLiteral("FuzzSerial");
    // One key per port number tried would grow the file run after run.
    QFile::remove(platform::settingsFilePath(app));
    const platform::SettingKey key =
        platform::SerialPortSettings::COM.at(portNumber).orElse(QString());
    platform::settingsFor(app).setValue(key, device);
    const QString found = platform::serialDeviceFor(portNumber, app);
    if (found.isEmpty() || found != found.trimmed())
        fail("device is empty or untrimmed", device);
    // A stored " /dev/ttyS0 " must come back as "/dev/ttyS0"; a blank one need only yield some
    // non-empty, trimmed name.
    if (!device.trimmed().isEmpty() && found != device.trimmed())
        fail("device is not the stored one", device);
    return 0;
}
