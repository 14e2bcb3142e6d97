#pragma once

#include <array>

namespace config {

// The macro editor's command templates, in the order the load adds them; the
// list shows them sorted. A placeholder word (n, hz, filename, text, ...) is
// replaced by the operator after inserting.
inline constexpr std::array<const char *, 170> kMacroTemplates = {
    "<antpath>", "<band>", "<callsign>", "<contest_id>", "<cwid>", "<date>", "<dx>", "<enter>",
    "<file: filename>", "<fileraw: filename>", "<greeting>", "<greeting_abbrev>", "<grid>",
    "<lastqso>", "<lastqsocount>", "<lastqsodate>", "<lastqsotime>", "<lastqsofreq>",
    "<lastqsoband>", "<lastqsomode>", "<lastqsostatus>", "<localtime>", "<mode>", "<mycall>",
    "<mycourse>", "<mygrid>", "<mylatitude>", "<mylongitude>", "<myspeed>", "<myqthant>",
    "<myqthbandant>", "<myqthsig>", "<myqthsiginfo>", "<myqthcity>", "<myqthcqzone>",
    "<myqthgrid>", "<myqthiota>", "<myqthituzone>", "<myqthlatitude>", "<myqthlongitude>",
    "<myqthprimarysubdivision>", "<myqthrig>", "<myqthsecondarysubdivision>", "<name>",
    "<nameonly>", "<newline>", "<opfirstname>", "<peakIMD>", "<prev_callsign>",
    "<prev_tx_serial_number>", "<prisub>", "<secsub>", "<QSOBeginUTC>", "<QTH>", "<qsonumber>",
    "<revision>", "<RSTsent>", "<RSTreceived>", "<rx_freq>", "<rx_serial_number>", "<opcall>",
    "<ownercall>", "<transmit_power>", "<tx_freq>", "<tx_serial_number>", "<useritem: n>", "<UTC>",
    "<UTChour>", "<UTCminute>", "<Via>", "<advance_tx_serial_number>",
    "<audio_autostartstop_enable>", "<audio_autostartstop_disable>", "<audio_record_enable>",
    "<audio_record_disable>", "<audio_record_start>", "<audio_record_stop: complete>",
    "<audio_record_stop: discard>", "<audio_record_stop: playable>", "<afc: 0>", "<afc: 1>",
    "<archivetimestamp>", "<beginqso>", "<clear_qso>", "<clear_receive_pane>",
    "<clear_receive_pane: 0>", "<clear_receive_pane: 1>", "<clear_receive_pane: 2>",
    "<clear_transmit_pane>", "<comment: text>", "<digirxsound: soundcard>",
    "<digitxsound: soundcard>", "<cwspeed: n>", "<endqso>", "<log_qso>", "<log_qso: audio>",
    "<log_clublog_qso>", "<log_clublog_qso: audio>", "<log_eqsl_qso>", "<log_eqsl_qso: audio>",
    "<log_eqsl_lotw_qso>", "<log_eqsl_lotw_qso: audio>", "<log_lotw_qso>", "<log_lotw_qso: audio>",
    "<log_eqsl_clublog_qso>", "<log_eqsl_clublog_qso: audio>", "<log_lotw_clublog_qso>",
    "<log_lotw_clublog_qso: audio>", "<log_eqsl_lotw_clublog_qso>",
    "<log_eqsl_lotw_clublog_qso: audio>", "<loadmacrobank: filename>",
    "<loadfullmacrobank: pathname>", "<lookup>", "<macrobank: 1>", "<macrobank: 2>",
    "<modulation: cw>", "<modulation: bpsk lsb>", "<modulation: bpsk usb>",
    "<modulation: qpsk lsb>", "<modulation: qpsk usb>", "<modulation: bpsk63 lsb>",
    "<modulation: bpsk63 usb>", "<modulation: bpsk125 lsb>", "<modulation: bpsk125 usb>",
    "<modulation: phone>", "<modulation: rtty>", "<net: 0>", "<net: 1>",
    "<phonetxsound: soundcard>", "<play: filename>", "<rcvchannel: 0>", "<rcvchannel: 1>",
    "<rcvchannel: 2>", "<rcvchannel: 0 hz>", "<rcvchannel: 1 hz>", "<rcvchannel: 2 hz>",
    "<repeat: r, t>", "<rotatesp>", "<rotatelp>", "<rtty: AFC on>", "<rtty: AFC off>",
    "<rtty: BPF on>", "<rtty: BPF off>", "<rtty: Notch on>", "<rtty: Notch off>", "<rtty: DPF on>",
    "<rtty: DPF off>", "<say: message>", "<saycallsign>", "<saycallsignphonetics>",
    "<saytransmitpane>", "<saytransmitpanephonetics>", "<saytxserial>", "<scrttybaud: n>",
    "<scrttyshift: n>", "<setstationcall: callsign>", "<spot_cluster>", "<spot_local>", "<start>",
    "<stop>", "<txaudiofreq: hz>", "<tune: on>", "<tune: off>", "<tune: toggle>",
    "<winkeyoutport: 1, enabled>", "<winkeyoutport: 1, disabled>", "<winkeyoutport: 2, enabled>",
    "<winkeyoutport: 2, disabled>", "<xmrttybaud: n>", "<xmrttyshift: n>",
};

} // namespace config
