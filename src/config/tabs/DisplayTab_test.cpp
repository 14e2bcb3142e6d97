/*
 * Checks how display colours and fonts travel from stored settings into the setup window's
 * previews and the main window's panes, and from the tab's controls back into the settings. A test
 * first stores the keys it needs, calls load() to get the setup window, queues answers for the
 * dialogs to come and then operates a control. That order matters: the keys have to be in place
 * when load() runs, and the answers have to be waiting when a dialog asks. Warnings are read back
 * from the record of prompts, the effects from widget palettes, fonts and the "Display" settings
 * section.
 */
#include "common/Common.h"
#include "config/SetupFixture.h"
#include "config/tabs/DisplayTab.h"
#include "display/PSKDisplay.h"
#include "display/PaneColors.h"
#include "display/ReceivePanes.h"
#include "psk/PSKXcvr.h"
#include "tuning/PictureBox.h"
#include "tuning/TuningPanel.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTextEdit>

namespace {

using config::MorvaneSetup;
using display::backColor;
using display::textColor;

// Colours are compared as plain numbers with one byte per component; white has all three at 255:
// 255 + 255 * 256 + 255 * 65536 = 16777215.
constexpr qint32 kWhite = 16777215;

// Adds settings access and message box bookkeeping to SetupTest, which supplies load(), prompts,
// journal() and logTexts(). GoogleTest makes a new fixture object for each test, so the prompt
// count starts again at 0.
class DisplayTabTest : public SetupTest
{
protected:
    static QString displayKey(const QString &key)
    {
        // A key that was not written reads as "(missing)", which keeps it apart from a key stored
        // with an empty value; the tests use this to prove that nothing was saved.
        return platform::settingsFor("Morvane").value("Display", key).value_or("(missing)");
    }
    static void setDisplay(const QString &key, const QString &value)
    {
        // Writes straight to the settings, past the tab, so a value has to be stored before load()
        // for the start-up path to pick it up.
        platform::settingsFor("Morvane").setValue("Display", key, value);
    }
    // The message boxes shown since the last call, as "title: text".
    QStringList newBoxes()
    {
        QStringList boxes;
        // Starts after the prompts already looked at. Colour and font dialogs are in the same
        // record, so the kind is checked before a title and text are taken.
        for (const auto &asked : prompts.asked().mid(m_seenPrompts)) {
            if (asked.kind == "messageBox")
                boxes << asked.title + ": " + asked.text;
        }
        // Counts prompts of all kinds, not just the boxes returned, because m_seenPrompts is a
        // position in the whole record.
        m_seenPrompts = prompts.asked().size();
        return boxes;
    }
    void answerOks(int count)
    {
        // Queues one OK per expected box. Call it before the action, since the boxes come up while
        // the click is still being handled.
        for (int i = 0; i < count; ++i)
            prompts.answerNext(platform::Msg::Ok);
    }

    // Number of entries of prompts.asked() that newBoxes() has already passed.
    qsizetype m_seenPrompts = 0;
};

TEST_F(DisplayTabTest, StartUpShowsTheStoredColoursInThePanesAndPreviews)
{
    // Pane 1 alone gets its own colours here, so the checks on pane 0 further down see a default.
    setDisplay("PaneColor1", "255");
    setDisplay("PaneBackgroundColor1", "16711680");
    setDisplay("KeyboardColor", "32768");
    setDisplay("BackGroundColorOptimization", "1");
    MorvaneSetup &setup = load();
    mainwindow::MorvaneMain &main = mainwindow::MorvaneMain::instance();
    EXPECT_EQ(backColor(main.panes().Display[1]), 16711680);
    EXPECT_EQ(textColor(setup.display().TrialReceive[1]), 255);
    EXPECT_EQ(backColor(setup.display().TrialTransmit[1]), 16711680);
    // No transmitted colour is stored, so the preview combines pane 1's stored background with the
    // default white text.
    EXPECT_EQ(textColor(setup.display().TrialTransmit[1]), kWhite);
    EXPECT_EQ(textColor(setup.display().TrialReceive[0]), 65535);
    // The identifier box shows the pane's colours the other way round: its background is the
    // pane's text colour (255) and its digits take the pane's background colour (16711680).
    EXPECT_EQ(display::colorValue(main.panes().PanelID[1]->palette().color(QPalette::Window)), 255);
    EXPECT_EQ(display::colorValue(main.panes().PanelID[1]->palette().color(QPalette::WindowText)),
              16711680);
    EXPECT_EQ(textColor(setup.display().KeyboardTrialTransmit), 32768);
    EXPECT_EQ(backColor(setup.display().KeyboardTrialTransmit), kWhite);
    EXPECT_TRUE(setup.display().BackGroundColorOptimizationButton[1]->isChecked());
    EXPECT_EQ(display::colorValue(main.tuning().FreqMarkers->palette().color(QPalette::Window)), kWhite);
    // Neither scale colour is stored, so the two swatches show the defaults 32768 and 255, the
    // same values that the default colours test expects in the settings.
    EXPECT_EQ(display::backColor(setup.display().SubbandColorSwatch[0]), 32768);
    EXPECT_EQ(display::backColor(setup.display().SubbandColorSwatch[1]), 255);
}

TEST_F(DisplayTabTest, StoredFontsReachThePanesAndAMissingFaceIsLoggedButKept)
{
    // Three cases side by side: pane 0 has a face that is not installed, pane 1 an installed one
    // spelt in another letter case, pane 2 no stored font at all.
    setDisplay("PaneFontName0", "NoSuchFace");
    setDisplay("PaneFontSize0", "30");
    setDisplay("PaneFontName1", "dejavu serif"); // listed, in another letter case
    setDisplay("PaneFontSize1", "10.5");
    setDisplay("PaneFontBold1", "True");
    MorvaneSetup &setup = load();
    mainwindow::MorvaneMain &main = mainwindow::MorvaneMain::instance();
    const QStringList log = logTexts();
    EXPECT_TRUE(log.contains("Missing Receive Pane font: NoSuchFace"))
        << log.join('\n').toStdString();
    // One line in all proves that the comparison of face names ignores letter case for pane 1 and
    // that the default face of pane 2 raises no complaint.
    EXPECT_EQ(log.filter("Missing").size(), 1);
    // The missing face stays the requested family; no substitute name is put in its place.
    EXPECT_EQ(main.panes().Display[0]->font().family(), "NoSuchFace");
    // A size beyond the slider's range puts it at the end; the label keeps the size.
    EXPECT_EQ(setup.display().SizeSlider[0]->value(), 24);
    // The size is held apart from the slider's position: 30 stays 30 in the label while the slider
    // stops at 24.
    EXPECT_EQ(setup.display().SizeLabel[0]->text(), "30");
    EXPECT_EQ(setup.display().FontSelector[1]->text(), "dejavu serif");
    EXPECT_TRUE(setup.display().TrialReceive[1]->font().bold());
    EXPECT_EQ(setup.display().SizeSlider[1]->value(), 10); // 10.5 to the even neighbour
    EXPECT_EQ(setup.display().SizeLabel[1]->text(), "11"); // 10.5 plus 0.5, rounded down
    // The default face stands for the system's font and is never missing.
    EXPECT_EQ(setup.display().FontSelector[2]->text(), "MS Sans Serif");
}

TEST_F(DisplayTabTest, TransmittedWhiteOnThreeWhitePanesWarnsOncePerPaneInOrder)
{
    // Gives all three panes a white background, so that one choice of transmitted colour clashes
    // with each of them.
    for (int n = 0; n < 3; ++n)
        setDisplay(QStringLiteral("PaneBackgroundColor%1").arg(n), QString::number(kWhite));
    MorvaneSetup &setup = load();
    prompts.answerNextColor(1, kWhite);
    // One answer per pane, as each clash brings up its own box.
    answerOks(3);
    setup.display().SetColorCmd[0]->click();
    const QStringList boxes = newBoxes();
    // ASSERT rather than EXPECT: the lines below index into the list and must not run if it is
    // shorter.
    ASSERT_EQ(boxes.size(), 3);
    EXPECT_EQ(boxes[0], "Morvane: Transmitted text font and receive pane 0 background colors are "
                        "very close -- transmitted characters may be invisible");
    EXPECT_TRUE(boxes[1].contains("receive pane 1 background"));
    EXPECT_TRUE(boxes[2].contains("receive pane 2 background"));
    // The box offers OK alone, so it informs and cannot refuse the colour; the key checked next is
    // therefore saved despite three warnings.
    EXPECT_EQ(prompts.asked().last().buttons, platform::Msg::OkOnly);
    EXPECT_EQ(displayKey("TransmittedTextColor"), "16777215");
    for (QLineEdit *preview : setup.display().TrialTransmit)
        EXPECT_EQ(textColor(preview), kWhite);
}

TEST_F(DisplayTabTest, ATransmittedColourEqualToPaneTwosTextWarnsForPaneTwoOnly)
{
    MorvaneSetup &setup = load();
    // 16776960 is pane 2's default text colour. The panes' black backgrounds and the other two
    // text colours, 65535 and 65280, are far enough away to stay silent.
    prompts.answerNextColor(1, 16776960);
    answerOks(1);
    setup.display().TransmittedFontColorCmd_Click();
    // An equal text colour has its own wording, "identical", and compares text with text; the
    // "very close" warnings compare text with a background. Comparing the whole list also proves
    // that no second box appeared.
    EXPECT_EQ(newBoxes(),
              QStringList{"Morvane: Transmitted text font and receive pane 2 font colors are "
                          "identical -- it will not be possible to distinguish between "
                          "transmitted and received signals reports"});
    EXPECT_EQ(display::PSKDisplay::GetTransmittedTextColor(), 16776960);
}

TEST_F(DisplayTabTest, AReceiveColourCloseToItsBackgroundWarnsAndIsStillAppliedAndSaved)
{
    MorvaneSetup &setup = load();
    mainwindow::MorvaneMain &main = mainwindow::MorvaneMain::instance();
    // Empties the journal after the load, so the check for an empty journal below covers the
    // colour change alone.
    platform::CallJournal::Clear();
    // Pane 1's identifier box alone is named again.
    for (QLabel *id : main.panes().PanelID)
        id->clear();
    // 0x101010 is near the default black background without being equal to it, which shows that
    // the test for closeness has a tolerance.
    prompts.answerNextColor(1, 0x101010);
    answerOks(1);
    setup.display().FontColorCmd[1]->click();
    EXPECT_EQ(newBoxes(), QStringList{"Morvane: Receive pane 1 font and background colors are "
                                      "very close -- received characters may be invisible"});
    EXPECT_EQ(textColor(setup.display().TrialReceive[1]), 0x101010);
    EXPECT_EQ(display::PSKDisplay::GetPaneColor(1), 0x101010);
    // Settings hold the colour in decimal: 16 * 65536 + 16 * 256 + 16 = 1052688.
    EXPECT_EQ(displayKey("PaneColor1"), "1052688");
    EXPECT_EQ(display::colorValue(main.panes().PanelID[1]->palette().color(QPalette::Window)), 0x101010);
    EXPECT_EQ(main.panes().PanelID[0]->text(), "");
    // The boxes were blanked above, so the "1" must have been written by this change, and the
    // blanks on either side show that the other panes were left alone.
    EXPECT_EQ(main.panes().PanelID[1]->text(), "1");
    EXPECT_EQ(main.panes().PanelID[2]->text(), "");
    EXPECT_TRUE(journal().isEmpty()) << journal().join('\n').toStdString();

    // A cancel applies the start colour again, and the warning comes again.
    prompts.answerNextColor(255);
    answerOks(1);
    setup.display().FontColorCmd[1]->click();
    EXPECT_EQ(newBoxes().size(), 1);
    // The dialog opens on the pane's present colour, which is also what a cancel hands back.
    EXPECT_EQ(prompts.colorRequests().last().color, 0x101010u);
    EXPECT_EQ(displayKey("PaneColor1"), "1052688");
}

TEST_F(DisplayTabTest, ABackgroundAppliesToTheWholePaneAndSparesTheSelectedChannelsNumber)
{
    MorvaneSetup &setup = load();
    mainwindow::MorvaneMain &main = mainwindow::MorvaneMain::instance();
    // Taken before any change, as the reference for the selected channel's box, whose digits must
    // not follow the background.
    const QColor selectedNumber = main.panes().PanelID[0]->palette().color(QPalette::WindowText);
    // Pane 0 belongs to the active channel and pane 2 does not, so the same colour exercises both
    // branches.
    for (int n : {0, 2}) {
        prompts.answerNextColor(1, 0x402000);
        setup.display().BackColorCmd[std::size_t(n)]->click();
    }
    EXPECT_TRUE(newBoxes().isEmpty());
    for (int n : {0, 2}) {
        EXPECT_EQ(backColor(main.panes().Display[std::size_t(n)]), 0x402000);
        EXPECT_EQ(backColor(setup.display().TrialTransmit[std::size_t(n)]), 0x402000);
        // 0x402000 in decimal is 64 * 65536 + 32 * 256 = 4202496.
        EXPECT_EQ(displayKey(QStringLiteral("PaneBackgroundColor%1").arg(n)), "4202496");
    }
    // Channel 0 is the active one.
    EXPECT_EQ(main.panes().PanelID[0]->palette().color(QPalette::WindowText), selectedNumber);
    // On a channel that is not selected the digits do take the new background colour.
    EXPECT_EQ(display::colorValue(main.panes().PanelID[2]->palette().color(QPalette::WindowText)),
              0x402000);
}

TEST_F(DisplayTabTest, DefaultColorsWritesEveryDefaultColourAndNothingElseWithoutAWord)
{
    // These three keys are not colours and must survive the reset; the pane colours and
    // KeyboardColor below are set to values other than their defaults, so that a missed write
    // shows.
    setDisplay("PaneFontName0", "DejaVu Sans");
    setDisplay("BandSegment", "1");
    setDisplay("BackGroundColorOptimization", "1");
    for (int n = 0; n < 3; ++n)
        setDisplay(QStringLiteral("PaneColor%1").arg(n), "123");
    setDisplay("KeyboardColor", "77");
    MorvaneSetup &setup = load();
    setup.display().DefaultColorCmd->click();
    EXPECT_TRUE(newBoxes().isEmpty());
    const std::pair<const char *, const char *> written[] = {
        {"PaneColor0", "65535"},
        {"PaneColor1", "65280"},
        {"PaneColor2", "16776960"},
        {"PaneBackgroundColor0", "0"},
        {"PaneBackgroundColor1", "0"},
        {"PaneBackgroundColor2", "0"},
        {"KeyboardBackgroundColor", "16777215"},
        {"KeyboardColor", "0"},
        {"TransmittedTextColor", "16777215"},
        {"SelectedPanelIDFontColor", "255"},
        {"FreqScaleFontColor0", "32768"},
        {"FreqScaleFontColor1", "255"},
        {"MonitorChannelColor", "16777215"},
    };
    // Prints the key on a mismatch, since the line number is the same for each entry of the table.
    for (const auto &[key, value] : written)
        EXPECT_EQ(displayKey(key), value) << key;
    // The spectrum's colour is stored under "Receiver", not "Display", so displayKey() cannot
    // reach it.
    EXPECT_EQ(platform::settingsFor("Morvane").value("Receiver", "SpectrumDisplayColor"),
              "16777215");
    EXPECT_EQ(textColor(setup.display().TrialReceive[2]), 16776960);
    EXPECT_EQ(textColor(setup.display().KeyboardTrialTransmit), 0);
    EXPECT_EQ(displayKey("PaneFontName0"), "DejaVu Sans");
    EXPECT_EQ(displayKey("BackGroundColorOptimization"), "1");
    // The controls are checked as well as the keys, because a reset that altered them would save
    // the wrong choice later.
    EXPECT_TRUE(setup.display().BackGroundColorOptimizationButton[1]->isChecked());
    EXPECT_TRUE(setup.display().BandSegmentCheckbox->isChecked());
    EXPECT_EQ(setup.display().FontSelector[0]->text(), "DejaVu Sans");
}

TEST_F(DisplayTabTest, ATransmitPaneFontAppliesAtOnceAndIsSavedOnlyAtTheEnd)
{
    MorvaneSetup &setup = load();
    mainwindow::MorvaneMain &main = mainwindow::MorvaneMain::instance();
    main.Keyboard->setPlainText("cq cq");
    platform::CallJournal::Clear();
    common::Common::SetDebug(true);
    // Marks the end of the log before the change. Debugging is on just around the double-click,
    // and the count below looks at the lines after this mark.
    const qsizetype logged = logTexts().size();
    prompts.answerNextFont(1, {"DejaVu Serif", 12.5, true, false});
    setup.display().KeyboardFontSelector_DblClick();
    common::Common::SetDebug(false);
    EXPECT_EQ(main.Keyboard->font().family(), "DejaVu Serif");
    EXPECT_EQ(main.Keyboard->font().pointSizeF(), 12.5);
    EXPECT_EQ(setup.display().KeyboardTrialTransmit->font().family(), "DejaVu Serif");
    EXPECT_TRUE(setup.display().KeyboardTrialTransmit->font().bold());
    EXPECT_EQ(setup.display().KeyboardSizeLabel->text(), "12.5");
    // The transmit pane is fitted to the new font once: whole lines and a margin.
    EXPECT_EQ(logTexts().mid(logged).count("PSKDisplay.UpdateKeyboardHeight"), 1);
    // For example, 4 lines of 20 pixels each would need 4 * 20 + 7 = 87 pixels.
    EXPECT_EQ(main.Keyboard->height(),
              display::PSKDisplay::GetKeyboardDisplayLines()
                      * QFontMetrics(main.Keyboard->font()).height()
                  + 7);
    // All text in the preview's colour, the caret after the end.
    EXPECT_EQ(main.Keyboard->textCursor().position(), 5);
    EXPECT_EQ(display::colorValue(main.Keyboard->textColor()),
              textColor(setup.display().KeyboardTrialTransmit));
    // Unlike a receive pane's size slider, this font leaves the settings untouched until
    // SaveDisplaySetup() runs.
    EXPECT_EQ(displayKey("KeyboardFontName"), "(missing)");

    display::PSKDisplay::SaveDisplaySetup();
    EXPECT_EQ(displayKey("KeyboardFontName"), "DejaVu Serif");
    EXPECT_EQ(displayKey("KeyboardFontSize"), "12"); // 12.5 to the even neighbour
    EXPECT_EQ(displayKey("KeyboardFontBold"), "True");
    EXPECT_EQ(displayKey("KeyboardFontItalic"), "False");
}

TEST_F(DisplayTabTest, MovingASizeSliderAppliesAndSavesTheSize)
{
    MorvaneSetup &setup = load();
    mainwindow::MorvaneMain &main = mainwindow::MorvaneMain::instance();
    // triggerAction() acts as a user's move does and emits actionTriggered, which setValue() does
    // not; the last check of this test relies on that difference.
    setup.display().SizeSlider[2]->triggerAction(QAbstractSlider::SliderPageStepAdd);
    // Read back from the slider, so the test does not depend on the length of a page step.
    const int points = setup.display().SizeSlider[2]->value();
    EXPECT_EQ(setup.display().SizeLabel[2]->text(), QString::number(points));
    EXPECT_EQ(main.panes().Display[2]->font().pointSize(), points);
    EXPECT_EQ(displayKey("PaneFontSize2"), QString::number(points));

    // Index 3 follows the three panes and stands for the frequency scale. Moving its slider writes
    // the face and style along with the size.
    setup.display().SizeSlider[3]->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(displayKey("FreqScaleFontSize"), "9");
    EXPECT_EQ(displayKey("FreqScaleFontName"), "MS Sans Serif");
    EXPECT_EQ(displayKey("FreqScaleFontBold"), "False");

    // Set by code, a slider runs nothing.
    setup.display().SizeSlider[1]->setValue(20);
    EXPECT_EQ(displayKey("PaneFontSize1"), "(missing)");
}

TEST_F(DisplayTabTest, TheScaleTakesItsFontAndColoursAndSavesThemAll)
{
    MorvaneSetup &setup = load();
    mainwindow::MorvaneMain &main = mainwindow::MorvaneMain::instance();
    // The scale is redrawn once per change, by whichever mode shows it.
    int redraws = 0;
    // Both modes get the same counting hook, so the test need not know which one is active; a
    // redraw sent to both would count twice and fail.
    tuning::TuningPanel::ModeHooks counted;
    counted.drawFrequencyScale = [&redraws] { ++redraws; };
    main.tuning().setModeHooks(tuning::TuningPanel::Mode::PSK, counted);
    main.tuning().setModeHooks(tuning::TuningPanel::Mode::RTTY, counted);
    platform::CallJournal::Clear();
    prompts.answerNextFont(1, {"DejaVu Sans Mono", 9.5, false, true});
    setup.display().FontSelector_DblClick(3);
    EXPECT_EQ(setup.display().FontSelector[3]->font().family(), "DejaVu Sans Mono");
    EXPECT_TRUE(setup.display().FontSelector[3]->font().italic());
    EXPECT_EQ(main.tuning().Frequency->font().pointSizeF(), 9.5);
    EXPECT_EQ(displayKey("FreqScaleFontName"), "DejaVu Sans Mono");
    // The scale keeps its fraction, 9.5, where the transmit pane's 12.5 is stored as 12.
    EXPECT_EQ(displayKey("FreqScaleFontSize"), "9.5");
    EXPECT_EQ(displayKey("FreqScaleFontItalic"), "True");
    EXPECT_EQ(redraws, 1);

    prompts.answerNextColor(1, 65280);
    // The scale's buttons come after the three panes: button 4 sets the scale's second colour,
    // number 1.
    setup.display().FontColorCmd[4]->click();
    EXPECT_EQ(display::backColor(setup.display().SubbandColorSwatch[1]), 65280);
    EXPECT_EQ(display::colorValue(main.tuning().Frequency->palette().color(QPalette::WindowText)), 65280);
    EXPECT_EQ(displayKey("FreqScaleFontColor1"), "65280");
    // The first scale colour was not touched, yet its key is present with the default: both are
    // written together.
    EXPECT_EQ(displayKey("FreqScaleFontColor0"), "32768");
    EXPECT_EQ(redraws, 2);
    EXPECT_TRUE(newBoxes().isEmpty());
}

} // namespace
