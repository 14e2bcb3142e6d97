// Settings files as another program, an older version or a damaged disk left
// them, read and rewritten by the settings store; the store's text escapes.
#include "FuzzFields.h"
#include "ShmFolder.h"

#include "platform/SettingsStore.h"

#include <QFile>
#include <QHash>

#include <cstdio>
#include <cstdlib>

namespace {

using platform::SettingsStore;

[[noreturn]] void fail(const char *what, const QString &section, const QString &key)
{
    std::fprintf(stderr, "settings_file: %s; section \"%s\", key \"%s\"\n", what,
                 qUtf8Printable(section), qUtf8Printable(key));
    __builtin_trap();
}

void checkEscapes(const QString &text)
{
    if (platform::unescapeSettingText(platform::escapeSettingText(text)) != text)
        fail("unescape(escape(t)) differs from t", text, QString());
}

struct Stored
{
    QString section;
    QString key;
    QString value;
};

QList<Stored> everything(const SettingsStore &store)
{
    QList<Stored> all;
    for (const QString &section : store.sections()) {
        for (const QString &key : store.keys(section))
            all.append({section, key, store.value(section, key).value_or(QString())});
    }
    return all;
}

bool sameSetting(const Stored &s, const QString &section, const QString &key)
{
    return s.section.compare(section, Qt::CaseInsensitive) == 0
           && s.key.compare(key, Qt::CaseInsensitive) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    checkEscapes(QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size)));

    fuzzing::FuzzFields fields(data, size);
    const QString section = QString::fromUtf8(fields.field());
    const QString key = QString::fromUtf8(fields.field());
    const QString value = QString::fromUtf8(fields.field());
    const QByteArray fileBytes = fields.rest();
    checkEscapes(section);
    checkEscapes(key);
    checkEscapes(value);

    const QString path = fuzzing::shmFolder() + QStringLiteral("/App.ini");
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || file.write(fileBytes) != fileBytes.size())
            std::abort(); // the fuzzer's own folder, not the code under test
    }

    QList<Stored> before;
    {
        SettingsStore writer(path);
        before = everything(writer);
        if (!writer.setValue(section, key, value))
            fail("setValue failed on a writable file", section, key);
        if (writer.value(section, key) != value)
            fail("the writer does not read back its value", section, key);
        // A change may wait for the store's timer; another store reads only
        // the file.
        if (!writer.flush())
            fail("flush failed on a writable file", section, key);
    }

    const SettingsStore reader(path);
    if (reader.value(section, key) != value)
        fail("a fresh store reads another value than was written", section, key);
    // Rewriting the file keeps every other setting the first read found.
    for (const Stored &s : before) {
        if (sameSetting(s, section, key))
            continue;
        if (reader.value(s.section, s.key) != s.value)
            fail("a setting of the old file changed when another was written", s.section, s.key);
    }
    return 0;
}
