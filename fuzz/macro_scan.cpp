// The macro language's scan, over any text: no crash, no output longer than
// the input and the echoes, and a reason for every abandoned scan.
#include "macros/MacroLanguage.h"

#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "macro_scan: %s\n", what);
    __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace macros;
    if (size > 64 * 1024)
        return 0;
    const QString input =
        QString::fromLatin1(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const bool run : {true, false}) {
        qsizetype echoes = 0;
        const CommandHandler handler = [run, &echoes](const ScannedCommand &command,
                                                      QString &output) {
            if (!run) {
                output += QLatin1Char('<') + command.cmd + QLatin1Char('>');
                echoes += command.cmd.size() + 2;
            }
            return CommandOutcome::done();
        };
        const ScanResult result = scanMacro(input, run, handler);
        // A numeric command's preview echo is as long as the command; CR LF
        // for "<13>" is shorter.
        if (result.output.size() > input.size() + echoes)
            fail("output longer than the input and its echoes");
        if (result.ending == CommandOutcome::Fatal && result.errorText.isEmpty())
            fail("abandoned without an error text");
        if (result.ending == CommandOutcome::Failed && result.errorNumber == 0)
            fail("failed without an error number");
        if (!result.ok() && !result.output.isEmpty())
            fail("abandoned scan with output");
    }
    return 0;
}
