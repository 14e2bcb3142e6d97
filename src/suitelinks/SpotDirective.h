#pragma once

#include <QString>

#include <optional>

namespace suitelinks {

// A directive of the spot application, as the DDE server keeps it between
// its dispatcher and its timer. Each kind carries and does all that the one
// before it does, and more. The record's fields are read by position; the
// fields a kind does not carry keep what the last directive that carried
// them left.
struct SpotDirective
{
    enum class Kind {
        MinFreqMode, // "setsrlminfreqmode": fields 1-3, moves to the spot
        FreqMode,    // "setsrlfreqmode": field 4 too, puts the callsign in the panel
        NewEntry,    // "setsrlnewentry": fields 1-9 and 11-21, fills the panel, a log entry
    };

    // The kind a lower-case keyword names.
    static std::optional<Kind> kindOf(const QString &keyword);
    // Takes the fields that the kind carries from the record; the mode is
    // kept upper-cased.
    void take(Kind directive, const QString &record);

    Kind kind = Kind::MinFreqMode;
    QString frequency; // 1, kHz
    QString qsx;       // 2, the split's transmit frequency in kHz; empty or 0 none
    QString mode;      // 3, the mode to operate in
    QString callsign;  // 4
    QString entryMode; // 5, the mode's name for the log entry
    QString rotation;  // 6, "0" default path, "2" short path, "4" long path
    QString logFilter; // 7
    QString dxcc;      // 8, the DXCC prefix, "?" when the spot has none
    QString grid;      // 9
    QString cq;        // 11
    QString itu;       // 12
    QString iota;      // 13
    QString primary;   // 14, state or province
    QString region;    // 15
    QString continent; // 16
    QString tags;      // 17, special callsign tags
    QString npota;     // 18
    QString sota;      // 19
    QString pota;      // 20
    QString wwff;      // 21
};

} // namespace suitelinks
