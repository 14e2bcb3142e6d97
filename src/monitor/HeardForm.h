#pragma once

#include "common/SingleForm.h"

#include <QWidget>

class QPushButton;

namespace monitor {

// The Stations Heard window. Until its own work fills it, it holds only the
// buttons that the suite links enable and the main window reaches.
class HeardForm : public QWidget, public common::SingleForm<HeardForm>
{
    Q_OBJECT

public:
    QPushButton *OptimalOffsetCmd = nullptr; // "Opt"
    QPushButton *SetupCmd = nullptr;         // "Config"

    // Opens the configuration window on its "Broadband Decode" tab.
    void SetupCmd_Click();

private:
    friend class common::SingleForm<HeardForm>;
    static constexpr auto kUnloadRank = common::UnloadRank::HeardForm;
    HeardForm();
};

} // namespace monitor
