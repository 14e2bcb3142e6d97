#pragma once

#include "common/SingleForm.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace monitor {

// The Stations Heard window. Until its own work fills it, it holds the
// buttons that the suite links enable and the main window reaches, its list
// and the data search that the configuration window shows and hides.
class HeardForm : public QWidget, public common::SingleForm<HeardForm>
{
    Q_OBJECT

public:
    QPushButton *OptimalOffsetCmd = nullptr; // "Opt"
    QPushButton *SetupCmd = nullptr;         // "Config"
    QListWidget *HeardList = nullptr;        // the stations heard, in its own font
    QCheckBox *DataSearchCheck = nullptr;    // shown with the decoded-text column
    QLabel *DataSearchLabel = nullptr;

    // Opens the configuration window on its "Broadband Decode" tab.
    void SetupCmd_Click();
    // Shows or hides the optional columns per the configuration window.
    void SetOptionalHeardListColumns();
    // Re-marks the rows for the search callsign.
    void UpdateHighlight();

    // --- The rows' channels, which the optimal-offset retune moves; they
    // record their calls until the stations-heard work fills them ---------------
    void ClearHeardListChannels();
    // The rows within 0.01 kHz of the frequency get the channel.
    void UpdateHeardListChannel(double frequencyKHz, qint16 channel);
    void ClearDeadHeardListEntries();

    // --- What the monitor's capture hands the list; they record their calls
    // until the stations-heard work fills them ------------------------------------
    void SetData(qint16 channel, const QString &text);
    void ReportStation(const QString &call, const QString &frequency, const QString &channel,
                       const QString &quality, const QString &strength, const QString &withCall);
    void ReinforceStation(const QString &call);

private:
    friend class common::SingleForm<HeardForm>;
    static constexpr auto kUnloadRank = common::UnloadRank::HeardForm;
    HeardForm();
    void Form_Load();
};

} // namespace monitor
