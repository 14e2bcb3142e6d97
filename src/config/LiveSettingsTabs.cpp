// The Display and General tabs' controls as the display and the PSK
// transceiver load and save them.
#include "config/LiveSettings.h"
#include "config/MorvaneSetup.h"
#include "config/SetupPage.h"
#include "config/tabs/DisplayTab.h"
#include "config/tabs/ContestTab.h"
#include "config/tabs/GeneralTab.h"
#include "display/PaneColors.h"
#include "platform/Numbers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>

namespace config {

namespace {

// Loads and saves settings of the Display, General and Contest tabs, along with the transmit
// powers and spot propagation held by the window. Check boxes and text fields are looked up by
// enum: the setup pages are asked first, and a fixed table answers if none of them claims the
// value. The other functions go straight to a control, often by array index. Nothing is cached, so
// each read shows what the control holds at that moment.
MorvaneSetup &tabsWindow()
{
    return MorvaneSetup::instance();
}

// Resolves a check box for setupCheck, setSetupCheck and clearAutoArchiveQuietly, so the three
// agree on which widget a value means.
QCheckBox *box(SetupCheck which)
{
    MorvaneSetup &s = tabsWindow();
    // The first page that returns a box wins, even over a case in the switch below. Pages that do
    // not own the value must return null for the search to go on.
    for (SetupPage *page : s.pages()) {
        if (QCheckBox *own = page->setupCheckBox(which))
            return own;
    }
    switch (which) {
    case SetupCheck::SplitEnabled:
        return s.general().SplitEnabledCheckbox;
    case SetupCheck::SlashZero:
        return s.general().SlashZeroCheckbox;
    case SetupCheck::AutoArchive:
        return s.general().AutoArchiveCheckbox[0];
    case SetupCheck::AutoArchiveTimestamp:
        return s.general().AutoArchiveCheckbox[1];
    case SetupCheck::SpotSplit:
        return s.general().SpotSplitCheckbox;
    case SetupCheck::SpotIOTAPOTASOTAWWFF:
        return s.general().SpotIOTAPOTASOTAWWFFCheck;
    case SetupCheck::WaterfallRightClickMode:
        return s.general().WaterfallRightclickModeCheck;
    case SetupCheck::Tooltips:
        return s.general().TooltipsCheckbox;
    case SetupCheck::BandSegment:
        return s.display().BandSegmentCheckbox;
    case SetupCheck::ContestMode:
        return s.contest().ContestModeCheckbox;
    case SetupCheck::GrabFocusOnSpot:
        return s.contest().GrabFocusOnSpotCheck;
    case SetupCheck::IgnoreContestInfoIfNoContest:
        return s.contest().IgnoreContestInfoIfNoContestCheck;
    case SetupCheck::IncrementTXSerialNumber:
        return s.contest().IncrementTXSerialNumber;
    default:
        break;
    }
    // A value that no page claims and the switch does not list ends here, so the result is the
    // split box and not null.
    return s.general().SplitEnabledCheckbox;
}

// The contest identifier's combo box has no line edit of its own here.
QLineEdit *textBox(SetupText which)
{
    MorvaneSetup &s = tabsWindow();
    // Pages come before the switch, as for the check boxes, so a page can take over a field that
    // is also listed below.
    for (SetupPage *page : s.pages()) {
        if (QLineEdit *own = page->setupTextBox(which))
            return own;
    }
    switch (which) {
    case SetupText::HelpBrowser:
        return s.general().BrowserPathname;
    case SetupText::ArchiveFolder:
        return s.general().ArchiveFoldername;
    case SetupText::TXSerialNumber:
        return s.contest().TXSerialNumber;
    default:
        break;
    }
    return nullptr;
}

} // namespace

qint16 setupCheck(SetupCheck which)
{
    return MorvaneSetup::checkValue(box(which));
}

void setSetupCheck(SetupCheck which, qint16 value)
{
    MorvaneSetup::setCheckValue(box(which), value);
}

QString setupText(SetupText which)
{
    // The contest identifier sits in a combo box, so it is read before textBox is asked for a line
    // edit.
    if (which == SetupText::ContestID)
        return tabsWindow().contest().ContestIDCombo->currentText();
    return textBox(which)->text();
}

void setSetupText(SetupText which, const QString &text)
{
    if (which == SetupText::ContestID)
        tabsWindow().contest().ContestIDCombo->setCurrentText(text);
    else
        textBox(which)->setText(text);
}

QString autoArchiveCaption()
{
    return tabsWindow().general().AutoArchiveFrame->title();
}

void setAutoArchiveCaption(const QString &caption)
{
    tabsWindow().general().AutoArchiveFrame->setTitle(caption);
}

void clearAutoArchiveQuietly()
{
    QCheckBox *enable = box(SetupCheck::AutoArchive);
    // Holds back the box's signals until the function returns, so handlers connected to it do not
    // react as if the operator had switched archiving off.
    const QSignalBlocker quiet(enable);
    enable->setCheckState(Qt::Unchecked);
}

QString modeTransmitPower(qint16 mode)
{
    // The mode is used directly as the array position, and a negative one becomes a very large
    // index for at().
    return tabsWindow().ModeTransmitPower.at(std::size_t(mode))->text();
}

void setModeTransmitPower(qint16 mode, const QString &text)
{
    tabsWindow().ModeTransmitPower.at(std::size_t(mode))->setText(text);
}

void setSpotGridsFormat(qint16 member)
{
    tabsWindow().general().SpotGridsFormat.at(std::size_t(member))->setChecked(true);
}

void setBackgroundOptimization(qint16 member)
{
    // Takes the position that backgroundOptimization returns, but not its -1, which is no position
    // in the array.
    tabsWindow().display().BackGroundColorOptimizationButton.at(std::size_t(member))->setChecked(true);
}

qint16 backgroundOptimization()
{
    const auto &buttons = tabsWindow().display().BackGroundColorOptimizationButton;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (buttons[i]->isChecked())
            return qint16(i);
    }
    // No button is checked. The setter has no test for this value, so a caller has to sort it out
    // before loading it again.
    return -1;
}

qint16 spotGridsFormat()
{
    const auto &buttons = tabsWindow().general().SpotGridsFormat;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (buttons[i]->isChecked())
            return qint16(i);
    }
    return -1;
}

void InitializeContestCombo()
{
    tabsWindow().contest().InitializeContestCombo();
}

void UpdateContestModeVisibility()
{
    tabsWindow().contest().UpdateContestModeVisibility();
}

void UpdateDisplayFontsColors()
{
    tabsWindow().display().UpdateDisplayFontsColors();
}

void setScaleFontControls(const QString &name, double sizePoints, bool bold, bool italic)
{
    MorvaneSetup &s = tabsWindow();
    s.display().SizeLabel[3]->setText(QString::number(sizePoints));
    // The slider holds whole numbers only, so a size of 10.5 is rounded for it while the label
    // above keeps the fraction.
    s.display().SizeSlider[3]->setValue(int(platform::roundHalfEven(sizePoints)));
    s.display().FontSelector[3]->setText(name);
    // font() gives a copy, so the changes show only after setFont below. Starting from the present
    // font keeps its size: sizePoints goes to the label and slider, not to this control.
    QFont face = s.display().FontSelector[3]->font();
    face.setFamily(name);
    face.setBold(bold);
    face.setItalic(italic);
    s.display().FontSelector[3]->setFont(face);
}

qint32 subbandColor(qint16 which)
{
    return display::backColor(tabsWindow().display().SubbandColorSwatch.at(std::size_t(which)));
}

void setSubbandColor(qint16 which, qint32 color)
{
    display::setBackColor(tabsWindow().display().SubbandColorSwatch.at(std::size_t(which)), color);
}

QString sizeLabel(qint16 index)
{
    return tabsWindow().display().SizeLabel.at(std::size_t(index))->text();
}

QString keyboardSizeLabel()
{
    return tabsWindow().display().KeyboardSizeLabel->text();
}

QString myCallsign(qint16 index)
{
    return tabsWindow().general().MyCallsign.at(std::size_t(index))->text();
}

void setMyCallsign(qint16 index, const QString &text)
{
    tabsWindow().general().MyCallsign.at(std::size_t(index))->setText(text);
}

void setTrialTexts(const QString &received, const QString &transmitted)
{
    MorvaneSetup &s = tabsWindow();
    // The loop is bounded by TrialReceive but also indexes TrialTransmit, so the second array
    // needs at least as many entries as the first.
    for (std::size_t n = 0; n < s.display().TrialReceive.size(); ++n) {
        s.display().TrialReceive[n]->setText(received);
        s.display().TrialTransmit[n]->setText(transmitted);
    }
    // The keyboard sample stands outside the arrays and shows the transmitted text, so it is set
    // separately.
    s.display().KeyboardTrialTransmit->setText(transmitted);
}

// The propagation the operator last chose for a spot, kept by the window.
QString spotPropagation()
{
    return MorvaneSetup::instance().GetSpotPropagation();
}

void setSpotPropagation(const QString &text)
{
    MorvaneSetup::instance().SetSpotPropagation(text);
}

} // namespace config
