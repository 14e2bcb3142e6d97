// The one-line commands to the lookup application that the receive panes send.
#include "common/Common.h"
#include "common/SharedTypes.h"
#include "platform/CallJournal.h"
#include "platform/ErrorNumbers.h"
#include "suitelinks/DDEClient.h"
#include "suitelinks/PSKDDEClient.h"

namespace suitelinks::PSKDDEClient {

void ShowGrid(const QString &grid)
{
    if (!ServerConnected(common::Server::Lookup))
        return;
    const int error = DDEClient::instance().DDELookup.LinkExecute(
        common::commandPrefix(common::Server::Lookup) + QStringLiteral("showgrid") + grid);
    if (error != 0) {
        common::Common::DebugLog(QStringLiteral("PSKDDEClient.ShowGrid: ") +
                                 platform::ErrorText(error));
        SetServerConnected(common::Server::Lookup, false);
    }
}

void SetSpotColor(qint16 type)
{
    platform::CallJournal::Record(QStringLiteral("PSKDDEClient.SetSpotColor"),
                                  {QString::number(type)});
}

void SetCallsignFontBold()
{
    platform::CallJournal::Record(QStringLiteral("PSKDDEClient.SetCallsignFontBold"), {});
}

} // namespace suitelinks::PSKDDEClient
