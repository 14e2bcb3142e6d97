// The panel's buttons: Log, X, Begin and End act on the current pane's
// contact; the membership boxes colour the callsign box.
#include "common/Combos.h"
#include "config/LiveSettings.h"
#include "display/PaneColors.h"
#include "logging/PSKMinilog.h"
#include "phone/PhonePanel.h"
#include "phone/QSOAudioConfig.h"
#include "platform/testing/EventWait.h"
#include "psk/PskPanel.h"
#include "qsoinfo/QSOInfoFixture.h"
#include "qsoinfo/QSOInfoPanel.h"
#include "suitelinks/PSKDDEClient.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextEdit>

namespace {

using mainwindow::MorvaneMain;
namespace Minilog = logging::PSKMinilog;

class PanelCommandTest : public QSOInfoTest
{
protected:
    // A window with a logging partner and a fresh log. The old log file is removed before the new
    // one is created, so contacts from an earlier run cannot affect a test, and the QSO states
    // start anew after that.
    MorvaneMain &startLogging()
    {
        m_logger = &addLogger();
        MorvaneMain &m = startPSK();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&m, platform::testing::kEventLimitMs));
        QFile::remove(config::minilogPathname());
        Minilog::CreateNewLog();
        Minilog::InitializeQSOStates();
        return m;
    }

    // A contact the checks let through, but for the callsign.
    static void fillValid(MorvaneMain &m, const QString &callsign = "DL1ABC")
    {
        m.frequency.QSOFrequency->setText("14070.150");
        // Transmit and receive frequency lie 1.5 kHz apart, so the contact is a split one.
        m.psk().TXFreq->setText("14,071.650");
        m.psk().RXFreq->setText("14,070.150");
        common::Common::SetCombo(m.qsoFields.LookupDXCCPrefix, "K");
        m.qsoFields.RSTsent->setText("599");
        m.qsoFields.RSTreceived->setText("579");
        m.Callsign->setText(callsign);
    }

    // Sends a bare press with no release: the tests expect the contact to be logged on the press,
    // which also carries the button and the modifiers that choose the uploads.
    static void pressLog(MorvaneMain &m, Qt::MouseButton button, Qt::KeyboardModifiers keys)
    {
        QPushButton *log = m.qsoInfo().LogCmd;
        const QPoint at(3, 3);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(log->mapToGlobal(at)),
                          button, button, keys);
        QCoreApplication::sendEvent(log, &press);
    }

    // Stored as 0 for unchecked, 1 for checked and 2 for partially checked.
    static void setUpload(config::OnlineUpload box, Qt::CheckState state)
    {
        config::setOnlineUploadValue(box, state == Qt::Checked            ? 1
                                          : state == Qt::PartiallyChecked ? 2
                                                                          : 0);
    }

    // Matches the keyword anywhere in a command and keeps the order, so mid() with an earlier size
    // gives just the new ones.
    QStringList sent(const QString &keyword) const { return m_logger->executes().filter(keyword); }

    // Set by startLogging, which a test has to call before sent(); MembershipColoursTheCallsignBox
    // uses neither.
    platform::FakePartner *m_logger = nullptr;
};

TEST_F(PanelCommandTest, ThePressOnLogChoosesTheUploadsByKeysAndBoxes)
{
    MorvaneMain &m = startLogging();
    using config::OnlineUpload;
    // Each row sets one box and leaves the others unchecked. Ctrl uploads to eQSL though its box
    // is off; Alt brings LoTW in beside the checked ClubLog; a partially checked eQSL box uploads
    // nothing on a Shift press; the right button without keys follows the checked QRZ box.
    struct Case
    {
        Qt::MouseButton button;
        Qt::KeyboardModifiers keys;
        OnlineUpload box;
        Qt::CheckState state;
        const char *uploads; // eQSL, LoTW, ClubLog, QRZ
        const char *audio;   // the keys settle a recording: Shift saves, Alt abandons
    } const cases[] = {
        {Qt::LeftButton, Qt::ControlModifier, OnlineUpload::eQSL, Qt::Unchecked, "YNNN", ""},
        {Qt::LeftButton, Qt::AltModifier, OnlineUpload::ClubLog, Qt::Checked, "NYYN",
         "QSOAudioModule.AbandonRecording"},
        {Qt::LeftButton, Qt::ShiftModifier, OnlineUpload::eQSL, Qt::PartiallyChecked, "NNNN",
         "QSOAudioModule.StopSaveRecording"},
        {Qt::RightButton, Qt::NoModifier, OnlineUpload::QRZ, Qt::Checked, "NNNY", ""},
    };
    // Automatic start and stop is off, so a recording that is settled below is settled by the
    // keys.
    phone::QSOAudioConfig::instance().QSOAudioAutoStartStop->setChecked(false);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.uploads);
        // The boxes are settings that outlast a round, so the previous row's choice is taken back
        // first.
        for (const OnlineUpload box :
             {OnlineUpload::eQSL, OnlineUpload::LoTW, OnlineUpload::ClubLog, OnlineUpload::QRZ})
            setUpload(box, Qt::Unchecked);
        setUpload(c.box, c.state);
        // Logging empties the fields, so each round needs a new valid contact.
        fillValid(m);
        // Marks a recording as running, which gives the Shift and Alt rows something to save or
        // abandon.
        m.phone().SetAudioState(1);
        common::Common::SetDebug(true);
        const qsizetype logBefore = logTexts().size();
        const qsizetype before = sent("externallog").size();
        pressLog(m, c.button, c.keys);
        const QStringList logged = sent("externallog").mid(before);
        ASSERT_EQ(logged.size(), 1);
        const char *names[] = {"UploadeQSL", "UploadLoTW", "UploadClubLog", "UploadQRZ"};
        for (int i = 0; i < 4; ++i) {
            const bool on = c.uploads[i] == 'Y';
            // The number is the length of the value: "Y" gives "<UploadeQSL:1>Y", and "N" gives
            // "<UploadeQSL:0>" with nothing after it.
            EXPECT_TRUE(logged[0].contains(
                QString("<%1:%2>%3").arg(names[i], on ? "1" : "0", on ? "Y" : "")))
                << names[i];
        }
        EXPECT_EQ(m.Callsign->text(), "");
        // Each settling of the recording names itself in the debug log.
        const QStringList settled = logTexts().mid(logBefore).filter(
            QRegularExpression("^QSOAudioModule\\.(StopSave|Abandon)Recording: start"));
        if (*c.audio)
            EXPECT_TRUE(settled.size() == 1 && settled[0].startsWith(c.audio))
                << settled.join(';').toStdString();
        else
            EXPECT_TRUE(settled.isEmpty());
    }
}

TEST_F(PanelCommandTest, ALoggedQSOIsClearedAndTheContestNumberAdvances)
{
    MorvaneMain &m = startLogging();
    config::setSetupCheck(config::SetupCheck::ContestMode, 1);
    config::setSetupCheck(config::SetupCheck::IncrementTXSerialNumber, 1);
    m.qsoFields.TXSerialNumber->setText("7");
    // Field and setting both start at 7, so the setting's 8 at the end is a single step.
    config::setSetupText(config::SetupText::TXSerialNumber, "7");

    // Invalid fields: nothing logged, cleared, sent or counted.
    fillValid(m, "");
    m.qsoFields.OperatorName->setText("Hans");
    // The running timer and the operator's name are markers: the refused contact has to leave both
    // alone, and the logged one has to stop the timer and clear the name.
    m.transmit.KeyDownTimer.start();
    // Called directly with button 1 and no modifiers, so no mouse event is needed.
    m.qsoInfo().LogCmd_MouseDown(1, 0, 0, 0);
    EXPECT_TRUE(sent("externallog").isEmpty());
    EXPECT_TRUE(sent("clearcapture").isEmpty());
    EXPECT_EQ(m.qsoFields.OperatorName->text(), "Hans");
    EXPECT_TRUE(m.transmit.KeyDownTimer.isActive());
    EXPECT_EQ(config::setupText(config::SetupText::TXSerialNumber), "7");

    fillValid(m);
    m.qsoInfo().LogCmd_MouseDown(1, 0, 0, 0);
    EXPECT_EQ(sent("externallog").size(), 1);
    EXPECT_EQ(sent("clearcapture").size(), 1);
    EXPECT_EQ(m.Callsign->text(), "");
    EXPECT_EQ(m.qsoFields.OperatorName->text(), "");
    EXPECT_FALSE(m.transmit.KeyDownTimer.isActive());
    EXPECT_EQ(config::setupText(config::SetupText::TXSerialNumber), "8");
    EXPECT_TRUE(m.Callsign->hasFocus()); // contest mode
}

TEST_F(PanelCommandTest, ClearBeginAndEnd)
{
    MorvaneMain &m = startLogging();
    for (const qint16 contest : {1, 0}) {
        SCOPED_TRACE(contest);
        config::setSetupCheck(config::SetupCheck::ContestMode, contest);
        m.Callsign->setText("DL1ABC");
        // Puts the focus on a field that neither round ends on, so the final check proves that the
        // clear moved it: to the callsign in contest mode, otherwise to the keyboard box.
        m.qsoFields.QTH->setFocus();
        const qsizetype before = sent("clearcapture").size();
        m.qsoFields.ClearQSOInfoCmd->click();
        EXPECT_EQ(m.Callsign->text(), "");
        EXPECT_EQ(sent("clearcapture").size(), before + 1);
        EXPECT_TRUE((contest ? static_cast<QWidget *>(m.Callsign) : m.Keyboard)->hasFocus());
    }

    // Picks the second pane, so that acting on the current pane can be told from acting on the
    // first: status 1 has to appear for pane 1 while pane 0 stays at 0.
    display::PSKDisplay::SetReceivePane(1);
    m.BeginCmd->click();
    EXPECT_EQ(Minilog::GetQSOStatus(1), 1);
    EXPECT_EQ(Minilog::GetQSOStatus(0), 0);
    EXPECT_TRUE(m.qsoFields.StopCmd->isEnabled());
    m.qsoFields.StopCmd->click();
    // End moves the same pane's status on from 1 to 2.
    EXPECT_EQ(Minilog::GetQSOStatus(1), 2);
}

TEST_F(PanelCommandTest, MembershipColoursTheCallsignBox)
{
    MorvaneMain &m = startPSK();
    suitelinks::PSKDDEClient::UpdateSpotColors();
    const auto &colours = suitelinks::PSKDDEClient::state().SpotColors;
    EXPECT_EQ(colours[4], 0x00FFFF); // yellow by default
    struct Case
    {
        const char *lotw, *eqsl;
        qint32 colour;
    } const cases[] = {
        {"y", "", colours[4]},
        {"Y", "a", colours[9]},
        {"", "A", colours[8]},
        {"", "", 0xFFFFFF},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.lotw) + "," + c.eqsl);
        m.LookupField[4]->setText(c.lotw);
        m.LookupField[5]->setText(c.eqsl);
        m.UpdateLotWeQSLParticipation();
        EXPECT_EQ(display::backColor(m.Callsign), c.colour);
    }
    // The check box also works the other way round: ticking it writes "Y" into the LoTW field, and
    // unticking it empties the field.
    m.LotWMemberCheck->setChecked(true);
    EXPECT_EQ(m.LookupField[4]->text(), "Y");
    m.LotWMemberCheck->setChecked(false);
    EXPECT_EQ(m.LookupField[4]->text(), "");
}

} // namespace
