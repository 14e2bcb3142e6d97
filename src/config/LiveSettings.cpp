/*
 * Lets other code read and change settings that live in the configuration window's controls.
 * Nothing is cached here: a getter reads its control at the moment of the call, and a setter
 * changes the control, whose signals then start the window's handlers. Most calls go through
 * setup(), so even a getter can create the window.
 */
#include "config/LiveSettings.h"

#include "common/Combos.h"
#include "config/MorvaneSetup.h"
#include "config/tabs/ContestTab.h"
#include "config/tabs/DisplayTab.h"
#include "config/tabs/GeneralTab.h"
#include "config/tabs/PttTab.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>

namespace config {

namespace {

MorvaneSetup &setup()
{
    return MorvaneSetup::instance();
}

} // namespace

// Objects whose signals were blocked already are left out of the list, so they stay blocked
// afterwards and calls can be nested. The change must not delete the window or its children, since
// the list holds plain pointers to them.
void withoutHandlers(const std::function<void()> &change)
{
    MorvaneSetup &window = setup();
    QList<QObject *> held;
    for (QObject *object : window.findChildren<QObject *>()) {
        if (!object->signalsBlocked()) {
            object->blockSignals(true);
            held << object;
        }
    }
    change();
    for (QObject *object : held)
        object->blockSignals(false);
}

void loadWindow()
{
    setup();
}

void unloadWindow()
{
    MorvaneSetup::unload();
}

// Asks loaded() and not setup(), which would create the window it asks about.
bool windowLoaded()
{
    return MorvaneSetup::loaded() != nullptr;
}

QWidget &window()
{
    return setup();
}

bool hasTab(qint16 tab)
{
    return tab >= 0 && tab < setup().SetupTab->count();
}

qint16 currentTab()
{
    return qint16(setup().SetupTab->currentIndex());
}

void setCurrentTab(qint16 tab)
{
    setup().SetupTab->setCurrentIndex(tab);
}

// A grayed box counts as on.
bool contestMode()
{
    return setup().contest().ContestModeCheckbox->checkState() != Qt::Unchecked;
}

// setChecked emits nothing when the state is already the same, so the handler runs just for a real
// change.
void setContestMode(bool on)
{
    setup().contest().ContestModeCheckbox->setChecked(on);
}

void IgnoreParameterChanges()
{
    setup().IgnoreParameterChanges();
}

void SaveParameterChanges()
{
    setup().SaveParameterChanges();
}

bool slashZero()
{
    return setup().general().SlashZeroCheckbox->isChecked();
}

void setSlashZero(bool on)
{
    setup().general().SlashZeroCheckbox->setChecked(on);
}

void UpdatePTTPortFrameCaption()
{
    setup().ptt().UpdatePTTPortFrameCaption();
}

bool idleTxStop()
{
    return setup().general().IdleTXStopCheck->isChecked();
}

void setIdleTxStop(bool on)
{
    setup().general().IdleTXStopCheck->setChecked(on);
}

quint32 chooseColor(quint32 startColor)
{
    MorvaneSetup &window = setup();
    // The window keeps the chosen colour, so the selection has to run before it is read back.
    window.SelectColor(startColor);
    return window.GetSelectedColor();
}

QColor transmitPaneTextColor()
{
    return setup().display().KeyboardTrialTransmit->palette().color(QPalette::Text);
}

QString scommVersion()
{
    return setup().ptt().ScommVersion->text();
}

void setScommVersion(const QString &text)
{
    setup().ptt().ScommVersion->setText(text);
}

QString postQsyCommand()
{
    return setup().general().PostQSYCommand->text();
}

void setPostQsyCommand(const QString &text)
{
    setup().general().PostQSYCommand->setText(text);
}

void setTransceiverControlConnected(bool connected)
{
    setup().general().OpModeFrame->setEnabled(connected);
    setup().general().PostQSYCommand->setEnabled(connected);
}

// isEnabled is also false while a parent widget is disabled, whatever was set on the frame itself.
bool opModeFrameAvailable()
{
    return setup().general().OpModeFrame->isEnabled();
}

bool postQsyCommandAvailable()
{
    return setup().general().PostQSYCommand->isEnabled();
}

void UpdatePktDataCaption(const QString &caption)
{
    setup().UpdatePktDataCaption(caption);
}

} // namespace config
