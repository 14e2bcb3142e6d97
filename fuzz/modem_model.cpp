// An external modem's model file, which the operator picks from any folder:
// the reading keeps to its 64 parameters, its slots and its speed table, and
// every speed or shift names a parameter that was read.
#include "rtty/modem/ModemModel.h"

#include <QDateTime>

#include <cstdint>
#include <cstdio>

namespace {

[[noreturn]] void fail(const char *what, const QByteArray &bytes)
{
    std::fprintf(stderr, "modem_model: %s; file \"%s\"\n", what,
                 bytes.left(300).toPercentEncoding(" =<>").constData());
    __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const rtty::ModemEscapes escapes{QStringLiteral("W9TST"),
                                     QDateTime(QDate(2026, 3, 7), QTime(14, 5), Qt::UTC)};
    const rtty::ModemModel model = rtty::readModemModel(bytes, QStringLiteral("/m/x.txt"), escapes);

    if (model.parameters.size() > std::size_t(rtty::ModemModel::kMaxParameters))
        fail("more than 64 parameters", bytes);
    for (const auto *entries : {&model.speeds, &model.shifts}) {
        for (const rtty::ModemModel::Entry &entry : *entries) {
            if (entry.parameter < 1 || std::size_t(entry.parameter) > model.parameters.size())
                fail("a speed or shift names no parameter read", bytes);
        }
    }
    // Too many lines are told once, however many there are.
    if (model.messages.filter(QStringLiteral("Too many parameters")).size() > 1)
        fail("too many parameters told more than once", bytes);
    for (const rtty::ModemModel::Parameter &parameter : model.parameters) {
        if (parameter.key != parameter.key.toLower())
            fail("a key was not lower-cased", bytes);
    }
    return 0;
}
