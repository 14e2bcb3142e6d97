/*
 * Forwards each request to a function held in one shared table, so callers need not know the
 * client that carries it out. Commands go through run and questions through ask, which supplies
 * the answer when the slot is empty. The table is looked up at the time of each call, so a new
 * setLinks takes effect from the next call on. Nothing locks the table, so replacing it and
 * calling through it must not overlap between threads.
 */
#include "suitelinks/radio/RadioControl.h"

#include <utility>

namespace suitelinks::radio {

namespace {

// A function-local static is built on first use, so even a call made during static initialisation
// finds a constructed, empty table.
Links &stored()
{
    static Links links;
    return links;
}

// Runs a filled link; an empty one does nothing.
template <typename Link, typename... Args> void run(const Link &link, Args &&...args)
{
    // Calling an empty std::function would throw std::bad_function_call.
    if (link)
        link(std::forward<Args>(args)...);
}

// A filled link's answer, or the neutral one.
template <typename Result, typename Link, typename... Args>
Result ask(const Link &link, Result neutral, Args &&...args)
{
    // Result is deduced from the neutral value, so that argument's type fixes the return type.
    return link ? link(std::forward<Args>(args)...) : neutral;
}

} // namespace

void setLinks(Links links)
{
    // Replaces the whole table: a slot left empty in the new one goes back to neutral even if the
    // old one had filled it.
    stored() = std::move(links);
}

const Links &links()
{
    return stored();
}

bool serverConnected(qint16 server)
{
    return ask(links().serverConnected, false, server);
}

void transmit()
{
    run(links().transmit);
}

void receive()
{
    run(links().receive);
}

void qsy(double frequencyKHz)
{
    run(links().qsy, frequencyKHz);
}

void xcvrFreqMode(const QString &freq, const QString &mode, const QString &preserve)
{
    run(links().xcvrFreqMode, freq, mode, preserve);
}

void setXcvrMode(const QString &mode)
{
    run(links().setXcvrMode, mode);
}

void setXcvrSplit(const QString &freq, bool suppressDual, bool suppressModeUpdate)
{
    // The two bools sit side by side, so swapping them would still compile; keep the order of the
    // signature in Links.
    run(links().setXcvrSplit, freq, suppressDual, suppressModeUpdate);
}

void setXcvrMonoSplit(const QString &freq)
{
    run(links().setXcvrMonoSplit, freq);
}

void equalizeVFOs()
{
    run(links().equalizeVFOs);
}

void enableXcvrSplit()
{
    run(links().enableXcvrSplit);
}

void disableXcvrSplit()
{
    run(links().disableXcvrSplit);
}

void enableXcvrDual()
{
    run(links().enableXcvrDual);
}

void trackMorvaneFreq()
{
    run(links().trackMorvaneFreq);
}

void updateSplit()
{
    run(links().updateSplit);
}

QString xcvrOperatingMode()
{
    // "~": no frequency-and-mode command went out yet.
    return ask(links().xcvrOperatingMode, QStringLiteral("~"));
}

void transmitCharacters(const QString &chars)
{
    run(links().transmitCharacters, chars);
}

void stopRttyTransmission()
{
    run(links().stopRttyTransmission);
}

void updateCWSpeed(const QString &wpm)
{
    run(links().updateCWSpeed, wpm);
}

void suppressCWSpeedUpdate(bool suppress)
{
    run(links().suppressCWSpeedUpdate, suppress);
}

void abortCW()
{
    run(links().abortCW);
}

void clearCWBuffer()
{
    run(links().clearCWBuffer);
}

bool radioIsSplit()
{
    // False stands for an empty link as well as for no split.
    return ask(links().radioIsSplit, false);
}

bool radioIsDual()
{
    return ask(links().radioIsDual, false);
}

bool clientLoaded()
{
    return ask(links().clientLoaded, false);
}

QString itemText(ClientItem item)
{
    return ask(links().itemText, QString(), item);
}

QString loadedItemText(ClientItem item)
{
    // The order matters: the itemText link may load the client window, so it is reached only after
    // clientLoaded has answered true.
    return clientLoaded() ? itemText(item) : QString();
}

void clearRadioSplit()
{
    run(links().clearRadioSplit);
}

void resetOpSelectionInProgress()
{
    run(links().resetOpSelectionInProgress);
}

void armCWKey(bool down)
{
    run(links().armCWKey, down);
}

void startOpModeTimer(int intervalMs, bool makeSingleShot)
{
    run(links().startOpModeTimer, intervalMs, makeSingleShot);
}

void showGrid(const QString &grid)
{
    run(links().showGrid, grid);
}

void setSpotColor(qint16 type)
{
    run(links().setSpotColor, type);
}

void setCallsignFontBold()
{
    run(links().setCallsignFontBold);
}

void lookup(const QString &callsign, const QString &grid, qint16 pane)
{
    run(links().lookup, callsign, grid, pane);
}

void asyncPrefixLookup(const QString &callsign, const QString &prefix, const QString &grid,
                       bool ignorable)
{
    run(links().asyncPrefixLookup, callsign, prefix, grid, ignorable);
}

void conveySpot(const QString &callsign, const QString &frequency, const QString &mode, qint16 kind,
                const QString &notes)
{
    run(links().conveySpot, callsign, frequency, mode, kind, notes);
}

QLineEdit *servedItem(ServedItem item)
{
    // The cast is needed because a bare nullptr would make Result std::nullptr_t, to which a
    // QLineEdit pointer does not convert.
    return ask(links().servedItem, static_cast<QLineEdit *>(nullptr), item);
}

bool servicingSpotDirective()
{
    return ask(links().servicingSpotDirective, false);
}

void pulseText(QLineEdit *item)
{
    run(links().pulseText, item);
}

} // namespace suitelinks::radio
