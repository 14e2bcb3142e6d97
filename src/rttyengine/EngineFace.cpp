#include "rttyengine/EngineFace.h"

namespace rttyengine {

EngineWindowOption engineWindowOption(const QStringList &arguments)
{
    EngineWindowOption option;
    // "-m" wins over "-t"; without either the window starts minimised.
    if (arguments.contains(QStringLiteral("-m")) || !arguments.contains(QStringLiteral("-t")))
        return option;
    option.shown = true;
    option.onTop = !arguments.contains(QStringLiteral("-a"));
    return option;
}

} // namespace rttyengine
