// Bytes from a GPS receiver's port, in arrivals of 1 to 64 bytes, through the
// sentence assembler and the GGA and RMC actions. The assembler never holds
// more than one line's limit, and a position reaches the own position only
// from number fields with hemisphere letters.
#include "FuzzFields.h"
#include "ShmFolder.h"
#include "common/Common.h"
#include "platform/LocaleProvider.h"
#include "platform/Services.h"
#include "position/NmeaSentences.h"
#include "position/OwnPosition.h"

#include <QRegularExpression>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

using namespace position;

platform::FakeLocale &fuzzLocale()
{
    static platform::FakeLocale locale;
    return locale;
}

[[noreturn]] void fail(const char *what, const QString &text)
{
    std::fprintf(stderr, "nmea: %s: \"%s\"\n", what, qUtf8Printable(text));
    std::abort();
}

// "48 7' 2\" N": whole degrees, minutes and seconds and the hemisphere, so
// the text reads alike in every locale.
void checkPositionText(const QString &text, const QString &letters)
{
    static const QRegularExpression form(
        QStringLiteral("^(\\d{1,3}) (\\d{1,2})' (\\d{1,2})\" ([A-Z])$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch() || !letters.contains(m.captured(4)))
        fail("position text not in degrees, minutes, seconds and hemisphere", text);
    if (m.captured(2).toInt() >= 60 || m.captured(3).toInt() >= 60)
        fail("position text with 60 minutes or seconds", text);
}

class CheckingSink final : public GPSModule::GpsSink
{
public:
    explicit CheckingSink(const platform::NumberSymbols &symbols)
        : m_symbols(symbols)
    {
    }
    void ShowSatellites(const QString &) override {}
    void NewPosition(const QString &latitude, const QString &longitude) override
    {
        checkPositionText(latitude, QStringLiteral("NS"));
        checkPositionText(longitude, QStringLiteral("EW"));
        const LatLonPosition p = PositionModule::ReadLatLon(latitude, longitude, m_symbols);
        if (p.Latitude.Degrees > 90 || p.Longitude.Degrees > 180 || p.Latitude.Degrees < 0 ||
            p.Longitude.Degrees < 0)
            fail("a position out of range", latitude + QLatin1String(" / ") + longitude);
    }
    void ShowCourse(const QString &) override {}
    void ShowSpeed(double knots) override
    {
        if (!std::isfinite(knots))
            fail("a speed that is not a number", QString::number(knots));
        (void)GPSModule::SpeedText(knots, true, m_symbols);
    }

private:
    platform::NumberSymbols m_symbols;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    platform::Services services;
    services.locale = &fuzzLocale();
    platform::installServices(services);
    common::Common::Initialize(fuzzing::shmFolder() + QStringLiteral("/ErrorLog.txt"));
    return 0;
}

// Input: a flags byte (bit 0: a "," locale), four bytes seeding the arrival
// sizes, then the port's bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzing::FuzzFields fields(data, size);
    const bool comma = fields.byte() & 1;
    const platform::NumberSymbols symbols =
        comma ? platform::NumberSymbols{",", "."} : platform::NumberSymbols{".", ","};
    fuzzLocale().decimal = symbols.decimal;
    fuzzLocale().group = symbols.group;
    uint32_t seed = fields.u32();
    const QByteArray bytes = fields.rest();

    GPSModule::SentenceAssembler assembler;
    CheckingSink sink(symbols);
    for (qsizetype at = 0; at < bytes.size();) {
        seed = seed * 1664525u + 1013904223u;
        const qsizetype n = qsizetype((seed >> 16) % 64) + 1;
        GPSModule::HandleIncomingBytes(assembler, bytes.mid(at, n), sink, symbols);
        at += n;
        if (assembler.buffered() > GPSModule::kMaxSentenceChars)
            fail("the assembler holds more than a line", QString::number(assembler.buffered()));
    }
    return 0;
}
