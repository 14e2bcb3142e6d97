/*
 * Builds the window of 16 profile rows and carries out a Store. A Store writes the typed name into
 * the engine's shared block, asks for the save, reads the profiles back and then shows the stored
 * one as current, in that order. The row number is the slot index throughout, from the button's
 * click to the block. Window positions are restored at load and saved at both close and unload,
 * and the event handlers run inside the error trap.
 */
#include "rtty/engine/ProfileEditor.h"

#include "common/Common.h"
#include "common/ErrorTrap.h"
#include "common/WindowPlacement.h"
#include "rtty/engine/MMTTYModule.h"
#include "rtty/engine/MMTTYMsgHandler.h"
#include "rtty/engine/ProfileNames.h"
#include "rtty/RttyPanel.h"
#include "rtty/RttyShellLinks.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace rtty {

namespace {

QString formName(const char *procedure)
{
    return QStringLiteral("ProfileEditor.") + QLatin1String(procedure);
}

} // namespace

ProfileEditor::ProfileEditor()
{
    setObjectName(QStringLiteral("ProfileEditor"));
    setWindowTitle(QStringLiteral("Morvane MMTTY Profile Editor"));
    // CustomizeWindowHint switches off the default title bar buttons, so only the hints listed
    // here apply and there is no maximize button.
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    auto *grid = new QGridLayout(this);
    // The layout holds the window at its size hint, so the user cannot resize it.
    grid->setSizeConstraint(QLayout::SetFixedSize);
    grid->addWidget(new QLabel(QStringLiteral("Profile #"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Profile Name"), this), 0, 1);
    for (int slot = 0; slot < ProfileNames::kSlots; ++slot) {
        const std::size_t n = std::size_t(slot);
        auto *number = new QLabel(QString::number(slot), this);
        number->setAlignment(Qt::AlignCenter);
        // An empty name gives the placeholder, so row 3 starts as "<undefined 3>".
        ProfileName[n] = new QLineEdit(ProfileNames::EditorText(slot, {}), this);
        ProfileName[n]->setObjectName(QStringLiteral("ProfileName%1").arg(slot));
        ProfileName[n]->setMinimumWidth(320);
        number->setBuddy(ProfileName[n]);
        StoreCmd[n] = new QPushButton(QStringLiteral("Store"), this);
        StoreCmd[n]->setObjectName(QStringLiteral("StoreCmd%1").arg(slot));
        StoreCmd[n]->setToolTip(QStringLiteral("Store MMTTY's current demodulator, decoder, and "
                                               "modulator settings with this Profile Name"));
        // The slot is captured by value because the loop variable is gone by the time of a click.
        connect(StoreCmd[n], &QPushButton::clicked, this,
                [this, slot] { StoreCmd_Click(qint16(slot)); });
        // Grid row 0 holds the headings, so slot 0 goes to row 1 and slot 15 to row 16.
        grid->addWidget(number, slot + 1, 0);
        grid->addWidget(ProfileName[n], slot + 1, 1);
        grid->addWidget(StoreCmd[n], slot + 1, 2);
    }
    // This takes the engine's state at construction only; a later change reaches the buttons
    // through another call of SetStoreAvailable.
    SetStoreAvailable(MMTTYModule::GetEnabled());
}

void ProfileEditor::SetStoreAvailable(bool available)
{
    for (QPushButton *store : StoreCmd)
        store->setEnabled(available);
}

void ProfileEditor::Form_Load()
{
    common::trapErrors(formName("Form_Load"),
                           [this] { common::Common::RestoreWindowPosition(this); });
}

void ProfileEditor::Form_Unload()
{
    common::trapErrors(formName("Form_QueryUnload"),
                           [this] { common::Common::SaveWindowPosition(this); });
}

// The close box hides; only the program's unload destroys it.
void ProfileEditor::closeEvent(QCloseEvent *event)
{
    common::trapErrors(formName("Form_QueryUnload"),
                           [this] { common::Common::SaveWindowPosition(this); });
    // An ignored close event stops Qt from closing the window itself, so the object and the texts
    // in its boxes live on behind hide().
    event->ignore();
    hide();
}

void ProfileEditor::StoreCmd_Click(qint16 index)
{
    common::trapErrors(formName("StoreCmd_Click"), [this, index] {
        // A return in here leaves only the lambda, which is enough because nothing follows the
        // trap.
        if (index < 0 || index >= ProfileNames::kSlots)
            return;
        // Before the engine's first start there is no name table to write.
        if (!MMTTYModule::SharedBlock()) {
            common::Common::DebugLog(
                QStringLiteral("ProfileEditor.StoreCmd_Click: no engine block, slot %1 not stored")
                    .arg(index));
            return;
        }
        // The name goes into the block before the save is requested, since the request carries
        // only the slot number. Pending events then run before the profiles are read back.
        MMTTYModule::SetProfileName(index, ProfileName[std::size_t(index)]->text());
        MMTTYMsgHandler::SaveProfile(index);
        QCoreApplication::processEvents();
        MMTTYModule::GetProfiles();
        // A text such as "<undefined 5>" counts as no name, so the current profile stays as it
        // was.
        if (!ProfileName[std::size_t(index)]->text().startsWith(QLatin1Char('<')))
            MMTTYModule::SetCurrentProfile(index);
        // The list shows the current profile without recalling it.
        RttyPanel *panel = shellLinks().panel();
        // The panel may be absent, hence the tests. The flag stays up until the events after the
        // selection have run, so that a click event still in the queue is ignored as well.
        if (panel)
            panel->SetIgnoreProfileComboClick(true);
        MMTTYModule::SelectCurrentProfile();
        QCoreApplication::processEvents();
        if (panel)
            panel->SetIgnoreProfileComboClick(false);
    });
}

} // namespace rtty
