#pragma once

// The keys of Morvane's own settings store (application Morvane) that the
// program reads or writes so far, one struct per section, each key with the
// default its readers use. Stored files rely on these spellings.

#include "platform/SettingKey.h"

#include <array>

namespace common {

struct GeneralSettings
{
    static constexpr const char *section = "General";
    static inline const platform::SettingKey Debug{section, "Debug", "0"};
    // The voice messages' folder; the default is the program folder's "Phone".
    static inline const platform::SettingKey WaveFileFolderPath{section, "WaveFileFolderPath"};
    // Per transceiver mode 0 to 9: the operating-mode list's entry number.
    static inline const platform::SettingKey OpMode{section, "OpMode", "0"};
    static inline const platform::SettingKey Version{section, "Version"};
    static inline const platform::SettingKey Mode{section, "Mode", "0"};
    static inline const platform::SettingKey PSKMode{section, "PSKMode", "0"};
    static inline const platform::SettingKey PSKSplit{section, "PSKSplit", "0"};
    // Per window, after the window's name ("MorvaneMainWindowState"); -1 for
    // a corner means none was saved.
    static inline const platform::SettingKey WindowState{section, "WindowState", "0"};
    static inline const platform::SettingKey WindowLeft{section, "Left", "-1"};
    static inline const platform::SettingKey WindowTop{section, "Top", "-1"};
    static inline const platform::SettingKey WindowWidth{section, "Width"};
    static inline const platform::SettingKey WindowHeight{section, "Height"};
};

struct DisplaySettings
{
    static constexpr const char *section = "Display";
    static inline const platform::SettingKey ShowNotes{section, "ShowNotes", "True"};
    // The tuning display's zoom (1, 2 or 4) and pan as last used in PSK; the
    // PSK zoom falls back to the zoom of every mode.
    static inline const platform::SettingKey TuningDisplayHorizontalZoom{
        section, "TuningDisplayHorizontalZoom", "1"};
    static inline const platform::SettingKey TuningDisplayHorizontalZoomPSK{
        section, "TuningDisplayHorizontalZoomPSK"};
    static inline const platform::SettingKey TuningDisplayHorizontalPanPSK{
        section, "TuningDisplayHorizontalPanPSK", "-1"};
    // The propagation indicator last entered for an outgoing spot.
    static inline const platform::SettingKey SpotPropagation{section, "SpotPropagation"};
    // Defaults: the box's current height.
    static inline const platform::SettingKey PSKTuningDisplayVerticalHeight{
        section, "PSKTuningDisplayVerticalHeight"};
    static inline const platform::SettingKey RTTYTuningDisplayVerticalHeight{
        section, "RTTYTuningDisplayVerticalHeight"};
    // Per mode family, in twips; defaults: the window's own height, and the
    // display's standard height.
    static inline const platform::SettingKey LastWindowHeight{section, "LastWindowHeight"};
    static inline const platform::SettingKey LastDisplayHeight{section, "LastDisplayHeight"};
    // What the display's start-up loads besides the Display and General tabs.
    static inline const platform::SettingKey QSOInfoPanelState{section, "QSOInfoPanelState", "3"};
    static inline const platform::SettingKey TuningDisplayVerticalHeight{
        section, "TuningDisplayVerticalHeight", "1.0"};
    static inline const platform::SettingKey SaveFileDirectory{section, "SaveFileDirectory"};
    static inline const platform::SettingKey TransmitFileDirectory{section,
                                                                   "TransmitFileDirectory"};
    static inline const platform::SettingKey XcvrFreq{section, "XcvrFreq"};
    // The QSO options of the Log tab, each a check box's value.
    static inline const platform::SettingKey PresetQSLRequest{section, "PresetQSLRequest", "0"};
    static inline const platform::SettingKey PresetBuro{section, "PresetBuro", "0"};
    static inline const platform::SettingKey PresetRST{section, "PresetRST", "0"};
    static inline const platform::SettingKey ClearQSOInfoOnCapture{section, "ClearQSOInfoOnCapture",
                                                                   "0"};
    static inline const platform::SettingKey StartQSORSTRcvd{section, "StartQSORSTRcvd", "1"};
    static inline const platform::SettingKey StartQSOOnLookup{section, "StartQSOOnLookup", "0"};
    static inline const platform::SettingKey QSOInfoOverwrite{section, "QSOInfoOverwrite", "1"};
    static inline const platform::SettingKey GenerateMyQTHID{section, "GenerateMyQTHID", "0"};
    static inline const platform::SettingKey AutoLookup{section, "AutoLookup", "1"};
    static inline const platform::SettingKey LogSpecialCallsignTags{section,
                                                                    "LogSpecialCallsignTags", "0"};
    static inline const platform::SettingKey AutoProp{section, "AutoProp", "0"};
    static inline const platform::SettingKey LocalSpotOnAcquisition{section,
                                                                    "LocalSpotOnAcquisition", "0"};
    static inline const platform::SettingKey UseSightrellColors{section, "UseSightrellColors", "0"};
    // The receive panes' shares of the pane area, per pane: PSK and RTTY
    // (RTTY defaults 0.5, 0.5, 0 given by the reader); the transmit pane's lines.
    static inline const platform::SettingKey PaneSize{section, "PaneSize", "0.33"};
    static inline const platform::SettingKey RTTYPaneSize{section, "RTTYPaneSize"};
    static inline const platform::SettingKey KeyboardLines{section, "KeyboardLines", "1"};
    // The tuning display's zoom and pan as last used in RTTY.
    static inline const platform::SettingKey TuningDisplayHorizontalZoomRTTY{
        section, "TuningDisplayHorizontalZoomRTTY"};
    static inline const platform::SettingKey TuningDisplayHorizontalPanRTTY{
        section, "TuningDisplayHorizontalPanRTTY", "-1"};
};

// The GPS receiver, its port (option indexes of the position window) and
// the DX units.
struct GPSSettings
{
    static constexpr const char *section = "GPS";
    static inline const platform::SettingKey Enable{section, "Enable", "0"};
    static inline const platform::SettingKey DXUnit{section, "DXUnit", "0"}; // 0 miles, 1 km
    static inline const platform::SettingKey GPSPort{section, "GPSPort", "1"};
    static inline const platform::SettingKey GPSSpeed{section, "GPSSpeed", "3"};
    static inline const platform::SettingKey GPSParity{section, "GPSParity", "1"};
    static inline const platform::SettingKey GPSStopBits{section, "GPSStopBits", "1"};
    static inline const platform::SettingKey GPSWordLen{section, "GPSWordLen", "1"};
};

// The own position's three texts, as the position window shows them.
struct PositionSettings
{
    static constexpr const char *section = "Position";
    static inline const platform::SettingKey MyLatitude{section, "MyLatitude"};
    static inline const platform::SettingKey MyLongitude{section, "MyLongitude"};
    static inline const platform::SettingKey MyGrid{section, "MyGrid"};
};

// The Contest tab.
struct ContestSettings
{
    static constexpr const char *section = "Contest";
    static inline const platform::SettingKey Mode{section, "Mode", "0"};
    static inline const platform::SettingKey GrabFocusOnSpot{section, "GrabFocusOnSpot", "0"};
    static inline const platform::SettingKey IgnoreContestInfoIfNoContest{
        section, "IgnoreContestInfoIfNoContest", "0"};
    static inline const platform::SettingKey ID{section, "ID"};
    static inline const platform::SettingKey TransmitSerialNumber{section, "TransmitSerialNumber",
                                                                  "1"};
    static inline const platform::SettingKey IncrementTXSerialNumber{
        section, "IncrementTXSerialNumber", "1"};
};

// The QSO info panel's font; it has no bold setting.
struct LogSettings
{
    static constexpr const char *section = "Log";
    static inline const platform::SettingKey QSOInfoFontName{section, "QSOInfoFontName",
                                                             "MS Sans Serif"};
    static inline const platform::SettingKey QSOInfoFontSize{section, "QSOInfoFontSize", "8"};
    static inline const platform::SettingKey QSOInfoFontItalic{section, "QSOInfoFontItalic",
                                                               "False"};
    // Default: the per-user folder, the station callsign made safe, ".ADI".
    static inline const platform::SettingKey LogFilename{section, "LogFilename"};
    static inline const platform::SettingKey QSLMsg{section, "QSLMsg"};
    static inline const platform::SettingKey CandidateQSLMsg{section, "CandidateQSLMsg"}; // 0-7
    static inline const platform::SettingKey SpotNotes{section, "SpotNotes"};
    static inline const platform::SettingKey DefaultRST{section, "DefaultRST", "59/599"};
    static inline const platform::SettingKey DefaultAntPath{section, "DefaultAntPath", "S"};
    static inline const platform::SettingKey FlagInvalidCallsigns{section, "FlagInvalidCallsigns",
                                                                  "1"};
    static inline const platform::SettingKey FlagNonstandardReports{
        section, "FlagNonstandardReports", "1"};
    static inline const platform::SettingKey RequireDXCC{section, "RequireDXCC", "1"};
    // By upload service 0-3, as config::OnlineUpload numbers them.
    static inline const std::array<const char *, 4> UploadKeys = {"eQSLUpload", "LoTWUpload",
                                                                  "ClubLogUpload", "QRZUpload"};
    static inline const platform::SettingKey LedgerlyQSLMessages{section, "LedgerlyQSLMessages",
                                                                 "0"};
};

// The logging application's own settings, read under its name.
struct LedgerlySettings
{
    static constexpr const char *application = "Ledgerly";
    static constexpr const char *section = "Configuration";
    static inline const platform::SettingKey QSLMsg{section, "QSLMsg"};
    static inline const platform::SettingKey QSLMsgCandidate{section, "QSLMsgCandidate"}; // 1-7
};

// The lookup application's own settings, read under its name: its DXCC
// database, beside which its DXCC list lies.
struct GloberinSettings
{
    static constexpr const char *application = "Globerin";
    static constexpr const char *section = "DXCCDatabase";
    static inline const platform::SettingKey DXCCDatabasePathname{section, "DXCCDatabasePathname"};
};

// The transceiver modes of the four RTTY modulations (AFSK LSB, FSK LSB,
// AFSK USB, FSK USB) when none is saved, for both RTTY paths.
inline constexpr std::array<const char *, 4> kRTTYXcvrModeDefaults = {"LSB", "RTTY", "USB",
                                                                      "RTTY-R"};

struct MMTTYSettings
{
    static constexpr const char *section = "MMTTY";
    static inline const platform::SettingKey MMTTYEnabled{section, "MMTTYEnabled", "1"};
    static inline const platform::SettingKey RTTYXcvrMode{section, "RTTYXcvrMode", "0"};
    // Per modulation 0 to 3; defaults: kRTTYXcvrModeDefaults.
    static inline const platform::SettingKey MMTTYXcvrMode{section, "MMTTYXcvrMode"};
};

struct RTTYModemSettings
{
    static constexpr const char *section = "RTTYModem";
    static inline const platform::SettingKey RTTYModemEnabled{section, "RTTYModemEnabled", "0"};
    static inline const platform::SettingKey RTTYMode{section, "RTTYMode", "0"};
    // Per modulation 0 to 3; defaults: kRTTYXcvrModeDefaults.
    static inline const platform::SettingKey RTTYModemXcvrMode{section, "RTTYModemXcvrMode"};
};

// The QSO Info Layout window's rows and saved layouts.
struct QSOInfoConfigurationSettings
{
    static constexpr const char *section = "QSOInfoConfiguration";
    // Per row 4 to 12, "0" or "1"; the default is the row's at the load.
    static inline const platform::SettingKey QSOInfoRowEnable{section, "QSOInfoRowEnable"};
    static inline const platform::SettingKey QSOInfoRowEnablesSaved{
        section, "QSOInfoRowEnablesSaved", "False"};
    // Per layout 0 to 3.
    static inline const platform::SettingKey QSOInfoLayoutNotes{section, "QSOInfoLayoutNotes"};
    static inline const platform::SettingKey QSOInfoLayoutEnables{section, "QSOInfoLayoutEnables",
                                                                  "-1"};
};

// Window placement across monitors, per window after the window's name.
struct WindowsSettings
{
    static constexpr const char *section = "Windows";
    static inline const platform::SettingKey DualMonitor{section, "DualMonitor", "False"};
    // Defaults: the window's current place, size and state.
    static inline const platform::SettingKey Left{section, "Left"};
    static inline const platform::SettingKey Top{section, "Top"};
    static inline const platform::SettingKey Width{section, "Width"};
    static inline const platform::SettingKey Height{section, "Height"};
    static inline const platform::SettingKey WindowState{section, "WindowState"};
    // The restore reads the state in this spelling; the store ignores letter
    // case, so both name one value, and the read's debug line shows it.
    static inline const platform::SettingKey WindowstateRead{section, "Windowstate"};
};

// The transceiver-control application's own store, read for its version.
struct TunewrightGeneralSettings
{
    static constexpr const char *application = "CI-V Tunewright";
    static constexpr const char *section = "General";
    static inline const platform::SettingKey Version{section, "Version", "0"};
};

// The configuration window's Display tab: fonts and colours of the panes and
// the tuning display. "n" keys repeat per receive pane (0 to 2).
struct DisplayTabKeys
{
    static constexpr const char *section = "Display";
    static inline const platform::SettingKey PaneColor{section, "PaneColor"}; // n
    static inline const platform::SettingKey PaneBackgroundColor{section, "PaneBackgroundColor",
                                                                 "0"};
    static inline const platform::SettingKey PaneFontName{section, "PaneFontName", "MS Sans Serif"};
    static inline const platform::SettingKey PaneFontBold{section, "PaneFontBold", "False"};
    static inline const platform::SettingKey PaneFontItalic{section, "PaneFontItalic", "False"};
    static inline const platform::SettingKey PaneFontSize{section, "PaneFontSize", "10"};
    static inline const platform::SettingKey TransmittedTextColor{section, "TransmittedTextColor",
                                                                  "16777215"};
    static inline const platform::SettingKey MarkedTextColor{section, "MarkedTextColor",
                                                             "16711935"};
    static inline const platform::SettingKey SelectedPanelIDFontColor{
        section, "SelectedPanelIDFontColor", "255"};
    static inline const platform::SettingKey MonitorChannelColor{section, "MonitorChannelColor",
                                                                 "16777215"};
    static inline const platform::SettingKey KeyboardColor{section, "KeyboardColor", "0"};
    static inline const platform::SettingKey KeyboardBackgroundColor{
        section, "KeyboardBackgroundColor", "16777215"};
    static inline const platform::SettingKey KeyboardFontName{section, "KeyboardFontName",
                                                              "MS Sans Serif"};
    static inline const platform::SettingKey KeyboardFontSize{section, "KeyboardFontSize", "10"};
    static inline const platform::SettingKey KeyboardFontBold{section, "KeyboardFontBold", "False"};
    static inline const platform::SettingKey KeyboardFontItalic{section, "KeyboardFontItalic",
                                                                "False"};
    static inline const platform::SettingKey FreqScaleFontName{section, "FreqScaleFontName",
                                                               "MS Sans Serif"};
    static inline const platform::SettingKey FreqScaleFontSize{section, "FreqScaleFontSize", "8"};
    static inline const platform::SettingKey FreqScaleFontBold{section, "FreqScaleFontBold",
                                                               "False"};
    static inline const platform::SettingKey FreqScaleFontItalic{section, "FreqScaleFontItalic",
                                                                 "False"};
    // Followed by 0 (sub-band, default 32768) or 1 (out of sub-band, 255).
    static inline const platform::SettingKey FreqScaleFontColor{section, "FreqScaleFontColor"};
    static inline const platform::SettingKey BackGroundColorOptimization{
        section, "BackGroundColorOptimization", "0"};
    static inline const platform::SettingKey BandSegment{section, "BandSegment", "0"};
    static inline const platform::SettingKey SpectrumDisplayColor{"Receiver",
                                                                  "SpectrumDisplayColor",
                                                                  "16777215"};
};

// The configuration window's General tab.
struct GeneralTabKeys
{
    static inline const platform::SettingKey Callsign{"General", "Callsign"};
    static inline const platform::SettingKey OpCallsign{"General", "OpCallsign"};
    static inline const platform::SettingKey OwnerCallsign{"General", "OwnerCallsign"};
    static inline const platform::SettingKey OpFirstName{"General", "OpFirstName"};
    static inline const platform::SettingKey IdleTXStop{"General", "IdleTXStop", "0"};
    static inline const platform::SettingKey PresetFreq{"General", "PresetFreq"}; // 0 to 11
    static inline const platform::SettingKey HelpBrowser{"General", "HelpBrowser"};
    static inline const platform::SettingKey PostQSYCommand{"General", "PostQSYCommand"};
    // The tuning displays' marker frequencies, followed by 0 or 1; an RTTY
    // marker defaults to the PSK marker of its number.
    static inline const platform::SettingKey Marker{"General", "Marker"};
    static inline const platform::SettingKey RTTYMarker{"General", "RTTYMarker"};
    // Where the focus goes after a callsign is entered: 0 the transmit pane,
    // 1 the RST sent item.
    static inline const platform::SettingKey CallsignEntryItemFocus{"General",
                                                                    "CallsignEntryItemFocus", "0"};
    static inline const platform::SettingKey SplitEnabled{"Display", "SplitEnabled", "1"};
    static inline const platform::SettingKey WaterfallRightClickMode{
        "Display", "WaterfallRightClickMode", "0"};
    static inline const platform::SettingKey ShowSlashedZero{"Display", "ShowSlashedZero", "0"};
    static inline const platform::SettingKey ShowTooltips{"Display", "ShowTooltips", "True"};
    static inline const platform::SettingKey SpotIOTAPOTASOTAWWFF{"Display",
                                                                  "SpotIOTAPOTASOTAWWFF", "0"};
    static inline const platform::SettingKey SpotGridsFormat{"Display", "SpotGridsFormat", "0"};
    static inline const platform::SettingKey SpotSplit{"Display", "SpotSplit", "1"};
    static inline const platform::SettingKey AutoArchive{"Display", "AutoArchive", "0"};
    static inline const platform::SettingKey AutoArchiveTimestamp{"Display",
                                                                  "AutoArchiveTimestamp", "0"};
    static inline const platform::SettingKey AutoArchiveFolder{"Display", "AutoArchiveFolder"};
    // Followed by the operating mode 0 to 5; the default is TransmitPower's.
    static inline const platform::SettingKey TransmitPower{"Display", "TransmitPower"};
};

// The PSK transceiver's keys behind the configuration window's PSK and PTT
// tabs and its sound devices.
struct PskTabKeys
{
    static inline const platform::SettingKey RcvModulation{"Receiver", "Modulation", "0"};
    static inline const platform::SettingKey SquelchSpeed{"Receiver", "SquelchSpeed", "0"};
    static inline const platform::SettingKey SquelchSpeedSetting{"Receiver",
                                                                 "SquelchSpeedSetting", "10"};
    static inline const platform::SettingKey AFCLimit{"Receiver", "AFCLimit", "50"};
    // Default: the AFC limit just loaded.
    static inline const platform::SettingKey NonDopplerAFC{"Receiver", "NonDopplerAFC"};
    static inline const platform::SettingKey SearchRange{"Receiver", "SearchRange", "50"};
    static inline const platform::SettingKey OptimalOffset{"Receiver", "OptimalOffset", "1500"};
    static inline const platform::SettingKey RcvDisplay{"Receiver", "RcvDisplay", "0"};
    static inline const platform::SettingKey RcvIntensity{"Receiver", "RcvIntensity", "5"};
    // Default: the waterfall gain just loaded.
    static inline const platform::SettingKey SpectrumRcvIntensity{"Receiver",
                                                                  "SpectrumRcvIntensity"};
    static inline const platform::SettingKey RcvContrast{"Receiver", "RcvContrast", "0"};
    static inline const platform::SettingKey RcvSmoothing{"Receiver", "RcvSmoothing", "1"};
    static inline const platform::SettingKey WaterfallTraceWidth{"Receiver",
                                                                 "WaterfallTraceWidth", "1"};
    static inline const platform::SettingKey WaterfallChannelID{"Receiver",
                                                                "WaterfallChannelID", "0"};
    static inline const platform::SettingKey WaterfallColor{"Receiver", "WaterfallColor", "0"};
    // Followed by the channel 0-2.
    static inline const platform::SettingKey AFCEnabled{"Receiver", "AFCEnabled", "1"};
    static inline const platform::SettingKey SquelchThreshold{"Receiver", "SquelchThreshold",
                                                              "50"};
    static inline const platform::SettingKey RcvFrequency{"Receiver", "Frequency", "1500"};

    static inline const platform::SettingKey XmitModulation{"Transmitter", "Modulation", "0"};
    static inline const platform::SettingKey CWIdentificationSpeed{"Transmitter",
                                                                   "CWIdentificationSpeed", "2"};
    static inline const platform::SettingKey CWIdentificationString{"Transmitter",
                                                                    "CWIdentificationString"};
    static inline const platform::SettingKey XmitOffset{"Transmitter", "XmitOffset", "0"};
    static inline const platform::SettingKey PTTMode{"Transmitter", "PTTMode", "0"};
    static inline const platform::SettingKey PTTPort{"Transmitter", "PTTPort", "0"};

    static inline const platform::SettingKey ClockAdjust{"SoundCard", "ClockAdjust", "0"};
    static inline const platform::SettingKey ClockAdjustSign{"SoundCard", "ClockAdjustSign", "0"};
    static inline const platform::SettingKey Soundcard{"SoundCard", "Soundcard", "-1"};
    static inline const platform::SettingKey SoundcardName{"SoundCard", "SoundcardName"};
    static inline const platform::SettingKey OutputSoundcard{"SoundCard", "OutputSoundcard", "-1"};
    static inline const platform::SettingKey OutputSoundcardName{"SoundCard",
                                                                 "OutputSoundcardName"};
    static inline const platform::SettingKey RTTYSoundSource{"SoundCard", "RTTYSoundSource",
                                                             "Mono"};

    static inline const platform::SettingKey PSKOffset{"General", "PSKOffset"};
    // The desktop's level control, started by the Soundcard tab's mixer buttons.
    static inline const platform::SettingKey MixerProgram{"General", "MixerProgram",
                                                          "pavucontrol"};
};

// The broadband monitor's keys.
struct BroadbandKeys
{
    static constexpr const char *section = "BroadbandDecode";
    static inline const platform::SettingKey MonitorEnable{section, "MonitorEnable", "0"};
    static inline const platform::SettingKey MonitoringChannels{section, "MonitoringChannels",
                                                                "0"};
    static inline const platform::SettingKey MonitorAFCLimit{section, "MonitorAFCLimit", "36"};
    static inline const platform::SettingKey MonitorSquelchSpeed{section, "MonitorSquelchSpeed",
                                                                 "0"};
    static inline const platform::SettingKey MonitorSquelchLevel{section, "MonitorSquelchLevel",
                                                                 "25"};
    static inline const platform::SettingKey MonitorDecodingStartTrigger{
        section, "MonitorDecodingStartTrigger", "5"};
    static inline const platform::SettingKey MonitorDecodingStopTrigger{
        section, "MonitorDecodingStopTrigger", "15"};
    static inline const platform::SettingKey MonitorTimeout{section, "MonitorTimeout", "2"};
    static inline const platform::SettingKey AlwaysShowChannelMarkers{
        section, "AlwaysShowChannelMarkers", "1"};
    static inline const platform::SettingKey TextDisplayMode{section, "TextDisplayMode", "0"};
    static inline const platform::SettingKey HeardOnceAge{section, "HeardOnceAge", "2"};
    static inline const platform::SettingKey HeardMultipleAge{section, "HeardMultipleAge", "15"};
    static inline const platform::SettingKey AutoSpot{section, "AutoSpot", "0"};
    static inline const platform::SettingKey DisplayHeardText{section, "DisplayHeardText", "1"};
    static inline const platform::SettingKey DisplayHeardQualityStrength{
        section, "DisplayHeardQualityStrength", "1"};
    static inline const platform::SettingKey DisplayHeardDXCCPrefix{
        section, "DisplayHeardDXCCPrefix", "0"};
    // Followed by FontName, FontSize, FontBold, FontItalic.
    static inline const platform::SettingKey StationsHeardFont{section, "StationsHeardFont"};
    static inline const platform::SettingKey MonitorChannelFont{section, "MonitorChannelFont"};
};

// Section MonitorSection: the Channel Monitor's column widths in twips.
struct MonitorSectionKeys
{
    static constexpr const char *section = "MonitorSection";
    // Followed by the column 1-6; the default is the column's own width.
    static constexpr const char *MonitorColWidth = "MonitorColWidth";
};

// Section CW: the CW tab, which the CW transceiver loads and saves.
struct CWKeys
{
    static inline const platform::SettingKey SendSlash{"CW", "CWSendSlash", "1"};
    static inline const platform::SettingKey AutoStart{"CW", "AutoStart", "0"};
    static inline const platform::SettingKey AutoStop{"CW", "AutoStop", "0"};
    static inline const platform::SettingKey NoSidebandChange{"CW", "CWNoSidebandChange", "0"};
    static inline const platform::SettingKey DisplayTransmittedCharacters{
        "CW", "CWDisplayTransmittedCharacters", "1"};
    static inline const platform::SettingKey CutMacros{"CW", "CutCWMacros", "0"};
    static inline const platform::SettingKey CutZero{"CW", "CutCWZero", "0"};
    // Followed by the weight 0-4; the default is the weight's own.
    static inline const platform::SettingKey Weight{"CW", "CWWeight"};
    static inline const platform::SettingKey PTTLead{"CW", "CWPTTLead", "100"};
    static inline const platform::SettingKey PTTLag{"CW", "CWPTTLag", "100"};
    static inline const platform::SettingKey PTTEnable{"CW", "CWPTTEnable", "1"};
    static inline const platform::SettingKey KeyingMode{"CW", "CWKeyingMode", "0"};
    static inline const platform::SettingKey KeyboardMode{"CW", "CWKeyboardMode", "0"};
    static inline const platform::SettingKey Offset{"CW", "CWOffset"};
    static inline const platform::SettingKey XcvrMode{"CW", "XcvrMode", "CW"};
    static inline const platform::SettingKey SerialPort{"CW", "CWSerialPort", "0"};
    static inline const platform::SettingKey ParallelPort{"CW", "CWParallelPort", "0"};
    static inline const platform::SettingKey ParallelPortAddress{"CW", "CWParallelPortAddress"};
    static inline const platform::SettingKey ParallelPortSignal{"CW", "CWParallelPortSignal", "0"};
    static inline const platform::SettingKey ParallelPortRadioPTT{"CW", "ParallelPortRadioPTT",
                                                                  "0"};
    // The WinKey frame.
    static inline const platform::SettingKey WinKeySideTone{"CW", "WinKeySideTone", "0"};
    static inline const platform::SettingKey WinKeySideToneFreq{"CW", "WinKeySideToneFreq", "4"};
    static inline const platform::SettingKey PaddleOnlySideTone{"CW", "CWWinKeyPaddleOnlySideTone",
                                                                "0"};
    static inline const platform::SettingKey SpeedPotLowerBound{"CW", "WinKeySpeedPotLowerBound",
                                                                "5"};
    static inline const platform::SettingKey SpeedPotUpperBound{"CW", "WinKeySpeedPotUpperBound",
                                                                "64"};
    static inline const platform::SettingKey SpeedPotConnection{"CW", "CWWinKeySpeedPotConnection",
                                                                "1"};
    static inline const platform::SettingKey FarnsworthWPM{"CW", "CWWinKeyFarnsworthWPM", "0"};
    static inline const platform::SettingKey PaddleEchoBack{"CW", "CWWinKeyPaddleEchoBack", "1"};
    static inline const platform::SettingKey SwapKey{"CW", "CWWinKeySwapKey", "0"};
    static inline const platform::SettingKey Autospace{"CW", "CWWinKeyAutospace", "0"};
    static inline const platform::SettingKey DotDashRatio{"CW", "CWWinKeyDotDashRatio", "50"};
    static inline const platform::SettingKey FirstExtension{"CW", "CWWinKeyFirstExtension", "0"};
    static inline const platform::SettingKey Compensation{"CW", "CWWinKeyCompensation", "0"};
    static inline const platform::SettingKey PaddleSwitchPoint{"CW", "CWWinKeyPaddleSwitchPoint",
                                                               "50"};
    static inline const platform::SettingKey PaddleMode{"CW", "CWWinKeyPaddleMode", "1"};
    static inline const platform::SettingKey OutputPort1{"CW", "CWWinKeyOutputPort1", "1"};
    static inline const platform::SettingKey OutputPort2{"CW", "CWWinKeyOutputPort2", "0"};
    static inline const platform::SettingKey UltimaticPriority{"CW", "CWWinKeyUltimaticPriority",
                                                               "norm"};
    static inline const platform::SettingKey HangTime{"CW", "CWWinKeyHangTime", "1"};
    // The main window's CW speed and its WinKey speed-pot box.
    static inline const platform::SettingKey WPM{"CW", "CWWPM", "15"};
    static inline const platform::SettingKey WinKeySpeedPot{"CW", "WinKeySpeedPot", "1"};
};

// --- The RTTY and External Modem tabs' keys beyond the modes above.
struct RTTYTabKeys
{
    static constexpr const char *mmtty = "MMTTY";
    static inline const platform::SettingKey EngineWindowEnabled{mmtty, "MMTTYEngineWindowEnabled",
                                                                 "0"};
    static inline const platform::SettingKey EngineOnTop{mmtty, "MMTTYEngineOnTop", "1"};
    static inline const platform::SettingKey AutoMinimize{mmtty, "MMTTYAutoMinimize", "1"};
    static inline const platform::SettingKey EngineXYSize{mmtty, "MMTTYEngineXYSize", "0"};
    static inline const platform::SettingKey RcvIntensity{mmtty, "RcvIntensity", "5"};
    static inline const platform::SettingKey WaterfallTraceWidth{mmtty, "WaterfallTraceWidth", "1"};
    static inline const platform::SettingKey RcvDisplay{mmtty, "RcvDisplay", "0"};
    static inline const platform::SettingKey WaterfallColor{mmtty, "WaterfallColor", "0"};
    static inline const platform::SettingKey XYQuality{mmtty, "XYQuality", "0"};
    static inline const platform::SettingKey EngineFFTWidth{mmtty, "MMTTYEngineFFTWidth", "0"};
    static inline const platform::SettingKey FSKPortName{mmtty, "FSKPortName"};
    static inline const platform::SettingKey FSKPort{mmtty, "FSKPort", "-1"};
    static inline const platform::SettingKey Shift{mmtty, "Shift", "170"};
    static inline const platform::SettingKey Mark{mmtty, "Mark"};
    static inline const platform::SettingKey XmitMark{mmtty, "XmitMark"};
    // The engine's parameters, in the order SaveMMTTYParameters writes them.
    static inline const platform::SettingKey AFC{mmtty, "AFC", "1"};
    static inline const platform::SettingKey BPF{mmtty, "BPF", "0"};
    static inline const platform::SettingKey DPF{mmtty, "DPF", "0"};
    static inline const platform::SettingKey Notch{mmtty, "Notch", "0"};
    static inline const platform::SettingKey Net{mmtty, "Net", "0"};
    static inline const platform::SettingKey ReverseRcv{mmtty, "ReverseRcv", "0"};
    static inline const platform::SettingKey ReverseXmit{mmtty, "ReverseXmit", "0"};
    static inline const platform::SettingKey USOS{mmtty, "USOS", "1"};
    static inline const platform::SettingKey Speed{mmtty, "MMTTYSpeed", "45.45"};
    static inline const platform::SettingKey KeyboardMode{mmtty, "KeyboardMode", "0"};
    static inline const platform::SettingKey AutoStop{mmtty, "MMTTYAutoStop", "0"};
    static inline const platform::SettingKey AutoFormatEnable{mmtty, "MMTTYAutoFormatEnable", "0"};
    static inline const platform::SettingKey AutoFormatInitial{mmtty, "MMTTYAutoFormatInitial"};
    static inline const platform::SettingKey AutoFormatFinal{mmtty, "MMTTYAutoFormatFinal"};
    static inline const platform::SettingKey XYDisplay{mmtty, "XYDisplay", "1"};
    static inline const platform::SettingKey XYDisplayReversed{mmtty, "XYDisplayReversed", "0"};
    static inline const platform::SettingKey SquelchThreshold{mmtty, "SquelchThreshold", "500"};
    // The engine profile chosen last: -1 the engine's current settings, else 0-15.
    static inline const platform::SettingKey MMTTYProfile{mmtty, "MMTTYProfile", "-1"};

    // Section RTTY: the offsets, followed by the box's index.
    static inline const platform::SettingKey RTTYOffset{"RTTY", "RTTYOffset"};
    static inline const platform::SettingKey RTTYOptimalOffset{"RTTY", "RTTYOptimalOffset", "2210"};
    static inline const platform::SettingKey RTTYModemModeOffset{"RTTY", "RTTYModemModeOffset"};
    static inline const platform::SettingKey RTTYModemOptimalOffset{"RTTY",
                                                                    "RTTYModemOptimalOffset", "2210"};
    // The transmit-pane selector: "", "S" (engine) or "X" (modem).
    static inline const platform::SettingKey RTTYXmitPane{"RTTY", "RTTYXmitPane"};

    static inline const platform::SettingKey SorrelinFilename{"Sorrelin", "SorrelinFilename",
                                                              "Sorrelin"};
    static inline const platform::SettingKey SorrelinEnabled{"Sorrelin", "SorrelinEnabled", "0"};

    static constexpr const char *modem = "RTTYModem";
    static inline const platform::SettingKey ModemModel{modem, "RTTYModemModel"};
    static inline const platform::SettingKey ModemBaud{modem, "RTTYModemBaud"};
    static inline const platform::SettingKey ModemShift{modem, "RTTYModemShift"};
    static inline const platform::SettingKey ModemUSOS{modem, "RTTYModemUSOS", "0"};
    static inline const platform::SettingKey ModemReceiveReverse{modem, "RTTYModemReceiveReverse",
                                                                 "0"};
    static inline const platform::SettingKey ModemTransmitReverse{modem, "RTTYModemTransmitReverse",
                                                                  "0"};
    static inline const platform::SettingKey ModemControlChars{modem, "RTTYModemControlChars", "0"};
    static inline const platform::SettingKey ModemPort{modem, "RTTYModemPort", "0"};
    static inline const platform::SettingKey ModemSpeed{modem, "RTTYModemSpeed", "2"};
    static inline const platform::SettingKey ModemWordLen{modem, "RTTYModemWordLen", "1"};
    static inline const platform::SettingKey ModemStopBits{modem, "RTTYModemStopBits", "1"};
    static inline const platform::SettingKey ModemParity{modem, "RTTYModemParity", "1"};
};

// Section Macros: the macro slot table, the button font, the start-up
// flags and the two banks' files. Per-slot and per-bank keys are followed by
// the number through at(n); Content's default is the caller's (slots 32-34
// take their sample bank on a first start).
struct MacroSettings
{
    static constexpr const char *section = "Macros";
    static inline const platform::SettingKey Title{section, "Title"};
    static inline const platform::SettingKey Content{section, "Content"};
    static inline const platform::SettingKey Explanation{section, "Explanation", "1"};
    static inline const platform::SettingKey FontColor{section, "FontColor", "16711680"};
    // The system button face, 0x8000000F.
    static inline const platform::SettingKey ButtonColor{section, "ButtonColor", "-2147483633"};
    static inline const platform::SettingKey MacroFontName{section, "MacroFontName", "Small Fonts"};
    static inline const platform::SettingKey MacroFontSize{section, "MacroFontSize", "7"};
    static inline const platform::SettingKey MacroFontBold{section, "MacroFontBold", "False"};
    static inline const platform::SettingKey MacroFontItalic{section, "MacroFontItalic", "False"};
    static inline const platform::SettingKey SaveColors{section, "SaveColors", "0"};
    static inline const platform::SettingKey PSKStartup{section, "PSKStartup", "1"};
    static inline const platform::SettingKey RTTYStartup{section, "RTTYStartup", "1"};
    static inline const platform::SettingKey CWStartupMacro{section, "CWStartupMacro", "1"};
    static inline const platform::SettingKey PhoneStartupMacro{section, "PhoneStartupMacro", "0"};
    static inline const platform::SettingKey BankFilename{section, "BankFilename"};
    static inline const platform::SettingKey BankModified{section, "BankModified", "false"};
};

} // namespace common
