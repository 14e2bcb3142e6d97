// The main window's controls that the suite links use; the frequency boxes
// among them are their own area.
#include "mainwindow/MorvaneMain.h"

#include "cw/CwPanel.h"
#include "logging/LoggingPanel.h"
#include "phone/PhonePanel.h"
#include "platform/DdeLink.h"
#include "platform/DdeLinkEdit.h"
#include "platform/KeyAdapter.h"
#include "psk/PskPanel.h"
#include "qsoinfo/QSOInfoPanel.h"
#include "rtty/RttyPanel.h"
#include "suitelinks/PSKDDEClient.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace mainwindow {

// Order matters here: the lookup boxes must exist before box 13 can be attached to its link, and
// before the membership controls, whose handlers write boxes 4 and 5.
void MorvaneMain::createSuiteLinkControls()
{
    frequency.createLinkedBoxes();
    RotorHeading = new QLineEdit(this);
    // The handler captures the index by value, so each hidden box reports its own position to
    // LookupField_Change.
    for (std::size_t i = 0; i < LookupField.size(); ++i) {
        LookupField[i] = new QLineEdit(this);
        LookupField[i]->setVisible(false);
        connect(LookupField[i], &QLineEdit::textChanged, this,
                [this, i] { LookupField_Change(int(i)); });
    }
    // The Spot button's press records the modifiers its click then acts on.
    qsoInfo().createLinkButtons(
        this,
        [this] {
            logging().SpotCmd_MouseDown(
                1, platform::KeyAdapter::shiftOf(QApplication::keyboardModifiers()), 0, 0);
        },
        [this] { logging().SpotCmd_Click(); });
    psk().createOptimalOffsetCmd(this);
    rtty().createOptimalOffsetCmd(this);

    LookupField13Link = new platform::DdeLink(this);
    platform::attachLineEdit(*LookupField13Link, LookupField[13]);
    RotorHeadingLink = new platform::DdeLink(this);
    platform::attachLineEdit(*RotorHeadingLink, RotorHeading);
    createMembershipControls();
}

void MorvaneMain::QSOFrequency_Change()
{
    frequency.QSOFrequency_Change();
}

void MorvaneMain::XCVR_RXFreq_Change()
{
    frequency.XCVR_RXFreq_Change();
}

// --- LotW and eQSL membership, transmit frequencies ---------------------------------

void MorvaneMain::createMembershipControls()
{
    LotWMemberCheck = new QCheckBox(QStringLiteral("LotW"), this);
    eQSLMemberCheck = new QCheckBox(QStringLiteral("eQSL"), this);
    // stateChanged also fires when code sets the box, so a programmatic change runs the same
    // handler as a user's click.
    connect(LotWMemberCheck, &QCheckBox::stateChanged, this, [this] { LotWMemberCheck_Click(); });
    connect(eQSLMemberCheck, &QCheckBox::stateChanged, this, [this] { eQSLMemberCheck_Click(); });
    cw().createTransmitFreq(this);
    phone().createTransmitFreq(this);
}

void MorvaneMain::LotWMemberCheck_Click()
{
    // A changed text first triggers LookupField_Change(4) through the box's own signal; the colour
    // is refreshed after that.
    LookupField[4]->setText(LotWMemberCheck->isChecked() ? QStringLiteral("Y") : QString());
    UpdateLotWeQSLParticipation();
}

void MorvaneMain::eQSLMemberCheck_Click()
{
    LookupField[5]->setText(eQSLMemberCheck->isChecked() ? QStringLiteral("A") : QString());
    UpdateLotWeQSLParticipation();
}

// Colours the callsign box from the text of lookup boxes 4 and 5, not from the check boxes, so a
// value that reaches a box by another route counts too. Case is ignored: "y" with an empty box 5
// picks colors[4], "Y" with "A" picks colors[9], and neither gives white.
void MorvaneMain::UpdateLotWeQSLParticipation()
{
    const auto &colors = suitelinks::PSKDDEClient::state().SpotColors;
    const bool lotw = LookupField[4]->text().toUpper() == QLatin1String("Y");
    const bool eqsl = LookupField[5]->text().toUpper() == QLatin1String("A");
    const qint32 bgr = lotw && eqsl ? colors[9] : lotw ? colors[4] : eqsl ? colors[8] : 0xFFFFFF;
    QPalette palette = Callsign->palette();
    // The colour keeps red in its lowest byte: 0x0000FF unpacks to red 255, green 0, blue 0. Bits
    // above the third byte are ignored.
    palette.setColor(QPalette::Base, QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF));
    Callsign->setPalette(palette);
}

} // namespace mainwindow
