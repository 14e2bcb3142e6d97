#pragma once

#include "common/SingleForm.h"

#include <QWidget>

namespace rtty {

// The RTTY engine's profile names and their Store buttons.
class ProfileEditor : public QWidget, public common::SingleForm<ProfileEditor>
{
private:
    friend class common::SingleForm<ProfileEditor>;
    static constexpr auto kUnloadRank = common::UnloadRank::ProfileEditor;
    ProfileEditor() { setObjectName(QStringLiteral("ProfileEditor")); }
};

} // namespace rtty
