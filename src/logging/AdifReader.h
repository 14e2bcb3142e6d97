#pragma once

// A reader of ADIF files written for the tests from the ADIF definition
// alone, sharing nothing with the program's writer: a header is any text
// before "<EOH>" when the file does not start with "<"; a field is
// "<name:length[:type]>" followed by exactly `length` bytes; names and
// "<EOR>"/"<EOH>" in any case; text between fields is ignored. A length
// counts bytes, or characters when the text is given decoded.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace adiftest {

// Bytes for a file in a single-byte code page (or one whose lengths count
// bytes); a QString for a UTF-8 file whose lengths count characters.
template <typename Text>
struct BasicAdifFile
{
    using Field = QPair<Text, Text>; // name in upper case, value
    using Record = QList<Field>;
    Text header;
    QList<Record> records;
    QList<Field> open; // fields after the last <EOR>, which no record closed
    bool malformed = false;
};

using AdifFile = BasicAdifFile<QByteArray>;
using Field = AdifFile::Field;
using Record = AdifFile::Record;

template <typename Text>
BasicAdifFile<Text> readAdifAs(const Text &bytes)
{
    BasicAdifFile<Text> file;
    qsizetype at = 0;
    if (!bytes.startsWith('<')) {
        const qsizetype eoh = bytes.toUpper().indexOf("<EOH>");
        if (eoh < 0) {
            file.header = bytes;
            return file;
        }
        file.header = bytes.left(eoh);
        at = eoh + 5;
    }
    typename BasicAdifFile<Text>::Record current;
    while (true) {
        const qsizetype lt = bytes.indexOf('<', at);
        if (lt < 0)
            break;
        const qsizetype gt = bytes.indexOf('>', lt);
        if (gt < 0) {
            file.malformed = true;
            break;
        }
        const auto parts = bytes.mid(lt + 1, gt - lt - 1).split(':');
        const Text name = parts.at(0).trimmed().toUpper();
        if (parts.size() == 1) {
            if (name == "EOR") {
                file.records.append(current);
                current.clear();
            } else if (name != "EOH") {
                file.malformed = true;
            }
            at = gt + 1;
            continue;
        }
        bool ok = false;
        const qsizetype length = parts.at(1).trimmed().toLongLong(&ok);
        if (!ok || length < 0 || gt + 1 + length > bytes.size()) {
            file.malformed = true;
            break;
        }
        current.append({name, bytes.mid(gt + 1, length)});
        at = gt + 1 + length;
    }
    file.open = current;
    return file;
}

inline AdifFile readAdif(const QByteArray &bytes)
{
    return readAdifAs(bytes);
}

} // namespace adiftest
