// Sorrelin's window and Settings dialog, offscreen.
#include "decoder/ComPorts.h"
#include "decoder/DecoderSettings.h"
#include "decoder/DecoderSettingsFile.h"
#include "decoder/FakeDecoderOutput.h"
#include "decoder/FakeTransmitters.h"
#include "decoder/SettingsChoices.h"
#include "decoder/TxRing.h"
#include "decoder/ui/ButtonBar.h"
#include "decoder/ui/ComPortDialog.h"
#include "decoder/ui/SettingsDialog.h"
#include "decoder/ui/SorrelinWindow.h"
#include "decoder/ui/WavPathDialog.h"

#include "platform/AppFolders.h"
#include "platform/AudioDevices.h"
#include "platform/FakePrompts.h"
#include "platform/FakeSerialPort.h"
#include "platform/FakeShell.h"
#include "platform/Screens.h"
#include "platform/Services.h"
#include "platform/SettingsStore.h"
#include "platform/SharedMemory.h"
#include "platform/WaveIn.h"
#include "platform/WaveInClock.h"
#include "rtty/protocol/EngineProtocol.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

namespace decoder {
namespace {

class WindowRig : public ::testing::Test
{
protected:
    // The order matters: the host's handle is part of the shared block's identity, and both must
    // be in place before Create connects.
    void SetUp() override
    {
        platform::Services services;
        services.prompts = &prompts;
        platform::installServices(services);
        hostHandle = platform::windowMessages().registerEndpoint(&host);
        block = platform::SharedMemory::create(rttyengine::kBlockName, quint32(hostHandle),
                                               rttyengine::Block::kBytes);
        ASSERT_TRUE(block);
        state.HostLink.HostWindow = hostHandle;
        // Three is the smallest count that enables the Save WAV entry.
        state.HostLink.OptionCount = 3;
        me.bind();
    }
    // The window goes first, because its destructor stops the link and unregisters its handle
    // while the host, the block and the prompts are still there.
    void TearDown() override
    {
        window.reset();
        platform::windowMessages().unregisterWindow(hostHandle);
        platform::SharedMemory::remove(rttyengine::kBlockName, quint32(hostHandle));
        platform::installServices({});
    }
    // Stored settings are read here, so a test has to write the values it needs before calling
    // this.
    void open()
    {
        LoadDecoderSettings(state.settings, settings, &devices, {});
        // Set after loading, which could otherwise replace it with the stored choice of device.
        state.settings.InputDevice = devices.addVirtualDevice("loopback");
        window = std::make_unique<SorrelinWindow>(
            SorrelinWindow::Parts{state, settings, devices, tx, screens, {}});
        ASSERT_TRUE(window->Create());
        window->PlaceAndShow();
        // Delivers the events and queued calls left over from showing the window.
        QApplication::processEvents();
    }

    // Members are built from top to bottom, and later ones hold on to earlier ones: the settings
    // use the folder, the devices use the audio and the clock. The window is last and so is
    // destroyed first.
    QTemporaryDir dir;
    platform::SettingsStore settings{dir.filePath("sorrelin.ini")};
    platform::FakePrompts prompts;
    platform::AudioDevices audio{nullptr};
    platform::VirtualWaveInClock clock;
    platform::WaveInDevices devices{audio, clock};
    platform::ClockParticipation me{clock};
    platform::FakeScreens screens;
    DecoderState state;
    RecordingTransmitters tx;
    QObject host;
    platform::WindowHandle hostHandle = 0;
    std::unique_ptr<platform::SharedMemory> block;
    std::unique_ptr<SorrelinWindow> window;
};

TEST_F(WindowRig, PlacementSizeAndStatusBar)
{
    // Together the monitors reach from 0 to 3200, so a stored left of 5000 lies beyond both.
    screens.rects = {QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
    settings.setValue(SorrelinSettings::left, "5000");
    settings.setValue(SorrelinSettings::top, "100");
    open();
    const QRect frame = window->frameGeometry();
    // With a frame of 688 by 566 on the second monitor, left is 1920 + 296 = 2216 and top is 229.
    // The stored top of 100 is given up as well.
    EXPECT_EQ(frame.left(), 1920 + (1280 - 688) / 2) << "centred on the nearest monitor";
    EXPECT_EQ(frame.top(), (1024 - 566) / 2);
    // The default display width of 331, the bar and the fixed margin of 16.
    EXPECT_EQ(window->width(), 331 + window->buttonBarWidth() + 16);
    const std::array<int, 6> edges{38, 96, 146, 183, 392, 550};
    EXPECT_EQ(window->statusEdges(), edges);
    EXPECT_EQ(window->statusText(0), " 00Hz");
    EXPECT_EQ(window->statusText(2), "Net Off") << "the default switch has net off";
    EXPECT_EQ(window->statusText(3), " 33mS");
    // 116 is the Save WAV entry and 112 the squelch entry; Create sets the state of both.
    EXPECT_TRUE(window->menuAction(116)->isEnabled()) << "three options";
    EXPECT_TRUE(window->menuAction(112)->isChecked());

    // A move is saved as soon as its event is handled, padded to five digits.
    window->move(88, 116);
    QApplication::processEvents();
    EXPECT_EQ(settings.value(SorrelinSettings::left), "00088");
    EXPECT_EQ(settings.value(SorrelinSettings::top), "00116");
    // The monitors begin at 0, so this place is off both and the last good one must stay stored.
    window->move(-2500, 116);
    QApplication::processEvents();
    EXPECT_EQ(settings.value(SorrelinSettings::left), "00088") << "far off: nothing saved";
}

TEST_F(WindowRig, ButtonBarAndMenu)
{
    // 13478 contains the bit worth 4 (its low part is 128 + 32 + 4 + 2), so switching AFC off must
    // leave 13474.
    settings.setValue(SorrelinSettings::N1MM_SWITCH, "13478");
    open();
    auto *bar = window->findChild<ButtonBar *>();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->button(40044)->text(), "Flutter");
    // No event processing is needed before the checks: a click runs its handler at once, and on
    // the window's thread button texts are set by a direct call.
    bar->button(40031)->click();
    EXPECT_EQ(state.settings.AfcOff.load(), 1);
    EXPECT_EQ(bar->button(40031)->text(), "AFC off");
    EXPECT_EQ(settings.value(SorrelinSettings::AFC_ON_OFF), "1");
    EXPECT_EQ(settings.value(SorrelinSettings::N1MM_SWITCH), QString::number(13478 & ~4));
    // The modes form a ring of four, so four steps end at the starting mode.
    for (int i = 0; i < 4; ++i)
        bar->button(40044)->click();
    EXPECT_EQ(bar->button(40044)->text(), "Flutter") << "four presses come back";
    // This button is neither AFC nor decode mode, so it only queues the Settings command. The
    // queue is not run in the rest of this test, so the dialog stays closed; a processEvents added
    // below would open it.
    bar->button(40043)->click();
    EXPECT_EQ(state.settings.DecodeMode.load(), Mode::Flutter);

    // The trigger goes through WndProc synchronously, so state, tick and stored value can be
    // checked straight away.
    window->menuAction(112)->trigger();
    EXPECT_EQ(state.settings.SquelchOn.load(), 0);
    EXPECT_FALSE(window->menuAction(112)->isChecked());
    EXPECT_EQ(settings.value(SorrelinSettings::SquelchState), "0");

    window->menuAction(110)->trigger();
    EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(settings.value(SorrelinSettings::TopMost), "1");

}

TEST_F(WindowRig, HelpOpensTheShippedManualOrSaysItIsMissing)
{
    platform::FakeShell shell;
    platform::installShell(&shell);
    // Puts the global overrides back even when an ASSERT leaves the test early. It is declared
    // after the shell, so it runs while the shell still exists.
    struct Restore
    {
        ~Restore()
        {
            platform::setShareFolderOverride({});
            platform::installShell(nullptr);
        }
    } restore;
    open();
    // Worked out before any override, so it names the shipped file in each of the cases.
    const QString manual = platform::shareFolder() + "/Help/Sorrelin.htm";
    ASSERT_TRUE(QFileInfo(manual).isFile()) << "the manual ships with the program";
    QTemporaryDir empty;
    struct Case
    {
        bool accepts;
        QString share; // empty: the shipped data
        bool opened;
    };
    // The manual opens; the desktop refuses it; the folder has no manual. In the second case the
    // shell is still asked, in the third it must not be, and both end with the message box.
    const Case cases[] = {{true, {}, true}, {false, {}, false}, {true, empty.path(), false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.share.toStdString() + (c.accepts ? " accepted" : " refused"));
        shell.opened.clear();
        shell.accepts = c.accepts;
        platform::setShareFolderOverride(c.share);
        // The prompts pile up over the cases, so each case compares with the count at its own
        // start.
        const qsizetype asked = prompts.asked().size();
        prompts.answerNext(platform::Msg::Ok);
        window->menuAction(104)->trigger();
        if (c.share.isEmpty())
            EXPECT_EQ(shell.opened, QList<QUrl>{QUrl::fromLocalFile(manual)});
        else
            EXPECT_TRUE(shell.opened.isEmpty());
        if (c.opened) {
            EXPECT_EQ(prompts.asked().size(), asked);
        } else {
            ASSERT_EQ(prompts.asked().size(), asked + 1);
            EXPECT_EQ(prompts.asked().back().text,
                      "pdf file not in Sorrelin folder\n Copy Sorrelin.pdf to Sorrelin.exe folder");
        }
    }
}

// Follows one key from the window through the key handler to the transmit ring. sendEvent delivers
// at once, and the small letter arrives as a capital.
TEST_F(WindowRig, KeysReachTheRing)
{
    open();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QApplication::sendEvent(window.get(), &press);
    EXPECT_EQ(window->keyboard().ring().contents(), "A");
}

// Tests the Settings dialog without a main window; the fake output collects the messages it would
// show.
class Dialog : public ::testing::Test
{
protected:
    // Each call makes a new dialog over the same state and copies, as the main window does, so a
    // test can see what survives from one opening to the next.
    std::unique_ptr<SettingsDialog> open()
    {
        return std::make_unique<SettingsDialog>(
            nullptr, SettingsDialog::Parts{state, settings, tx, output, copies,
                                           {"Mic A", "Mic B"}, {"Out A", "Out B"},
                                           [this] { ++portNamesWritten; }});
    }
    QStringList messages() const
    {
        QStringList texts;
        for (const auto &m : output.messages())
            texts << m.text;
        return texts;
    }

    QTemporaryDir dir;
    platform::SettingsStore settings{dir.filePath("sorrelin.ini")};
    DecoderState state;
    FakeDecoderOutput output;
    RecordingTransmitters tx;
    SettingsCopies copies;
    // Counts over the whole test, not per dialog.
    int portNamesWritten = 0;
};

TEST_F(Dialog, Tones)
{
    struct Row
    {
        const char *mark;
        const char *space;
        double markAfter;
        double spaceAfter;
        QStringList messages;
    };
    // A small number in either field is a shift from the other tone: 2125 with 170 gives a space
    // of 2125 + 170 = 2295, and 170 with 2295 gives a mark of 2465. Two full tones are taken as
    // they are, even with the mark above the space. 1000 and 1700 are 700 apart, over the limit of
    // 650, so the old pair stays.
    const Row rows[] = {
        {"2125", "170", 2125, 2295, {}},
        {"170", "2295", 2465, 2295, {}},
        {"3000", "2830", 3000, 2830, {}},
        {"1000", "1700", 2125, 2295, {" Spacing between tones must be 650Hz or less"}},
    };
    for (const Row &row : rows) {
        // Each row starts from the same pair, so a refused entry can be told from an accepted one.
        state.settings.MarkTone = 2125;
        state.settings.SpaceTone = 2295;
        output.clear();
        // A value no row produces, which shows whether ok() really wrote the setting.
        settings.setValue(SorrelinSettings::Markfrequency, "1");
        auto d = open();
        d->markEdit()->setText(row.mark);
        d->spaceEdit()->setText(row.space);
        d->ok();
        EXPECT_EQ(state.settings.MarkTone.load(), row.markAfter) << row.mark;
        EXPECT_EQ(state.settings.SpaceTone.load(), row.spaceAfter) << row.mark;
        EXPECT_EQ(messages(), row.messages) << row.mark;
        EXPECT_EQ(settings.value(SorrelinSettings::Markfrequency),
                  PaddedNumber(qint64(row.markAfter), 4))
            << "rewritten even when refused";
    }
}

TEST_F(Dialog, FieldsAtOpening)
{
    auto d = open();
    EXPECT_EQ(d->widthEdit()->text(), " 1292");
    EXPECT_EQ(d->markEdit()->text(), " 2125");
    // The button names the pair that a click would load: it offers Low while the high tones are
    // shown, and the click turns it to High.
    EXPECT_EQ(d->defaultButton()->text(), "Low");
    d->defaultButton()->click();
    EXPECT_EQ(d->markEdit()->text(), "1275");
    EXPECT_EQ(d->defaultButton()->text(), "High");

    // Opening with the low pair must give the same label as clicking to it did.
    state.settings.MarkTone = 1275;
    state.settings.SpaceTone = 1445;
    // There are only three channel buttons, so 5 matches none and the dialog reports it while
    // opening.
    state.settings.RxChannel = 5;
    d = open();
    EXPECT_EQ(d->defaultButton()->text(), "High");
    EXPECT_EQ(messages(), QStringList{" Error in SoundDlgButtons()"});
}

TEST_F(Dialog, WidthToBins)
{
    struct Row
    {
        const char *width;
        int bins;
    };
    // The width is entered in other units than the bins it is stored as: 1000 becomes 257. The
    // outer rows hit the limits, 100 being raised to 115 bins and 5000 cut to 331.
    for (const Row row : {Row{"100", 115}, Row{"1000", 257}, Row{"5000", 331}}) {
        auto d = open();
        d->widthEdit()->setText(row.width);
        d->ok();
        EXPECT_EQ(state.settings.DisplayWidth.load(), row.bins) << row.width;
    }
    // The stored value is from the last row, padded to four digits.
    EXPECT_EQ(settings.value(SorrelinSettings::FFTDisplay), "0331");
}

TEST_F(Dialog, RestartRequests)
{
    struct Row
    {
        int modeBefore;
        int modeChosen;
        int speedChosen;
        int outputState;
    };
    // State 3 asks for a restart. The input restarts in every row; the output restarts with AFSK,
    // but with FSK only when the speed has changed.
    const Row rows[] = {
        {TxModes::Afsk, TxModes::Afsk, 0, 3},
        {TxModes::Fsk, TxModes::Fsk, 0, 0},
        {TxModes::Fsk, TxModes::Fsk, 2, 3},
    };
    for (const Row &row : rows) {
        // Fresh copies keep the mode and speed of one row from leaking into the next.
        SettingsCopies fresh;
        copies = fresh;
        state.settings.TxMode = row.modeBefore;
        state.settings.BaudIndex = 0;
        state.settings.SampleRate = 12000;
        state.run.InputState = 0;
        state.run.OutputState = 0;
        auto d = open();
        d->modeButton(row.modeChosen)->click();
        // Takes the place of a click on a speed button. It is set after opening, so the dialog's
        // construction cannot overwrite it.
        copies.speed = row.speedChosen;
        d->ok();
        EXPECT_EQ(state.run.InputState.load(), 3);
        EXPECT_EQ(state.run.OutputState.load(), row.outputState) << row.modeChosen << row.speedChosen;
        EXPECT_EQ(portNamesWritten > 0, true);
    }
    // Left by the last row, where speed 2 replaced the 12000 set before it.
    EXPECT_EQ(state.settings.SampleRate.load(), 19800);
}

TEST_F(Dialog, ModeChoices)
{
    state.settings.TxMode = TxModes::Afsk;
    auto d = open();
    // Makes the port dialog come back cancelled, so the TinyFSK choice must fall back to the mode
    // before it.
    tx.dialogsAnswerOk = false;
    d->modeButton(TxModes::TinyFsk)->click();
    EXPECT_TRUE(d->modeButton(TxModes::Afsk)->isChecked()) << "a cancelled port dialog";
    EXPECT_EQ(tx.calls(), QStringList{"TinyFskPortDialog"});
    // Rejecting the dialog leaves the choice in the shared copies, so the next dialog shows it;
    // the state takes it over only at ok().
    d->modeButton(TxModes::Dook)->click();
    d->reject();
    d = open();
    EXPECT_TRUE(d->modeButton(TxModes::Dook)->isChecked()) << "chosen, then cancelled";
    // Row 1 is "Mic B". The state receives the row number, while the settings file keeps the name.
    d->inputList()->setCurrentRow(1);
    d->ok();
    EXPECT_EQ(state.settings.TxMode.load(), TxModes::Dook);
    EXPECT_EQ(state.settings.InputDevice.load(), 1);
    EXPECT_EQ(settings.value(SorrelinSettings::RXnameid), "Mic B");
}

TEST(WavPath, DialogChecksAndStores)
{
    QTemporaryDir dir;
    platform::SettingsStore settings{dir.filePath("sorrelin.ini")};
    FakeDecoderOutput output;
    WavPathDialog dialog(nullptr, settings, output);
    EXPECT_EQ(dialog.timeEdit(0)->text(), " 10");
    EXPECT_EQ(dialog.timeEdit(1)->text(), " 01");
    // The first value above the limit of 30; the dialog must stay open and restore the old text.
    dialog.timeEdit(0)->setText("31");
    dialog.ok();
    ASSERT_EQ(output.messages().size(), 1);
    EXPECT_EQ(output.messages()[0].text, "Maximum value of time before is 30 seconds");
    EXPECT_EQ(dialog.timeEdit(0)->text(), " 10") << "the last value is put back";
    EXPECT_EQ(dialog.result(), 0);

    // The limit itself is accepted. The folder is given without its closing slash, which ok() has
    // to add.
    dialog.timeEdit(0)->setText("30");
    dialog.folderEdit()->setText(dir.path());
    dialog.ok();
    EXPECT_EQ(dialog.folderEdit()->text(), dir.path() + "/");
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    EXPECT_EQ(settings.value(SorrelinSettings::RXsavewavpath), dir.path() + "/");
    EXPECT_EQ(settings.value(SorrelinSettings::RXwaveRUNtimebefore), "0030");
}

TEST(PortDialog, FskChoicesAndOk)
{
    // Every port opened from here on is a fake, so the test needs no serial hardware. The factory
    // is global and is cleared at the end.
    platform::installSerialBackendFactory([] { return std::make_unique<platform::FakeSerialPort>(); });
    QTemporaryDir dir;
    platform::SettingsStore settings{dir.filePath("sorrelin.ini")};
    DecoderState state;
    FakeDecoderOutput output;
    TxRing ring{state.run.Transmitting, output};
    ComPortTransmitters ports{state, output, ring};
    state.settings.FskLine = 2;
    state.settings.PttLine = 2;
    // Ports 3 to 22 are reported as present, but the list holds 16, COM3 to COM18. COM19 is thus
    // the first one left out, and nothing is selected.
    state.settings.setFskPortName("COM19");
    ComPortDialog dialog(nullptr, ComPortDialog::Kind::Fsk, state, settings, ports, output,
                         [](int n) { return n >= 3 && n <= 22; });
    EXPECT_EQ(dialog.portList()->count(), 16);
    EXPECT_EQ(dialog.portList()->selectedItems().size(), 0) << "COM19 is not among the 16";
    EXPECT_TRUE(dialog.pttButton(2)->isChecked());

    // Keying and PTT cannot share a line, so choosing RTS for keying moves PTT away and disables
    // its RTS button.
    dialog.lineButton(1)->click();
    EXPECT_TRUE(dialog.pttButton(1)->isChecked()) << "RTS keying turns PTT to DTR";
    EXPECT_FALSE(dialog.pttButton(2)->isEnabled());

    // With no port selected the dialog must complain and stay open, leaving the result at 0.
    dialog.ok();
    ASSERT_EQ(output.messages().size(), 1);
    EXPECT_EQ(output.messages()[0].text, "Please select COM Port or Cancel");
    EXPECT_EQ(dialog.result(), 0);

    // The list begins at COM3, so row 2 is COM5.
    dialog.portList()->setCurrentRow(2);
    dialog.ok();
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    EXPECT_EQ(state.settings.fskPortName(), "COM5");
    EXPECT_EQ(state.settings.FskLine.load(), 1);
    EXPECT_EQ(state.settings.PttLine.load(), 1);
    EXPECT_TRUE(ports.fskPortOpen());
    platform::installSerialBackendFactory({});
}

TEST(PortDialog, TinyFskPolarityAndASameOkThatReopens)
{
    platform::installSerialBackendFactory([] { return std::make_unique<platform::FakeSerialPort>(); });
    QTemporaryDir dir;
    platform::SettingsStore settings{dir.filePath("sorrelin.ini")};
    DecoderState state;
    FakeDecoderOutput output;
    TxRing ring{state.run.Transmitting, output};
    ComPortTransmitters ports{state, output, ring};
    state.settings.PttLine = 1;
    state.settings.setFskPortName("COM4");
    state.settings.setMarkPolarity(QLatin1Char('H'));
    // The port is opened beforehand so that the dialog has something to close; 0 means it opened.
    ASSERT_EQ(ports.OpenTinyFskPort(QStringLiteral("COM4")), 0);
    {
        // The inner scope destroys the dialog before the last checks, which shows that the
        // reopened port does not depend on it.
        ComPortDialog dialog(nullptr, ComPortDialog::Kind::Tiny, state, settings, ports, output,
                             [](int n) { return n >= 3 && n <= 6; });
        EXPECT_EQ(dialog.windowTitle(), "Select TinyFSK Port");
        EXPECT_FALSE(ports.fskPortOpen()) << "PTT set: the dialog closes the port";
        EXPECT_EQ(dialog.portList()->currentItem()->text(), "COM4");
        EXPECT_TRUE(dialog.markButton(false)->isChecked());
        // Switches the polarity from the H set above to L, the only change made before OK.
        dialog.markButton(true)->click();
        dialog.ok();
        EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    }
    EXPECT_TRUE(ports.fskPortOpen()) << "OK on the same port opens it again";
    EXPECT_EQ(settings.value(SorrelinSettings::Markpolarity), "L");
    // Closes the ports while the fake factory is still installed.
    ports.shutdown();
    platform::installSerialBackendFactory({});
}

} // namespace
} // namespace decoder
