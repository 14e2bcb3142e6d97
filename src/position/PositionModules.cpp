/*
 * Moves the station's position between the settings, the GPS port, a DDE client and the boxes of
 * the position window. Bytes from the port pass through the shared sentence assembler into
 * WindowSink, which shows course, speed and satellites and hands a position to
 * PositionModule::NewPosition. A new fix, edited coordinates or a new grid first become the shared
 * working position, from which the boxes are rewritten; texts from the settings or the DDE client
 * go straight into the boxes. PositionModule::Terminate must run before GPSModule::Terminate,
 * which unloads the window whose boxes it saves.
 */
#include "position/PositionModules.h"

#include "common/Common.h"
#include "common/ErrorTrap.h"
#include "common/SettingsKeys.h"
#include "position/DXGridModule.h"
#include "position/GPSComm.h"
#include "position/GPSSetup.h"
#include "position/NmeaSentences.h"
#include "position/PositionShellLinks.h"
#include "suitelinks/DDEClient.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <chrono>

namespace position {

namespace {

using common::trapErrors;

// The satellite count disappears this long after the last GGA with a fix.
constexpr std::chrono::milliseconds kSatelliteCountLife{5000};

struct State
{
    // The working position the boxes are rewritten from; never read elsewhere.
    LatLonPosition MyPosition;
    GPSModule::SentenceAssembler assembler;
    bool Initialized = false;
};

// The state is built on the first call, so it does not depend on the order in which static objects
// of other files are set up.
State &state()
{
    static State s;
    return s;
}

void stopSatelliteTimer()
{
    shellLinks().stopSatelliteTimer();
}

// The timer is stopped as well, since a count already hidden has nothing left to blank.
void hideSatellites(GPSSetup &setup, bool hideLabel)
{
    setup.GPSsatcount->clear();
    setup.GPSsatcount->hide();
    if (hideLabel)
        setup.GPSsatlabel->hide();
    stopSatelliteTimer();
}

// The GGA and RMC results, into the position window.
class WindowSink final : public GPSModule::GpsSink
{
public:
    // Each count starts the five seconds afresh, so the number stays visible while counts keep
    // coming in less than five seconds apart.
    void ShowSatellites(const QString &count) override
    {
        GPSSetup &setup = GPSSetup::instance();
        shellLinks().stopSatelliteTimer();
        setup.GPSsatcount->setText(count);
        setup.GPSsatcount->show();
        shellLinks().restartSatelliteTimer(kSatelliteCountLife);
    }
    void NewPosition(const QString &latitude, const QString &longitude) override
    {
        PositionModule::NewPosition(latitude, longitude);
    }
    void ShowCourse(const QString &course) override
    {
        GPSSetup::instance().MyCourse->setText(course);
    }
    void ShowSpeed(double knots) override
    {
        GPSSetup &setup = GPSSetup::instance();
        // The unit flag is passed reversed: it is true when the window does not show distances in
        // kilometres.
        setup.MySpeed->setText(GPSModule::SpeedText(knots, !setup.distancesInKilometres(),
                                                    platform::currentSymbols()));
    }
};

} // namespace

namespace GPSModule {

void Initialize()
{
    trapErrors(QStringLiteral("GPSModule.Initialize"), [] {
        // Initialized stays false until the window is ready, so an UpdateMyLocation arriving
        // meanwhile returns at once. It must be true again before the call at the end, which would
        // otherwise do nothing.
        State &s = state();
        s.Initialized = false;
        GPSSetup &setup = GPSSetup::instance();
        hideSatellites(setup, true);
        // Only a stored 1 switches GPS on; another number leaves the box unchecked.
        setup.GPSEnabledCheck->setChecked(
            common::Common::GetIntegerSetting(common::GPSSettings::Enable) == 1);
        if (setup.gpsEnabled()) {
            setup.MyLatitude->clear();
            setup.MyLongitude->clear();
            setup.MyGridSquare->clear();
        }
        // The start of a sentence left from an earlier session must not be joined to the first
        // bytes of this one.
        s.assembler.clear();
        s.Initialized = true;
        UpdateMyLocation();
    });
}

void Terminate()
{
    trapErrors(QStringLiteral("GPSModule.Terminate"), [] {
        state().Initialized = false;
        // Without a loaded window there is no check box to read, and the stored setting stays as
        // it was.
        GPSSetup *setup = GPSSetup::loaded();
        if (!setup)
            return;
        hideSatellites(*setup, true);
        // The check box has to be read before the window is unloaded below.
        common::Common::SaveSetting(common::GPSSettings::Enable, setup->gpsEnabled()
                                                                     ? QStringLiteral("1")
                                                                     : QStringLiteral("0"));
        GPSComm::unload();
        GPSSetup::unload();
    });
}

void HandleIncomingChar()
{
    trapErrors(QStringLiteral("GPSModule.HandleIncomingChar"), [] {
        GPSComm *comm = GPSComm::loaded();
        if (!comm)
            return;
        // The sink keeps nothing between events. An unfinished sentence waits in the shared
        // assembler, so a line may arrive in several pieces.
        WindowSink sink;
        HandleIncomingBytes(state().assembler, comm->ReadPort().toLatin1(), sink,
                            platform::currentSymbols());
    });
}

void UpdateMyLocation()
{
    trapErrors(QStringLiteral("GPSModule.UpdateMyLocation"), [] {
        if (!state().Initialized)
            return;
        GPSSetup &setup = GPSSetup::instance();
        if (setup.gpsEnabled())
            return;
        suitelinks::DDEClient *client = suitelinks::DDEClient::loaded();
        if (!client)
            return;
        // The grid is taken on its own, but latitude and longitude only as a pair, so a new
        // coordinate is not set beside an old one. Empty texts leave the boxes alone.
        const QString grid = client->LedgerlyMyGrid.text();
        if (!grid.isEmpty())
            setup.MyGridSquare->setText(grid);
        const QString latitude = client->LedgerlyMyLatitude.text();
        const QString longitude = client->LedgerlyMyLongitude.text();
        if (!latitude.isEmpty() && !longitude.isEmpty()) {
            setup.MyLatitude->setText(latitude);
            setup.MyLongitude->setText(longitude);
        }
    });
}

qsizetype BufferedChars()
{
    return state().assembler.buffered();
}

} // namespace GPSModule

namespace PositionModule {

// Called after GPSModule::Initialize, this would put the stored texts back into boxes that were
// cleared to wait for a fix.
void Initialize()
{
    trapErrors(QStringLiteral("PositionModule.Initialize"), [] {
        using common::PositionSettings;
        GPSSetup &setup = GPSSetup::instance();
        setup.MyLatitude->setText(common::Common::GetStringSetting(PositionSettings::MyLatitude));
        setup.MyLongitude->setText(common::Common::GetStringSetting(PositionSettings::MyLongitude));
        setup.MyGridSquare->setText(common::Common::GetStringSetting(PositionSettings::MyGrid));
    });
}

void Terminate()
{
    trapErrors(QStringLiteral("PositionModule.Terminate"), [] {
        using common::PositionSettings;
        GPSSetup *setup = GPSSetup::loaded();
        if (!setup)
            return;
        // An empty box (GPS enabled, no fix yet) keeps the stored position.
        const auto save = [](const platform::SettingKey &key, const QLineEdit *box) {
            if (!box->text().isEmpty())
                common::Common::SaveSetting(key, box->text());
        };
        // Each box is judged alone: with only the grid empty, both coordinates are saved and the
        // stored grid stays.
        save(PositionSettings::MyLatitude, setup->MyLatitude);
        save(PositionSettings::MyLongitude, setup->MyLongitude);
        save(PositionSettings::MyGrid, setup->MyGridSquare);
    });
}

// Reads the two boxes and writes the result back, which corrects what was typed: 47 75' N returns
// as 47 degrees with no minutes, because minutes of 60 or more are dropped.
void NewLatLon()
{
    trapErrors(QStringLiteral("PositionModule.NewLatLon"), [] {
        const GPSSetup &setup = GPSSetup::instance();
        state().MyPosition = ReadLatLon(setup.MyLatitude->text(), setup.MyLongitude->text(),
                                        platform::currentSymbols());
        Update();
    });
}

void NewPosition(const QString &latitude, const QString &longitude)
{
    trapErrors(QStringLiteral("PositionModule.NewPosition"), [&] {
        state().MyPosition = ReadLatLon(latitude, longitude, platform::currentSymbols());
        Update();
    });
}

// The working position is filled in place, and Update then rewrites all three boxes from it, the
// grid box included.
void NewGrid()
{
    trapErrors(QStringLiteral("PositionModule.NewGrid"), [] {
        DXGridModule::GetGridCenterLocation(GPSSetup::instance().MyGridSquare->text(),
                                            state().MyPosition);
        Update();
    });
}

// Unlike NewGrid, this rewrites only the two coordinates, so the grid box keeps the text it was
// given.
void ComputeLatLon()
{
    trapErrors(QStringLiteral("PositionModule.ComputeLatLon"), [] {
        GPSSetup &setup = GPSSetup::instance();
        LatLonPosition &position = state().MyPosition;
        DXGridModule::GetGridCenterLocation(setup.MyGridSquare->text(), position);
        setup.MyLatitude->setText(LatitudeString(position));
        setup.MyLongitude->setText(LongitudeString(position));
    });
}

// The grid is derived from the same position as the coordinates, so the three boxes agree
// afterwards. MyPosition must be set before the call.
void Update()
{
    trapErrors(QStringLiteral("PositionModule.Update"), [] {
        GPSSetup &setup = GPSSetup::instance();
        const LatLonPosition &position = state().MyPosition;
        setup.MyLatitude->setText(LatitudeString(position));
        setup.MyLongitude->setText(LongitudeString(position));
        setup.MyGridSquare->setText(DXGridModule::GetGridSquare(position));
    });
}

} // namespace PositionModule
} // namespace position
