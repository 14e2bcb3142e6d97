#pragma once

#include "config/LiveSettings.h"
#include "cw/CwPanel.h"
#include "display/PaneLayout.h"
#include "display/ReceivePanes.h"
#include "macros/MacroPanel.h"
#include "mainwindow/MainWindowFixture.h"
#include "mainwindow/SplitterBar.h"
#include "mainwindow/Twips.h"
#include "phone/PhonePanel.h"
#include "tuning/PictureBox.h"
#include "tuning/TuningPanel.h"
#include "qsoinfo/QSOInfoLayout.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QLabel>
#include <QRadioButton>
#include <QTextEdit>

// The main window without its start-up, its frames given fixed heights
// (twips in the comments) so that every height the layout sets is a number.
class LayoutTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        rtty::SorrelinModule::SetSorrelinEnabled(false);
        mainwindow::MorvaneMain &m = main();
        m.CaptionHeight = 300;
        m.QSOInfoFrame[0]->setGeometry(0, 10, 600, 100); // top 150, height 1500
        // The panel's own layout keeps that height: four rows of 20 pixels
        // (no spacer before the start-up measures one) and the border. Row 5
        // holds the serial numbers.
        m.qsoFields.GridSquare->resize(m.qsoFields.GridSquare->width(), 20);
        // Set as stored: the layout window's handler is not part of these tests.
        qsoinfo::QSOInfoLayout &rows = qsoinfo::QSOInfoLayout::instance();
        rows.SetIgnoreQSORowEnableClick(true);
        for (std::size_t row = 4; row <= 12; ++row)
            rows.QSOInfoRowEnable[row]->setChecked(row == 5);
        rows.SetIgnoreQSORowEnableClick(false);
        m.ReceiveFrame->setGeometry(0, 120, 600, 70);     // 1050
        m.cw().CWReceiveFrame->setGeometry(0, 120, 600, 50);   // 750
        m.phone().PhoneReceiveFrame->setGeometry(0, 120, 600, 30); // 450
        m.tuning().Waterfall->setGeometry(0, 200, 600, 80);        // 1200
        m.tuning().Frequency->setGeometry(0, 280, 600, 16);        // 240
        m.tuning().FreqMarkers->setGeometry(0, 296, 600, 10);      // 150
        m.panes().Display[0]->setGeometry(0, 300, 600, 76);       // top 4500
        m.panes().Display[1]->setGeometry(0, 380, 600, 76);
        m.panes().Display[2]->setGeometry(0, 460, 600, 76);       // bottom 536 px, 8040
        m.Splitter[0]->setGeometry(0, 376, 600, 4);       // top 5640, height 60
        m.Splitter[1]->setGeometry(0, 456, 600, 4);       // top 6840
        m.Keyboard->setGeometry(0, 540, 600, 40);         // top 8100, height 600
        m.macros().MacroFrame->setGeometry(0, 584, 600, 60);       // 900
        m.resize(600, 600);                               // 9000
        // The layout engine as the display's start-up leaves it, with panes
        // of 1 point so that the transitions' heights stay above its minimum.
        display::PSKDisplay::detail::resetLayout();
        display::PSKDisplay::detail::layout().PaneFontSizes = {1, 1, 1};
    }

    void TearDown() override
    {
        rtty::SorrelinModule::SetSorrelinEnabled(false);
        MainWindowTest::TearDown();
    }

    static mainwindow::MorvaneMain &main() { return mainwindow::MorvaneMain::instance(); }
    // The configuration window, for placing and showing it.
    static QWidget &configWindow() { return config::window(); }

    // Selects the mode's button without the mode switch.
    static void selectMode(qint16 mode)
    {
        display::PSKDisplay::SetMode(mode);
        main().SetCurrentMode(mode);
    }

    static QString displaySetting(const QString &key)
    {
        return platform::settingsFor("Morvane").value("Display", key, QString());
    }

    // What the window's height becomes for a height in twips: whole pixels.
    static qint32 onScreen(qint32 twips) { return mainwindow::toTwips(mainwindow::toPixels(twips)); }

    static constexpr qint32 kPaneless = 300 + 150 + 1500 + 96 + 600 + 96 + 900 + 96 + 750; // 4488
    static constexpr qint32 kPhone = 300 + 150 + 1500 + 96 + 600 + 96 + 900 + 96 + 450;    // 4188
};
