#pragma once

#include "MainWindowFixture.h"
#include "common/SharedTypes.h"
#include "cw/CWXcvr.h"
#include "macros/MacroPanel.h"
#include "macros/MorvaneMacros.h"
#include "platform/KeyAdapter.h"
#include "psk/PSKXcvr.h"
#include "rtty/FakeRttySource.h"
#include "rtty/RTTYXcvr.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTextEdit>

// The main window started, in a chosen operating mode, with the
// transmitters' placeholder state at rest and the journal emptied; keys go
// to the transmit pane as the platform delivers them.
class KeyboardTest : public MainWindowTest
{
protected:
    using Mode = common::OperatingMode::Index;
    using enum common::OperatingMode::Index;
    static constexpr Mode None = NoMode;

    void SetUp() override
    {
        MainWindowTest::SetUp();
        resetPlaceholders();
    }

    void TearDown() override
    {
        resetPlaceholders();
        MainWindowTest::TearDown();
    }

    static void resetPlaceholders()
    {
        pskStatus(0);
        rtty::RTTYXcvr::installSources(nullptr, nullptr);
        rtty::RTTYXcvr::SetActiveChannel(0);
        cw::CWXcvr::SetCWTransmitting(false);
        display::PSKDisplay::DisplayNormalMacros();
    }

    mainwindow::MorvaneMain &startIn(Mode mode)
    {
        mainwindow::MorvaneMain &main = start();
        selectMode(main, mode);
        platform::CallJournal::Clear();
        return main;
    }

    // Sets the buttons directly, as the mode switch would leave them.
    static void selectMode(mainwindow::MorvaneMain &main, Mode mode)
    {
        for (QRadioButton *button : main.modes.ModeButton) {
            button->setAutoExclusive(false);
            button->setChecked(false);
        }
        if (mode != None)
            main.modes.ModeButton[std::size_t(mode)]->setChecked(true);
        for (QRadioButton *button : main.modes.ModeButton)
            button->setAutoExclusive(true);
    }

    static void send(QWidget *target, QEvent::Type type, int key, Qt::KeyboardModifiers mods = {},
                     const QString &text = {}, bool autoRepeat = false)
    {
        QKeyEvent event(type, key, mods, text, autoRepeat);
        QCoreApplication::sendEvent(target, &event);
    }

    // One key pressed and released in the pane.
    static void stroke(mainwindow::MorvaneMain &main, int key, Qt::KeyboardModifiers mods = {},
                       const QString &text = {})
    {
        send(main.Keyboard, QEvent::KeyPress, key, mods, text);
        send(main.Keyboard, QEvent::KeyRelease, key, mods, text);
    }

    static void type(mainwindow::MorvaneMain &main, const QString &text)
    {
        for (QChar c : text) {
            const int key = c == ' ' ? int(Qt::Key_Space) : int(c.toUpper().unicode());
            stroke(main, key, {}, QString(c));
        }
    }

    static int count(const QString &entry) { return int(journal().count(entry)); }
    // Every slot holds a macro that sends nothing; with debugging on, each
    // run names its slot in the log.
    static void nameSlots()
    {
        common::Common::SetDebug(true);
        macros::MorvaneMacros &window = macros::MorvaneMacros::instance();
        for (std::size_t slot = 0; slot < window.MacroContents.size(); ++slot)
            window.MacroContents[slot]->setText(QStringLiteral("<comment: slot %1>").arg(slot));
        window.BankModified[1] = false;
        window.BankModified[2] = false;
    }
    static QString slotRan(int slot)
    {
        return QStringLiteral("MorvaneMain.ExecuteMacro, Index = %1").arg(slot);
    }
    // The slots run so far, in order, and how often one ran.
    static QStringList slotsRan() { return logTexts().filter("MorvaneMain.ExecuteMacro, Index = "); }
    static int runs(int slot) { return int(slotsRan().count(slotRan(slot))); }
    // The bank the macro buttons show, as their key labels and the Alt box
    // say: 2 for the alternate bank, 1 for the normal one, 0 for a mix.
    static int bankShown(const mainwindow::MorvaneMain &main)
    {
        const macros::MacroPanel &panel = main.macros();
        if (panel.MacroLabel[0]->text() == "alt F5" && panel.MacroLabel[15]->text() == "alt sh F12"
            && panel.AltCheckbox->ticked())
            return 2;
        if (panel.MacroLabel[0]->text() == "F5" && panel.MacroLabel[15]->text() == "sh F12"
            && !panel.AltCheckbox->ticked())
            return 1;
        return 0;
    }
    static bool journalled(const QString &entry) { return journal().contains(entry); }

    // One fake behind both RTTY channels, recording what reaches it ("start
    // RYRY", "stop ", "abort", "char 121"); the real ones are back at TearDown.
    void fakeRttySources() { rtty::RTTYXcvr::installSources(&rttySource, &rttySource); }
    rtty::FakeRttySource rttySource;

    // What reached the CW transceiver, as its debug lines name each request
    // ("CWXcvr.StopTransmit, Tuning = False"), from the log's line `from` on;
    // debugging must be on.
    static QStringList cwRequests(qsizetype from = 0)
    {
        static const QRegularExpression kRequest(
            "^CWXcvr\\.(StartTransmit, Tune = |StopTransmit, Tuning = |AbortTransmit, Tuning = |"
            "TransmitCharacters, theCharacters = |CWSpeedChange$)");
        return logTexts().mid(from).filter(kRequest);
    }
};
