#pragma once

#include "common/SingleForm.h"
#include "config/ConfigSelector.h"
#include "platform/PromptService.h"

#include <QWidget>
#include <array>
#include <functional>
#include <optional>

#include <QList>

class QButtonGroup;
class QCheckBox;
class QCloseEvent;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QTabWidget;

namespace config {
class GeneralTab;
class DisplayTab;
class PttTab;
class SoundcardTab;
class ContestTab;
class SetupPage;
// Defined beside the page registry (config/SetupPage.h), which a page's own
// header brings.
template <typename Page> Page &findPage(const QList<SetupPage *> &pages);
}

namespace config {

// The configuration window, whose controls hold the live settings. The
// start-up creates it hidden and its load fills the lists that are the same
// on every run; a close by the operator only hides it. It holds the tab
// strip, the Help buttons and the tabs: its own (config/tabs/) and the pages
// other folders register (config/SetupPage.h), each of which owns its
// controls and handlers; the tabs' headers are included only where their
// controls are used. Other subsystems reach the settings only through
// config/LiveSettings.h, so that this header stays inside config and the
// pages.
//
// Handler conventions shared by every tab: handlers hang on value signals
// (toggled, idToggled, currentIndexChanged, textChanged, valueChanged); a
// list filled by code starts with no selection; every handler and public
// procedure runs inside common::trapErrors under "MorvaneSetup." and its
// own name. Each handler states its guard with one of the helpers below.
class MorvaneSetup : public QWidget, public common::SingleForm<MorvaneSetup>
{
    Q_OBJECT

public:
    // A check box's value as stored: 0 clear, 1 ticked, 2 grayed.
    static qint16 checkValue(const QCheckBox *box);
    static void setCheckValue(QCheckBox *box, qint16 value);
    // The same as the settings file's text: "0", "1", "2".
    static QString checkValueText(Qt::CheckState state);
    static constexpr int kTabs = 12;
    static constexpr int kOpModes = 10; // CW, CW-R, USB, LSB, RTTY, RTTY-R, PKT, PKT-R, AM, FM

    // Fills the lists and reads the settings the window keeps itself.
    void Form_Load();
    // The program's unload: the closing saves, then the spot propagation.
    void Form_Unload();
    // A close request, which only the operator makes (the program's end
    // destroys the window through unload()): saves the place, the debug flag
    // and the wave-file folder, sets Cancel to 1 and hides the window.
    void Form_QueryUnload(qint16 &Cancel);

    // Tabs 0 General ... 11 Contest.
    QTabWidget *SetupTab = nullptr;
    // The tabs, in the strip's order.
    GeneralTab &general() const { return *m_general; }
    DisplayTab &display() const { return *m_display; }
    PttTab &ptt() const { return *m_ptt; }
    SoundcardTab &soundcard() const { return *m_soundcard; }
    ContestTab &contest() const { return *m_contest; }
    // The registered pages in tab order.
    const QList<SetupPage *> &pages() const { return m_pages; }
    // A registered page by its type, for the folder that owns it.
    template <typename Page> Page &page() const { return findPage<Page>(m_pages); }
    // One per tab, "Help": opens the tab's help page.
    std::array<QPushButton *, kTabs> SetupHelpCmd{};
    config::ConfigSelector ConfigSelector{this};

    // The default transmit power by operating mode 0-5, shown on the tab of
    // each mode's subsystem (PSK, RTTY, CW, Phone) and handled by General.
    std::array<QLineEdit *, 6> ModeTransmitPower{};

    // Form variables.
    bool IgnoreChangesFlag = false; // while set, guarded handlers neither apply nor save
    quint32 SelectedColor = 0;      // the last colour dialog's outcome, 0x00BBGGRR
    bool DialogBusy = false;        // a dialog of ConfigSelector is open
    QString SpotPropagation;

    // Ignore-changes bracket: the caller sets controls and lets pending
    // events run in between. One flag, not a counter.
    void IgnoreParameterChanges();
    void SaveParameterChanges();
    qint16 RcvSquelchSpeedMaxButtonIndex();
    void SetSpotPropagation(const QString &text);
    QString GetSpotPropagation();

    // Colour service: SelectedColor is the start colour after a cancel or
    // while another dialog is open.
    void SelectColor(quint32 startColor);
    quint32 GetSelectedColor();
    void DisplayColor();

    // The sequence every font handler runs: under the dialog guard, opens on
    // the preset and hands the choice to apply. Nothing happens on a cancel
    // or while another dialog is open; other failures are reported under
    // "MorvaneSetup." + handler.
    void runFontDialog(const QString &handler, const platform::FontChoice &preset,
                       const std::function<void(const platform::FontChoice &)> &apply);
    // The same frame for the open and save dialogs.
    void runFileDialog(const QString &handler, const platform::FileDialogRequest &request,
                       const std::function<void(const QString &)> &apply);

    void SetupHelpCmd_Click(qint16 index);

    // Relabels the data-mode rows for the transceiver's caption; nothing to
    // relabel yet.
    void UpdatePktDataCaption(const QString &caption);
    // The operating mode index for a transceiver mode name (any case), from
    // the row it reads; -1 for none.
    qint16 GetOperatingMode(const QString &mode);

    // A top-level frame of a tab by its caption, for the tabs' own work.
    QGroupBox *frame(int tab, const QString &caption) const;

    // Guard forms of the handlers. First: return at once while ignoring.
    bool ignoringChanges() const { return IgnoreChangesFlag; }
    // Second: refresh what shows the value, then apply only while not ignoring.
    template <typename Refresh, typename Apply>
    void refreshThenApply(Refresh &&refresh, Apply &&apply)
    {
        refresh();
        if (!IgnoreChangesFlag)
            apply();
    }
    // Third: the handler's own work in full; only this later step is skipped.
    template <typename Later> void unlessIgnoringChanges(Later &&later)
    {
        if (!IgnoreChangesFlag)
            later();
    }
    // Owner: the owning module's flag decides instead of this window's.
    static bool ownerIgnores(bool ownerFlag) { return ownerFlag; }
    // Dialog: runs body holding DialogBusy; false without running while busy.
    template <typename Body> bool withDialog(Body &&body)
    {
        if (DialogBusy)
            return false;
        DialogBusy = true;
        struct Release
        {
            bool &busy;
            ~Release() { busy = false; }
        } release{DialogBusy};
        body();
        return true;
    }

    // "PKT" and "PKT-R" back from the transceiver's "Data-L" and "Data-U".
    QString AdjustPKTDataMode(const QString &mode);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    friend class common::SingleForm<MorvaneSetup>;
    static constexpr auto kUnloadRank = common::UnloadRank::MorvaneSetup;
    GeneralTab *m_general = nullptr;
    DisplayTab *m_display = nullptr;
    PttTab *m_ptt = nullptr;
    SoundcardTab *m_soundcard = nullptr;
    ContestTab *m_contest = nullptr;
    // The registered pages by tab, null where the window's own tab stands.
    std::array<SetupPage *, kTabs> m_byTab{};
    // The registered pages in tab order.
    QList<SetupPage *> m_pages;
    std::array<QString, kTabs> m_captions;
    std::array<QString, kTabs> m_helpPages;
    void makePage(int tab);
    MorvaneSetup();
    void createControls();
    void layoutTabs();
    void connectSignals();
    void fillPortLists();
    void fillSoundcardLists();
    void fillOpModeLists();
    void saveClosingKeys(const QString &procedure);

public:
    // RTTY and External Modem tabs.
    // Rebuilds entries 4 and 5 of a six-entry transceiver-mode list.
    static void renameDataModes(QComboBox *list, const QString &lower, const QString &upper,
                                const std::function<void()> &click);
};

} // namespace config
