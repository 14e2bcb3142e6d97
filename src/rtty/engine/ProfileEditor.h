#pragma once

#include "common/SingleForm.h"

#include <QWidget>
#include <array>

class QLineEdit;
class QPushButton;

namespace rtty {

// "Morvane MMTTY Profile Editor": the engine's 16 profile slots, each with
// its name and a Store button. Loaded hidden by the engine's start or when
// first shown; its close box only hides it.
class ProfileEditor : public QWidget, public common::SingleForm<ProfileEditor>
{
public:
    std::array<QLineEdit *, 16> ProfileName{};
    std::array<QPushButton *, 16> StoreCmd{};

    void Form_Load();
    void Form_Unload();
    // Stores the engine's current settings as profile `index`, under the
    // name in its box.
    void StoreCmd_Click(qint16 index);
    // The Store buttons work only while the engine runs.
    void SetStoreAvailable(bool available);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    friend class common::SingleForm<ProfileEditor>;
    static constexpr auto kUnloadRank = common::UnloadRank::ProfileEditor;
    ProfileEditor();
};

} // namespace rtty
