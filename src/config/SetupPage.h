#pragma once

#include "config/LiveSettings.h"
#include "config/tabs/TabBase.h"
#include "platform/SettingKey.h"

#include <QList>

#include <functional>
#include <stdexcept>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace config {

// A tab of the configuration window that a folder above config owns: the
// mode folders and the shell's logging and monitor each bring their page,
// so that config itself never names them. The window builds, wires, loads
// and lays out each page as it does its own tabs.
class SetupPage : public TabBase
{
public:
    using TabBase::TabBase;
    ~SetupPage() override = default;

    virtual QWidget *page() = 0;
    virtual void connectSignals() = 0;

    // The window's load, at the step where the page's stored text belongs.
    virtual void load() {}
    // Lists that the load fills with the serial ports.
    virtual QList<QComboBox *> portLists() const { return {}; }
    // The keys the window saves on its closing; `save` reports a failure and
    // carries on.
    using SaveKey =
        std::function<void(const platform::SettingKey &, const std::function<QString()> &)>;
    virtual void saveClosingKeys(const SaveKey &) {}
    // The transceiver's names for its lower and upper data modes changed.
    virtual void nameDataModes(const QString &, const QString &) {}
    // The PTT tab's mode (0 none) and whether a PTT port is chosen, which
    // enable the page's PTT controls.
    virtual void showPttMode(qint16, bool) {}
    // The page's controls behind LiveSettings' setupCheck and setupText;
    // null for another page's.
    virtual QCheckBox *setupCheckBox(SetupCheck) const { return nullptr; }
    virtual QLineEdit *setupTextBox(SetupText) const { return nullptr; }
};

// One page's place in the window.
struct SetupPageKind
{
    int tab = -1;              // its index in the tab strip
    const char *caption = "";  // the tab's caption
    const char *helpPage = ""; // the Help button's page
    std::function<SetupPage *(MorvaneSetup &)> make;
};

// A page joins the window built after it; a second kind for the same tab
// replaces the first.
void registerSetupPage(SetupPageKind kind);
const QList<SetupPageKind> &setupPageKinds();

// Supplied by the program's shell, which knows the folders that bring pages:
// registers each of them and fills in the modes' links (config/ModeLinks.h).
// The window calls it before it builds itself when no page is registered yet,
// so that every program holding the window gets the same pages.
void registerSetupPages();

// The configuration window's registered pages (the window is built on first
// use), and one of them by its type, for the folder that owns it: that folder
// need not know the window.
const QList<SetupPage *> &registeredSetupPages();
template <typename Page> Page &findPage(const QList<SetupPage *> &pages)
{
    for (SetupPage *each : pages) {
        if (auto *found = dynamic_cast<Page *>(each))
            return *found;
    }
    throw std::logic_error("configuration page not registered");
}
template <typename Page> Page &registeredPage()
{
    return findPage<Page>(registeredSetupPages());
}

// A tick box's value as stored: 0 clear, 1 ticked, 2 grayed.
qint16 checkBoxValue(const QCheckBox *box);
void setCheckBoxValue(QCheckBox *box, qint16 value);

} // namespace config
