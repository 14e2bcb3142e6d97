// Latitude and longitude texts of the operator, the settings and partners:
// the readers, the grid functions and the great-circle vector. An angle is
// the failure value or reads back from its own text, an azimuth is -1 or
// within 0-360, and a square's centre gives the square back.
#include "FuzzFields.h"
#include "ShmFolder.h"
#include "common/Common.h"
#include "platform/LocaleProvider.h"
#include "platform/Services.h"
#include "platform/SingleByte.h"
#include "position/DXGridModule.h"
#include "position/OwnPosition.h"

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
    std::fprintf(stderr, "latlon: %s: \"%s\"\n", what, qUtf8Printable(text));
    std::abort();
}

LatLonAngle checkedAngle(const QString &text, const platform::NumberSymbols &symbols)
{
    const LatLonAngle angle = LatLonModule::ParseLatLon(text, symbols);
    if (angle == kUnreadableAngle)
        return angle;
    const LatLonPosition p{angle, angle};
    if (LatLonModule::ParseLatLon(LatLonModule::LatitudeString(p), symbols) != angle)
        fail("an angle does not read back from its text", text);
    return angle;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    platform::Services services;
    services.locale = &fuzzLocale();
    platform::installServices(services);
    common::Common::Initialize(fuzzing::shmFolder() + QStringLiteral("/ErrorLog.txt"));
    return 0;
}

// Input: a flags byte (bit 0 a "," locale, bit 1 miles), then length-prefixed
// fields: own latitude, own longitude, target latitude, target longitude,
// path, grid square.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzing::FuzzFields fields(data, size);
    const uint8_t flags = fields.byte();
    const platform::NumberSymbols symbols =
        (flags & 1) ? platform::NumberSymbols{",", "."} : platform::NumberSymbols{".", ","};
    fuzzLocale().decimal = symbols.decimal;
    fuzzLocale().group = symbols.group;
    const bool miles = flags & 2;
    const QString ownLat = platform::fromSingleByte(fields.field());
    const QString ownLon = platform::fromSingleByte(fields.field());
    const LatLonPosition target{checkedAngle(platform::fromSingleByte(fields.field()), symbols),
                                checkedAngle(platform::fromSingleByte(fields.field()), symbols)};
    const QString path = platform::fromSingleByte(fields.field());
    const QString grid = platform::fromSingleByte(fields.rest());
    checkedAngle(ownLat, symbols);
    checkedAngle(ownLon, symbols);

    const PathVector v = LatLonModule::ComputeVector(ownLat, ownLon, target, path, miles);
    if (!(v.Azimuth == -1.0f || (v.Azimuth >= 0.0f && v.Azimuth <= 360.0f)))
        fail("an azimuth out of range", QString::number(v.Azimuth));
    if (!std::isfinite(v.Distance) || v.Distance < 0.0f)
        fail("a distance out of range", QString::number(v.Distance));

    (void)DXGridModule::GetGridSquare(target);
    (void)PositionModule::ConvertLatLonToLocation(ownLat, symbols);
    (void)PositionModule::ReadLatLon(ownLat, ownLon, symbols);
    LatLonPosition centre;
    DXGridModule::GetGridCenterLocation(grid, centre);
    if (DXGridModule::IsGridSquare(grid)) {
        const QString square = DXGridModule::GetGridSquare(centre);
        const QString expected = DXGridModule::formatgrid(grid).left(6);
        if (square.left(expected.size()) != expected)
            fail("a square's centre gives another square", grid + QLatin1String(" -> ") + square);
    } else if (centre.Latitude.Degrees != kUnreadableDegrees) {
        fail("an invalid square has a centre", grid);
    }
    return 0;
}
