/*
 * Builds the configuration window and provides the services its tabs share. The constructor
 * creates the controls and the window's own tabs, makes the registered pages in between, lays the
 * tabs out and connects the signals last. Captions, help pages and registered pages sit in arrays
 * indexed by tab number, which is how a Help button finds its page. The colour, font and file
 * dialogs share one busy flag through withDialog, and a single ignore flag tells guarded handlers
 * to hold back while code sets controls.
 */
#include "config/MorvaneSetup.h"

#include "common/Common.h"
#include "common/CommonShell.h"
#include "common/ErrorTrap.h"
#include "common/SettingsKeys.h"
#include "common/WindowPlacement.h"
#include "config/KeyFilters.h"
#include "config/tabs/ContestTab.h"
#include "config/tabs/DisplayTab.h"
#include "config/tabs/GeneralTab.h"
#include "config/tabs/PttTab.h"
#include "config/tabs/SoundcardTab.h"
#include "platform/ErrorNumbers.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace config {

namespace {

// The window's own tabs; the registered pages bring theirs.
struct OwnTab
{
    // Indexes the caption and help page arrays, so it must lie between 0 and kTabs - 1.
    int tab;
    const char *caption;
    const char *helpPage;
};
// Numbers 4 to 10 are absent because makePage takes their captions and help pages from the
// registered kinds.
constexpr OwnTab kOwnTabs[] = {{0, "General", "GeneralSettings.htm"},
                               {1, "Display", "DisplaySettings.htm"},
                               {2, "PTT", "PTTSettings.htm"},
                               {3, "Soundcard", "SoundcardSettings.htm"},
                               {11, "Contest", "ContestSettings.htm"}};

QString procedure(const char *name)
{
    return QStringLiteral("MorvaneSetup.") + QLatin1String(name);
}

} // namespace

MorvaneSetup::MorvaneSetup()
{
    setObjectName(QStringLiteral("MorvaneSetup"));
    setWindowTitle(QStringLiteral("Morvane Configuration"));
    for (const OwnTab &own : kOwnTabs) {
        m_captions[std::size_t(own.tab)] = QString::fromLatin1(own.caption);
        m_helpPages[std::size_t(own.tab)] = QString::fromLatin1(own.helpPage);
    }
    // Has to come before the first makePage, which looks its kind up in this list. Kinds entered
    // beforehand are used as they stand.
    if (setupPageKinds().isEmpty())
        registerSetupPages();
    // Every tab is built in the order the window has always built them: the
    // controls' focus chain follows it.
    createControls();
    makePage(10);
    makePage(5);
    m_ptt = new PttTab(*this);
    m_soundcard = new SoundcardTab(*this);
    makePage(4);
    makePage(6);
    makePage(9);
    makePage(7);
    makePage(8);
    // The pages were made in the order 10, 5, 4, 6, 9, 7, 8; walking the array by index puts
    // m_pages into tab order. Null slots are the window's own tabs and tabs for which no kind was
    // registered.
    for (SetupPage *page : m_byTab) {
        if (page)
            m_pages.append(page);
    }
    layoutTabs();
    connectSignals();
}

void MorvaneSetup::createControls()
{
    SetupTab = new QTabWidget(this);
    for (QPushButton *&help : SetupHelpCmd) {
        help = new QPushButton(QStringLiteral("Help"), this);
        help->setToolTip(QStringLiteral("display online help"));
    }
    // The window is the parent from the start, so a box that no tab places is still destroyed with
    // it.
    for (QLineEdit *&box : ModeTransmitPower)
        box = new QLineEdit(this);

    m_display = new DisplayTab(*this);
    m_general = new GeneralTab(*this);
    m_contest = new ContestTab(*this);
}

// Makes the page of the first registered kind for this tab. Without a kind the slot stays null;
// once it is filled, further kinds for the same tab are skipped, so a repeated call does not build
// a second page.
void MorvaneSetup::makePage(int tab)
{
    for (const SetupPageKind &kind : setupPageKinds()) {
        if (kind.tab != tab || tab < 0 || tab >= kTabs || m_byTab[std::size_t(tab)])
            continue;
        m_byTab[std::size_t(tab)] = kind.make(*this);
        m_captions[std::size_t(tab)] = QString::fromLatin1(kind.caption);
        m_helpPages[std::size_t(tab)] = QString::fromLatin1(kind.helpPage);
    }
}

void MorvaneSetup::connectSignals()
{
    // The lambda copies i, so each button keeps its own tab number after the loop has moved on.
    for (qint16 i = 0; i < kTabs; ++i)
        connect(SetupHelpCmd[std::size_t(i)], &QPushButton::clicked, this,
                [this, i] { SetupHelpCmd_Click(i); });
    // In the order the handlers have always been connected: a control that
    // two tabs watch runs their handlers in this order.
    const auto connectPage = [this](int tab) {
        // A tab without a registered page is passed over, so the fixed order below holds whichever
        // pages are present.
        if (SetupPage *page = m_byTab[std::size_t(tab)])
            page->connectSignals();
    };
    display().connectSignals();
    general().connectSignals();
    contest().connectSignals();
    connectPage(5);
    ptt().connectSignals();
    soundcard().connectSignals();
    connectPage(4);
    connectPage(6);
    connectPage(10);
    connectPage(9);
    connectPage(7);
    connectPage(8);
}

QString MorvaneSetup::checkValueText(Qt::CheckState state)
{
    switch (state) {
    case Qt::Unchecked:
        return QStringLiteral("0");
    case Qt::Checked:
        return QStringLiteral("1");
    case Qt::PartiallyChecked:
        return QStringLiteral("2");
    }
    // Reached only by a value outside the enumeration, which counts as clear.
    return QStringLiteral("0");
}

qint16 MorvaneSetup::checkValue(const QCheckBox *box)
{
    switch (box->checkState()) {
    case Qt::Checked:
        return 1;
    case Qt::PartiallyChecked:
        return 2;
    case Qt::Unchecked:
        break;
    }
    return 0;
}

// Values other than 1 and 2 clear the box, so a 3 passed in reads back through checkValue as 0.
void MorvaneSetup::setCheckValue(QCheckBox *box, qint16 value)
{
    // Nothing here turns the third state off again: after a 2 the operator's clicks keep passing
    // through grayed, even if a later call sets 0 or 1.
    if (value == 2)
        box->setTristate(true);
    box->setCheckState(value == 1   ? Qt::Checked
                       : value == 2 ? Qt::PartiallyChecked
                                    : Qt::Unchecked);
}

void MorvaneSetup::IgnoreParameterChanges()
{
    common::trapErrors(procedure("IgnoreParameterChanges"),
                           [this] { IgnoreChangesFlag = true; });
}

// Ends the bracket for everyone: if two are nested, the inner call already lets handlers apply and
// save while the outer caller is still setting controls.
void MorvaneSetup::SaveParameterChanges()
{
    common::trapErrors(procedure("SaveParameterChanges"),
                           [this] { IgnoreChangesFlag = false; });
}

qint16 MorvaneSetup::RcvSquelchSpeedMaxButtonIndex()
{
    // 0 "fast", 1 "slow", 2 "slider".
    return 2;
}

void MorvaneSetup::SetSpotPropagation(const QString &text)
{
    common::trapErrors(procedure("SetSpotPropagation"), [&] { SpotPropagation = text; });
}

QString MorvaneSetup::GetSpotPropagation()
{
    QString text;
    common::trapErrors(procedure("GetSpotPropagation"), [&] { text = SpotPropagation; });
    return text;
}

void MorvaneSetup::SelectColor(quint32 startColor)
{
    // Set before the dialog opens, so that a cancel, a failure or a refused second dialog leaves
    // the start colour for GetSelectedColor and not the choice of an earlier call.
    SelectedColor = startColor;
    common::trapErrors(procedure("SelectColor"), [&] {
        withDialog([&] {
            // A cancel also arrives as an error value, so it is told apart by its code and not
            // reported.
            const platform::Result<quint32> chosen = ConfigSelector.ShowColor(startColor);
            if (chosen)
                SelectedColor = *chosen;
            else if (chosen.error() != config::ConfigSelector::kCancelError)
                common::Common::ReportProgramError(chosen.error(), procedure("SelectColor"));
        });
    });
}

quint32 MorvaneSetup::GetSelectedColor()
{
    return SelectedColor;
}

void MorvaneSetup::DisplayColor() {}

// The choice is applied while DialogBusy is still held, so a dialog that apply tried to open
// through withDialog would not run. If apply throws, the flag is released on the way out to
// trapErrors.
void MorvaneSetup::runFontDialog(const QString &handler, const platform::FontChoice &preset,
                                 const std::function<void(const platform::FontChoice &)> &apply)
{
    const QString name = QStringLiteral("MorvaneSetup.") + handler;
    common::trapErrors(name, [&] {
        withDialog([&] {
            const platform::Result<platform::FontChoice> chosen = ConfigSelector.ShowFont(preset);
            if (chosen)
                apply(*chosen);
            else if (chosen.error() != config::ConfigSelector::kCancelError)
                common::Common::ReportProgramError(chosen.error(), name);
        });
    });
}

void MorvaneSetup::runFileDialog(const QString &handler, const platform::FileDialogRequest &request,
                                 const std::function<void(const QString &)> &apply)
{
    const QString name = QStringLiteral("MorvaneSetup.") + handler;
    common::trapErrors(name, [&] {
        withDialog([&] {
            const platform::Result<QString> chosen = ConfigSelector.ShowFile(request);
            if (chosen)
                apply(*chosen);
            else if (chosen.error() != config::ConfigSelector::kCancelError)
                common::Common::ReportProgramError(chosen.error(), name);
        });
    });
}

void MorvaneSetup::SetupHelpCmd_Click(qint16 index)
{
    common::trapErrors(procedure("SetupHelpCmd_Click"), [this, index] {
        // The method is public, so the index need not come from a button; outside 0 to 11 nothing
        // happens.
        if (index >= 0 && index < kTabs)
            common::Common::InvokeHelp(m_helpPages[std::size_t(index)]);
    });
}

// Returns null when the strip has no such tab or no title matches exactly, so callers must test
// the result. The search goes through all depths, which also reaches a page inside a scroll area;
// a caption therefore has to be unique among all frames of its tab.
QGroupBox *MorvaneSetup::frame(int tab, const QString &caption) const
{
    if (tab < 0 || tab >= SetupTab->count())
        return nullptr;
    for (QGroupBox *box : SetupTab->widget(tab)->findChildren<QGroupBox *>()) {
        if (box->title() == caption)
            return box;
    }
    return nullptr;
}

} // namespace config
