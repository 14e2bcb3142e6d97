// The engine's profiles: the name table read into the panel's list and the
// Profile Editor, the current profile and its selection at the engine's start.
#include "common/Common.h"
#include "common/ErrorTrap.h"
#include "common/SettingsKeys.h"
#include "platform/ErrorNumbers.h"
#include "rtty/engine/MMTTYModule.h"
#include "rtty/engine/ProfileEditor.h"
#include "rtty/engine/ProfileNames.h"
#include "rtty/RttyPanel.h"
#include "rtty/RttyShellLinks.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <optional>

namespace rtty::MMTTYModule {

namespace {

using common::RTTYTabKeys;

// A slot number, or -1 for the list's "<current settings>" entry. Anything below -1 makes
// SelectCurrentProfile do nothing.
qint16 &currentProfile()
{
    static qint16 profile = -1;
    return profile;
}

QComboBox *profileCombo()
{
    RttyPanel *panel = shellLinks().panel();
    return panel ? panel->ProfileCombo : nullptr;
}

} // namespace

// Rebuilds the panel's list and the editor's fields from the shared block. The list takes defined
// names only, so its rows differ from slot numbers: with slots 0 and 3 defined, rows 1 and 2 carry
// the data 0 and 3.
void GetProfiles()
{
    common::trapErrors(QStringLiteral("MMTTYModule.GetProfiles"), [] {
        ProfileEditor &editor = ProfileEditor::instance();
        const unsigned char *block = SharedBlock();
        QComboBox *combo = profileCombo();
        // Filling the list is no choice of the operator's: it recalls nothing.
        std::optional<QSignalBlocker> quiet;
        if (combo) {
            quiet.emplace(combo);
            combo->clear();
            combo->addItem(QStringLiteral("<current settings>"), -1);
        }
        for (int slot = 0; slot < ProfileNames::kSlots; ++slot) {
            const QString name = ProfileNames::Read(block, slot);
            if (ProfileNames::IsDefined(name) && combo)
                combo->addItem(name, slot);
            // The editor has a field for each slot, so undefined ones are filled too, as is the
            // editor when there is no panel.
            editor.ProfileName[std::size_t(slot)]->setText(ProfileNames::EditorText(slot, name));
        }
        // Leaves nothing selected; choosing an entry is left to SelectCurrentProfile.
        if (combo)
            combo->setCurrentIndex(-1);
    });
}

qint16 GetCurrentProfile()
{
    return currentProfile();
}

// Remembers and stores the number only. It neither moves the list nor recalls the profile.
void SetCurrentProfile(qint16 profile)
{
    common::trapErrors(QStringLiteral("MMTTYModule.SetCurrentProfile"), [profile] {
        currentProfile() = profile;
        common::Common::SaveSetting(RTTYTabKeys::MMTTYProfile, QString::number(profile));
    });
}

// Sets the number directly rather than through SetCurrentProfile, which would write the value just
// read back to the settings.
void SelectRegistryProfile()
{
    common::trapErrors(QStringLiteral("MMTTYModule.SelectRegistryProfile"), [] {
        currentProfile() = common::Common::GetIntegerSetting(RTTYTabKeys::MMTTYProfile);
        SelectCurrentProfile();
    });
}

void SelectCurrentProfile()
{
    // Declared outside the try so that the handler can report the row reached.
    int i = 0;
    try {
        QComboBox *combo = profileCombo();
        const qint16 current = currentProfile();
        if (!combo || current < -1 || combo->count() == 0)
            return;
        for (i = 0; i < combo->count(); ++i) {
            // Matched by the slot in the item data, not by row. If no entry carries it, the list
            // is left alone.
            if (combo->itemData(i).toInt() != current)
                continue;
            {
                const QSignalBlocker quiet(combo);
                // Signals are held back so that the click handler runs exactly once, through the
                // call below, even when this row was already selected.
                combo->setCurrentIndex(i);
            }
            // A new choice is the list's Click, as the operator's would be.
            shellLinks().panel()->ProfileCombo_Click();
            return;
        }
    } catch (...) {
        common::Common::ReportProgramError(
            platform::Err::InvalidProcedureCall,
            QStringLiteral("MMTTYModule.SelectCurrentProfile, CurrentProfile = %1, I = %2")
                .arg(currentProfile())
                .arg(i));
    }
}

void SetProfileName(qint16 slot, const QString &name)
{
    // Tells the handler how far the work got: 0 while logging, 1 while writing the name to the
    // block.
    int state = 0;
    try {
        common::Common::DebugLog(
            QStringLiteral("MMTTYModule.SetProfileName, Slot = %1, Name = %2").arg(slot).arg(name));
        state = 1;
        ProfileNames::Write(SharedBlock(), slot, name);
        state = 3;
    } catch (...) {
        common::Common::ReportProgramError(
            platform::Err::InvalidProcedureCall,
            QStringLiteral("MMTTYModule.SetProfileName, State = %1").arg(state));
    }
}

} // namespace rtty::MMTTYModule
