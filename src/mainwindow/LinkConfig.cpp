/*
 * Gives the configuration window a set of callbacks through which it reaches the main window, the
 * PSK module and the shell's other windows without including them. linkConfig fills one ShellLinks
 * and hands it over whole at the end. The callbacks capture nothing and look up their target at
 * each call; some do nothing without a loaded main window, while the others go through instance().
 */
#include "mainwindow/LinkConfig.h"

#include "config/ConfigShellLinks.h"
#include "display/ReceivePanes.h"
#include "macros/MorvaneMacroEditor.h"
#include "macros/MorvaneTimedMacros.h"
#include "mainwindow/MorvaneInfo.h"
#include "mainwindow/MorvaneMain.h"
#include "multiradio/MultiRadio.h"
#include "position/GPSSetup.h"
#include "psk/PSKXcvr.h"
#include "qsoinfo/QSOInfoLayout.h"
#include "tuning/TuningPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace mainwindow {

void linkConfig()
{
    // Each reaches the main window as it is when called: the window may be
    // built again after the links are filled.
    config::ShellLinks l;
    l.mainLoaded = [] { return MorvaneMain::loaded() != nullptr; };
    l.modeIs = [](qint16 mode) { return MorvaneMain::instance().modes.isMode(mode); };
    l.restoreFocus = [] {
        // Asks loaded() and not instance(), so that a request made while no main window exists is
        // dropped instead of calling for one.
        if (MorvaneMain *main = MorvaneMain::loaded())
            main->RestoreFocus();
    };
    l.frequenciesChanged = [] {
        // Runs both change handlers, QSO frequency first, as if each field had been edited.
        if (MorvaneMain *main = MorvaneMain::loaded()) {
            main->QSOFrequency_Change();
            main->XCVR_RXFreq_Change();
        }
    };
    l.autoArchiveTimeStamp = [](bool stamped) {
        if (MorvaneMain *main = MorvaneMain::loaded())
            main->panes().SetAutoArchiveTimeStamp(stamped);
    };
    // The key code is passed on by reference, so a change that the main window makes to it reaches
    // the configuration window's own handler.
    l.functionKeyDown = [](qint16 &keyCode, qint16 shift) {
        MorvaneMain::instance().ProcessFunctionKeyDown(keyCode, shift);
    };
    l.functionKeyUp = [](qint16 &keyCode, qint16 shift) {
        MorvaneMain::instance().ProcessFunctionKeyUp(keyCode, shift);
    };
    l.navigate = [](qint16 keyAscii) { return MorvaneMain::instance().Navigate(keyAscii); };
    l.frequencyPresets = [] { return MorvaneMain::instance().frequency.FreqCombo; };
    l.contestCheck = [] { return MorvaneMain::instance().qsoFields.QSOContestCheck; };
    l.contestNames = [] { return MorvaneMain::instance().qsoFields.ContestName; };
    l.enableContestFields = [](bool enabled) {
        MorvaneMain &main = MorvaneMain::instance();
        QSOFields &f = main.qsoFields;
        // The casts give the list one element type, which a braced list of different widget
        // classes would not have. RXSerialNumber belongs to the main window itself, the other five
        // to its QSO fields.
        for (QWidget *w :
             {static_cast<QWidget *>(f.TXSerialNumber), static_cast<QWidget *>(main.RXSerialNumber),
              static_cast<QWidget *>(f.ContestName), static_cast<QWidget *>(f.qsolabel[7]),
              static_cast<QWidget *>(f.qsolabel[14]), static_cast<QWidget *>(f.qsolabel[18])})
            w->setEnabled(enabled);
    };
    l.contestRowShown = [] {
        // Row 5 is the one with the serial numbers.
        return qsoinfo::QSOInfoLayout::instance().QSOInfoRowEnable[5]->isChecked();
    };
    l.panes = [] { return &MorvaneMain::instance().panes(); };
    l.keyboard = [] { return MorvaneMain::instance().Keyboard; };
    l.tuning = [] { return &MorvaneMain::instance().tuning(); };

    l.activeChannel = [] { return psk::PSKXcvr::ActiveChannel(); };
    l.spectrumColor = [] { return psk::PSKXcvr::GetSpectrumDisplayColor(); };
    l.setSpectrumColor = [](qint32 color) { psk::PSKXcvr::SetSpectrumDisplayColor(color); };

    // The return type is spelled out because the lambda would otherwise return a pointer to the
    // derived class; the same holds for the three windows below.
    l.multiRadioWindow = []() -> QWidget * { return &multiradio::MultiRadio::instance(); };
    l.xcvrChangeInProgress = [] {
        return multiradio::MultiRadio::instance().GetXcvrChangeInProgress();
    };
    l.gpsSetupWindow = []() -> QWidget * { return &position::GPSSetup::instance(); };
    l.timedMacrosWindow = []() -> QWidget * { return &macros::MorvaneTimedMacros::instance(); };
    l.aboutWindow = []() -> QWidget * { return &MorvaneInfo::instance(); };
    // Returns the editor's own combo box, which the editor goes on owning.
    l.macroTemplates = [] { return macros::MorvaneMacroEditor::instance().MacroCombo; };
    // Moved as the last step, so the configuration side receives the links with all the
    // assignments above in place.
    config::setShellLinks(std::move(l));
}

} // namespace mainwindow
