#pragma once

// The PSK band-segment table and its text file: one record per line, the
// band name (in double quotes or not), the segment's low and high edges in
// MHz with "." as the decimal point, separated by commas.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace tuning {

inline constexpr int kBandCount = 12;

// 0 "160M", 1 "80M", ... 11 "2M", compared without regard to case; -1 for
// any other text, the empty text included.
int bandIndex(const QString &name);
// The name of band 0 to 11; "" for any other index.
QString bandName(int index);
// The band in which a frequency (kHz) lies, edges included; "" between bands.
QString bandForFrequency(double kHz);

struct BandEdges
{
    qint32 lowKHz = 0;
    qint32 highKHz = 0;
};

struct BandFile
{
    std::array<std::optional<BandEdges>, kBandCount> bands;
    // Per record that could not be read: the band name read so far, " - "
    // and why ("Type mismatch", "Input past end of file").
    QStringList failures;
    // Per record read: name, low and high as read.
    QStringList debugLines;
};

// A record whose name is not a band is skipped; a later record for a band
// replaces an earlier one; a record that fails defines nothing and reading
// goes on with the next line.
BandFile parseBandFile(const QByteArray &text);

} // namespace tuning
