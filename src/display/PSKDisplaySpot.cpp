// Sending a spot to the spot-collecting application.
#include "display/PSKDisplay.h"

#include "common/Common.h"
#include "common/ErrorTrap.h"
#include "common/SharedTypes.h"
#include "suitelinks/radio/RadioControl.h"

namespace display::PSKDisplay {

void Spot(const QString &callsign, const QString &frequency, const QString &mode, qint16 kind,
          const QString &notes)
{
    common::trapErrors(QStringLiteral("PSKDisplay.Spot"), [&] {
        // This call comes before the blank test, so a spot that is then dropped is still handed to
        // the debug log, with its callsign as it was given.
        common::Common::DebugLog(QStringLiteral("PSKDisplay.Spot, Callsign = ") + callsign +
                                 QStringLiteral(", Frequency = ") + frequency +
                                 QStringLiteral(", Mode = ") + mode + QStringLiteral(", Kind = ") +
                                 QString::number(kind) + QStringLiteral(", Notes = ") + notes);
        // Tested after trimming: a callsign of blanks is no callsign.
        const QString call = callsign.trimmed().toUpper();
        if (call.isEmpty())
            return;
        // Only the callsign is normalised: " ab1c " goes on as "AB1C", while frequency, mode, kind
        // and notes are passed on as they came.
        suitelinks::radio::conveySpot(call, frequency, mode, kind, notes);
    });
}

} // namespace display::PSKDisplay
