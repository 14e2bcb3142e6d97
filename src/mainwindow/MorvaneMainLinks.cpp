// The main window's controls that the suite links use, and its handlers of
// the transceiver frequency link.
#include "common/SharedTypes.h"
#include "mainwindow/MorvaneMain.h"
#include "platform/DdeLink.h"
#include "platform/DdeLinkEdit.h"
#include "suitelinks/PSKDDEClient.h"

#include <QLineEdit>
#include <QPushButton>

namespace mainwindow {

void MorvaneMain::createSuiteLinkControls()
{
    QSOFrequency = new QLineEdit(this);
    XCVR_RXFreq = new QLineEdit(this);
    RotorHeading = new QLineEdit(this);
    for (std::size_t i = 0; i < LookupField.size(); ++i) {
        LookupField[i] = new QLineEdit(this);
        LookupField[i]->setVisible(false);
        connect(LookupField[i], &QLineEdit::textChanged, this,
                [this, i] { LookupField_Change(int(i)); });
    }
    LogCmd = new QPushButton(QStringLiteral("Log"), this);
    LookupCmd = new QPushButton(QStringLiteral("?"), this);
    SpotCmd = new QPushButton(QStringLiteral("Spot"), this);
    OptimalOffsetCmd = new QPushButton(QStringLiteral("Opt"), this);
    RTTYOptimalOffsetCmd = new QPushButton(QStringLiteral("Opt"), this);

    QSOFrequencyLink = new platform::DdeLink(this);
    platform::attachLineEdit(*QSOFrequencyLink, QSOFrequency);
    XCVR_RXFreqLink = new platform::DdeLink(this);
    platform::attachLineEdit(*XCVR_RXFreqLink, XCVR_RXFreq);
    LookupField13Link = new platform::DdeLink(this);
    platform::attachLineEdit(*LookupField13Link, LookupField[13]);
    RotorHeadingLink = new platform::DdeLink(this);
    platform::attachLineEdit(*RotorHeadingLink, RotorHeading);

    connect(QSOFrequency, &QLineEdit::textChanged, this, &MorvaneMain::QSOFrequency_Change);
    connect(XCVR_RXFreq, &QLineEdit::textChanged, this, &MorvaneMain::XCVR_RXFreq_Change);
    connect(QSOFrequencyLink, &platform::DdeLink::LinkClose, this,
            &MorvaneMain::QSOFrequency_LinkClose);
    connect(QSOFrequencyLink, &platform::DdeLink::LinkOpen, this,
            &MorvaneMain::QSOFrequency_LinkOpen);
}

void MorvaneMain::LookupField_Change(int) {}

void MorvaneMain::QSOFrequency_LinkClose()
{
    namespace client = suitelinks::PSKDDEClient;
    if (!client::TunewrightLinkChangeInProgress() && !ShuttingDown)
        client::SetServerConnected(common::Server::XcvrControl, false);
}

void MorvaneMain::QSOFrequency_LinkOpen()
{
    namespace client = suitelinks::PSKDDEClient;
    if (!client::TunewrightLinkChangeInProgress() && QSOFrequencyLink->LinkMode() == 1)
        client::SetServerConnected(common::Server::XcvrControl, true);
}

} // namespace mainwindow
