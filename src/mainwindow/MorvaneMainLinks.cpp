// The main window's controls that the suite links use; the frequency boxes
// among them are their own area.
#include "mainwindow/MorvaneMain.h"
#include "platform/DdeLink.h"
#include "platform/DdeLinkEdit.h"

#include <QLineEdit>
#include <QPushButton>

namespace mainwindow {

void MorvaneMain::createSuiteLinkControls()
{
    frequency.createLinkedBoxes();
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

    LookupField13Link = new platform::DdeLink(this);
    platform::attachLineEdit(*LookupField13Link, LookupField[13]);
    RotorHeadingLink = new platform::DdeLink(this);
    platform::attachLineEdit(*RotorHeadingLink, RotorHeading);
}

void MorvaneMain::LookupField_Change(int) {}

void MorvaneMain::QSOFrequency_Change()
{
    frequency.QSOFrequency_Change();
}

void MorvaneMain::XCVR_RXFreq_Change()
{
    frequency.XCVR_RXFreq_Change();
}

} // namespace mainwindow
