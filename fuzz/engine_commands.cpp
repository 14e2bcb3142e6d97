// Commands as any program of the user may post them to the engine: pairs of
// 32-bit code and value. Whatever comes, the kept parameters stay in their
// ranges and only the parameter and speed commands answer.
#include "rttyengine/EngineCommands.h"
#include "rtty/protocol/EngineProtocol.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

[[noreturn]] void fail(const char *what, int code, qint32 value)
{
    std::fprintf(stderr, "engine_commands: %s after code %d, value %d\n", what, code, value);
    std::abort();
}

bool tone(qint32 hz)
{
    return hz >= 100 && hz <= 3900;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace rttyengine;
    EngineCommands commands;
    for (std::size_t at = 0; at + 8 <= size; at += 8) {
        qint32 code = 0;
        qint32 value = 0;
        std::memcpy(&code, data + at, 4);
        std::memcpy(&value, data + at + 4, 4);
        const EngineOutcome out = commands.dispatch(code, value);
        const EngineParameters &p = commands.parameters();
        if (!tone(p.rxMark) || !tone(p.rxSpace) || !tone(p.txMark) || !tone(p.txMark + p.txShift))
            fail("a tone left its range", code, value);
        if (p.speedCenti != 4545 && p.speedCenti != 5000 && p.speedCenti != 7500)
            fail("the speed is none of the three", code, value);
        if (!out.reports.empty() && code != Command::RXM_REQUEST_PARAMETERS
            && code != Command::RXM_SET_SPEED)
            fail("a command other than 7 and 8 answered", code, value);
        for (const auto &[action, v] : out.actions)
            if ((action == EngineAction::LoadProfile || action == EngineAction::StoreProfile)
                && (v < 0 || v >= kProfiles))
                fail("a profile number out of range", code, value);
    }
    return 0;
}
