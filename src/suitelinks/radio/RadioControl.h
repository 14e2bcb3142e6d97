#pragma once

#include <QString>
#include <functional>

class QLineEdit;

// What the modes, the display and the settings ask of the suite links: the
// transceiver through its control application, the partners' state, and the
// items the program serves. The suite-link client fills the links when it
// starts; until then each call does nothing and each answer is neutral
// (nothing connected, no text, no item), as with no partner running.
namespace suitelinks::radio {

// The client's linked items that a partner keeps current.
enum class ClientItem {
    RadioMode,
    RadioSplit,
    RadioVFO,
    RadioDual,
    RadioRTTYSubmode,
    DataModeCaption,
    CurrentXcvr,
    XCVRCWCapability,
    XCVRCWSpeed,
};

// The program's own served items.
enum class ServedItem {
    RXFreq,
    Freq,
    ContestMode,
};

struct Links
{
    // --- Partners -------------------------------------------------------------
    std::function<bool(qint16 server)> serverConnected;

    // --- Commands to the transceiver-control application -----------------------
    std::function<void()> transmit;
    std::function<void()> receive;
    std::function<void(double frequencyKHz)> qsy;
    std::function<void(const QString &freq, const QString &mode, const QString &preserve)>
        xcvrFreqMode;
    std::function<void(const QString &mode)> setXcvrMode;
    std::function<void(const QString &freq, bool suppressDual, bool suppressModeUpdate)>
        setXcvrSplit;
    std::function<void(const QString &freq)> setXcvrMonoSplit;
    std::function<void()> equalizeVFOs;
    std::function<void()> enableXcvrSplit;
    std::function<void()> disableXcvrSplit;
    std::function<void()> enableXcvrDual;
    std::function<void()> trackMorvaneFreq; // the logging application follows us
    std::function<void()> updateSplit;      // the frequency boxes' links follow the split box
    std::function<QString()> xcvrOperatingMode;
    std::function<void(const QString &chars)> transmitCharacters;
    std::function<void()> stopRttyTransmission;
    std::function<void(const QString &wpm)> updateCWSpeed;
    std::function<void(bool suppress)> suppressCWSpeedUpdate;
    std::function<void()> abortCW;
    std::function<void()> clearCWBuffer;

    // --- The transceiver's state ---------------------------------------------------
    std::function<bool()> radioIsSplit;
    std::function<bool()> radioIsDual;
    std::function<bool()> clientLoaded;
    // The item's text, loading the client window as its first use does.
    std::function<QString(ClientItem item)> itemText;
    // RadioSplit reads "0" until the transceiver says otherwise; nothing while
    // the client is not loaded.
    std::function<void()> clearRadioSplit;
    std::function<void()> resetOpSelectionInProgress;
    // The client's key timers (when it is loaded) key up or down from the
    // event loop.
    std::function<void(bool down)> armCWKey;
    // The current mode reaches the partners when the timer fires; the client
    // window is loaded for it.
    std::function<void(int intervalMs, bool makeSingleShot)> startOpModeTimer;

    // --- Lookups and spots ----------------------------------------------------------
    std::function<void(const QString &grid)> showGrid;
    std::function<void(qint16 type)> setSpotColor;
    std::function<void()> setCallsignFontBold;
    std::function<void(const QString &callsign, const QString &grid, qint16 pane)> lookup;
    std::function<void(const QString &callsign, const QString &prefix, const QString &grid,
                       bool ignorable)>
        asyncPrefixLookup;
    // The spot-collecting application's "conveyspot" command.
    std::function<void(const QString &callsign, const QString &frequency, const QString &mode,
                       qint16 kind, const QString &notes)>
        conveySpot;

    // --- The program's own server -----------------------------------------------------
    // The served item, or null while the server is not loaded.
    std::function<QLineEdit *(ServedItem item)> servedItem;
    // True while the server carries out a spot directive.
    std::function<bool()> servicingSpotDirective;
    // Sets "" and then the old text again, so that linked partners hear it.
    std::function<void(QLineEdit *item)> pulseText;
};

void setLinks(Links links);
const Links &links();

// The calls, each through its link (see Links).
bool serverConnected(qint16 server);

void transmit();
void receive();
void qsy(double frequencyKHz);
void xcvrFreqMode(const QString &freq, const QString &mode, const QString &preserve);
void setXcvrMode(const QString &mode);
void setXcvrSplit(const QString &freq, bool suppressDual, bool suppressModeUpdate);
void setXcvrMonoSplit(const QString &freq);
void equalizeVFOs();
void enableXcvrSplit();
void disableXcvrSplit();
void enableXcvrDual();
void trackMorvaneFreq();
void updateSplit();
QString xcvrOperatingMode();
void transmitCharacters(const QString &chars);
void stopRttyTransmission();
void updateCWSpeed(const QString &wpm);
void suppressCWSpeedUpdate(bool suppress);
void abortCW();
void clearCWBuffer();

bool radioIsSplit();
bool radioIsDual();
bool clientLoaded();
QString itemText(ClientItem item);
// The item's text, or "" while the client is not loaded (it is not loaded for this).
QString loadedItemText(ClientItem item);
void clearRadioSplit();
void resetOpSelectionInProgress();
void armCWKey(bool down);
void startOpModeTimer(int intervalMs, bool makeSingleShot);

void showGrid(const QString &grid);
void setSpotColor(qint16 type);
void setCallsignFontBold();
void lookup(const QString &callsign, const QString &grid, qint16 pane);
void asyncPrefixLookup(const QString &callsign, const QString &prefix, const QString &grid,
                       bool ignorable);
void conveySpot(const QString &callsign, const QString &frequency, const QString &mode, qint16 kind,
                const QString &notes);

QLineEdit *servedItem(ServedItem item);
bool servicingSpotDirective();
void pulseText(QLineEdit *item);

} // namespace suitelinks::radio
