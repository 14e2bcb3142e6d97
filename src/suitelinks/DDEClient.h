#pragma once

#include "platform/DdeLink.h"

#include <QTimer>
#include <QWidget>
#include <array>
#include <memory>

namespace platform {
class DdeTopic;
}

namespace suitelinks {

// The hidden window "Morvane DDE Client": the destinations of every link to
// the partners (text items whose text a partner keeps current, and the
// command conversations), and the topic "DDEClient" on which partners
// announce their start. Never shown.
class DDEClient : public QWidget
{
    Q_OBJECT

public:
    // Loaded on first use (Form_Load runs); unload runs Form_Unload, closes
    // every link without counting it as a loss, and destroys the window.
    static DDEClient &instance();
    static DDEClient *loaded();
    static void unload();
    ~DDEClient() override;

    // Offers the topic "DDEClient" under the program's name; returns why it
    // could not be offered, or "". The links work either way.
    QString ServeTopic();

    void Form_Load();
    void Form_Unload();
    void Form_LinkExecute(const QString &command, bool &cancel);

    void DDESightrell_LinkClose();
    void DDELog_LinkClose();
    void DXCCPrefix_LinkClose();
    void DXCCID_LinkClose();
    void Cont_LinkClose();
    void CQ_LinkClose();
    void ITU_LinkClose();

    // Handlers of the transceiver state; the logging one does nothing until
    // that work fills it in place.
    void RadioMode_Change();
    void XCVRCWCapability_Change();
    void XCVRCWSpeed_Change();
    void LedgerlyMyQTHInfo_Change();
    void LedgerlyMyGrid_Change();
    void RetrySearchCallbookTimer_Timer();
    // Runs the filling when the answer is for the callsign being worked.
    void SearchComplete_Change();
    // The Spot button: enabled exactly while the item reads "1".
    void ClusterSpotsEnabled_Change();
    void SetDigiModeSelectionEnabled(bool flag);
    void ResetOpSelectionInProgress();

    // Following the transceiver: a mode it reports selects the operating
    // mode chosen for it 500 ms later, unless our own mode command is under
    // 5 s old, a radio change is pending or start-up has not finished.
    void SetModeChangeInprogress(const QString &mode);
    void ModeChangeInProgressTimer_Timer();
    void OpModeSelectionTimer_Timer();
    void CurrentXcvr_Change();
    void DataModeCaption_Change();
    void RadioRTTYSubmode_Change();
    void RadioSplit_Change();
    void RadioDual_Change();
    void DualTimer_Timer();
    void XcvrCWCapabilityTimer_Timer();
    // Key commands go out from the event loop, not from inside the keyer.
    void CWKeyOnTimer_Timer();
    void CWKeyOffTimer_Timer();

    bool Unloading = false;
    qint16 OpSelectionRetryCounter = 4;
    QString PrevRadioMode;
    bool DigimodeSelectionEnabled = false;
    bool ModeChangeInProgress = false;
    bool OpSelectionInProgress = false;
    qint16 NewOpMode = 0; // the mode-button index for the last report, -1 none

    QTimer CWKeyOnTimer;
    QTimer CWKeyOffTimer;
    QTimer DualTimer;
    QTimer ModeChangeInProgressTimer;
    QTimer OpModeSelectionTimer;
    QTimer RetrySearchCallbookTimer;
    QTimer XcvrCWCapabilityTimer;
    QTimer OpModeTimer;

    // Command conversations (labels).
    platform::DdeLink DDETransceiverControl{this};
    platform::DdeLink DDELog{this};
    platform::DdeLink WaymarrowDDECommand{this};
    platform::DdeLink DDELookup{this};
    platform::DdeLink DDESightrell{this};
    platform::DdeLink SkyferneDDECommand{this};
    platform::DdeLink RequestDDEConnection{this};

    // Transceiver control.
    platform::DdeLink Mode{this};
    platform::DdeLink RadioMode{this};
    platform::DdeLink RadioSplit{this};
    platform::DdeLink RadioVFO{this};
    platform::DdeLink XCVRCWCapability{this};
    platform::DdeLink XCVRCWSpeed{this};
    platform::DdeLink RadioDual{this};
    platform::DdeLink SyncIcomFlag{this};
    platform::DdeLink RadioRTTYSubmode{this};
    platform::DdeLink DataModeCaption{this};
    platform::DdeLink CurrentXcvr{this};

    // Logging.
    platform::DdeLink CallbookName{this};
    platform::DdeLink CallbookAddress{this};
    platform::DdeLink CallbookCounty{this};
    platform::DdeLink CallbookState{this};
    platform::DdeLink CallbookProvince{this};
    platform::DdeLink CallbookQTH{this};
    platform::DdeLink CallbookGrid{this};
    platform::DdeLink CallbookGrid2{this};
    platform::DdeLink CallbookGrid3{this};
    platform::DdeLink CallbookGrid4{this};
    platform::DdeLink CallbookLatitude{this};
    platform::DdeLink CallbookLongitude{this};
    platform::DdeLink CallbookEmail{this};
    platform::DdeLink CallbookWeb{this};
    platform::DdeLink CallbookError{this};
    platform::DdeLink LastQSODateTime{this};
    platform::DdeLink LastQSOFreq{this};
    platform::DdeLink LastQSOMode{this};
    platform::DdeLink LastQSOQSLRcvd{this};
    platform::DdeLink PrevQSOCount{this};
    platform::DdeLink DupCount{this};
    platform::DdeLink LookupCallsign{this};
    platform::DdeLink SearchComplete{this};
    platform::DdeLink LedgerlyDXCCPrefix{this};
    platform::DdeLink LedgerlyDXCCID{this};
    platform::DdeLink LedgerlyCont{this};
    platform::DdeLink LedgerlyCQ{this};
    platform::DdeLink LedgerlyITU{this};
    platform::DdeLink LedgerlyIOTA{this};
    platform::DdeLink LedgerlyLotW{this};
    platform::DdeLink LedgerlyQSLVia{this};
    platform::DdeLink LedgerlyNeeded{this};
    platform::DdeLink LedgerlySpecialCallsignTags{this};
    platform::DdeLink MyGrid{this};
    platform::DdeLink LastQSOBand{this};
    platform::DdeLink LedgerlyeQSL{this};
    platform::DdeLink LedgerlyRegion{this};
    platform::DdeLink LedgerlyARRLSection{this};
    std::array<platform::DdeLink *, 8> LedgerlyUDF{}; // control array, from 0
    platform::DdeLink LedgerlyMyGrid{this};
    platform::DdeLink LedgerlyMyLatitude{this};
    platform::DdeLink LedgerlyMyLongitude{this};
    platform::DdeLink LedgerlyMyQTHInfo{this};

    // Lookup.
    platform::DdeLink DXCCPrefix{this};
    platform::DdeLink DXCCID{this};
    platform::DdeLink Cont{this};
    platform::DdeLink CQ{this};
    platform::DdeLink ITU{this};
    platform::DdeLink IOTA{this};
    platform::DdeLink Primary{this};
    platform::DdeLink Secondary{this};
    platform::DdeLink Region{this};
    platform::DdeLink SPDistance{this};
    platform::DdeLink LPDistance{this};
    platform::DdeLink GloberinAsyncLookupQueueCount{this};
    platform::DdeLink LotW{this};
    platform::DdeLink SpotPrefix{this};
    platform::DdeLink TimeZone{this};
    platform::DdeLink eQSL{this};
    platform::DdeLink Grid{this};
    platform::DdeLink DistanceUnit{this};

    // Spots.
    platform::DdeLink DefaultSFI{this};
    platform::DdeLink DefaultAIndex{this};
    platform::DdeLink DefaultKIndex{this};
    platform::DdeLink ClusterSpotsEnabled{this};

private:
    DDEClient();
    void connectSignals();
    void connectTransceiverState();
    void connectAnswers();
    void closeAllLinks();

    std::unique_ptr<platform::DdeTopic> m_source;
};

} // namespace suitelinks
