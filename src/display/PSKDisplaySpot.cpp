// Sending a spot to the spot-collecting application.
#include "display/PSKDisplay.h"

#include "common/Common.h"
#include "common/ErrorTrap.h"
#include "common/SharedTypes.h"
#include "suitelinks/DDEClient.h"
#include "suitelinks/DDECommon.h"

namespace display::PSKDisplay {

void Spot(const QString &callsign, const QString &frequency, const QString &mode, qint16 kind,
          const QString &notes)
{
    common::trapErrors(QStringLiteral("PSKDisplay.Spot"), [&] {
        common::Common::DebugLog(QStringLiteral("PSKDisplay.Spot, Callsign = ") + callsign +
                                 QStringLiteral(", Frequency = ") + frequency +
                                 QStringLiteral(", Mode = ") + mode + QStringLiteral(", Kind = ") +
                                 QString::number(kind) + QStringLiteral(", Notes = ") + notes);
        // Tested after trimming: a callsign of blanks is no callsign.
        const QString call = callsign.trimmed().toUpper();
        if (call.isEmpty())
            return;
        using suitelinks::DDECommon::EncodeField;
        const QString command =
            common::commandPrefix(common::Server::Spots) + QStringLiteral("conveyspot") +
            EncodeField(QStringLiteral("conveyspotcallsign"), call) +
            EncodeField(QStringLiteral("conveyspotfreq"), frequency) +
            EncodeField(QStringLiteral("conveyspotmode"), mode) +
            EncodeField(QStringLiteral("conveyspotnotes"), notes) +
            EncodeField(QStringLiteral("conveyspotkind"), QString::number(kind)) +
            EncodeField(QStringLiteral("conveyspotsubmode"), QString());
        // A spot for an application that is not running is dropped silently.
        platform::DdeLink &link = suitelinks::DDEClient::instance().DDESightrell;
        link.setLinkTopic(QStringLiteral("Sightrell|DDEServer"));
        link.setLinkItem(QStringLiteral("DDECommand"));
        link.setLinkMode(1);
        link.LinkExecute(command);
    });
}

} // namespace display::PSKDisplay
