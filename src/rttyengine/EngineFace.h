#pragma once

#include <QStringList>
#include <QtGlobal>

namespace rttyengine {

// The engine's own window as the engine core sees it; the program sets one
// only when a display is there, so that the core stays free of widgets.
class EngineFace
{
public:
    virtual ~EngineFace() = default;
    // A show command of the platform (hide, show normally, minimise).
    virtual void showCommand(int command) = 0;
    virtual void openSetup() = 0;
    // The host's display word: spectrum width, XY size, quality and on.
    virtual void displayWord(qint32 word) = 0;
};

// How the command line asks the window to start.
struct EngineWindowOption
{
    bool shown = false;  // "-t"; else "-m": minimised
    bool onTop = false;  // "-t" without "-a"
    bool operator==(const EngineWindowOption &) const = default;
};
EngineWindowOption engineWindowOption(const QStringList &arguments);

} // namespace rttyengine
