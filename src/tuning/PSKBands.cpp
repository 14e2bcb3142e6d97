/*
 * Reads a text of band records into a table of twelve slots and finds bands by name, index or
 * frequency. parseBandFile cuts the text into lines, bandFields cuts a line into fields, bandEdge
 * and bandKHz turn the edge fields into whole kHz, and bandIndex picks the slot to fill. A step
 * that fails adds a message and leaves the slots as they were. A row's position in kBands is its
 * band index, so reordering the rows changes which slot of BandFile::bands a name fills.
 */
#include "tuning/PSKBands.h"

#include <QList>
#include <cmath>
#include <limits>

namespace tuning {

namespace {

// The amateur bands in index order, with their edges in kHz (both edges
// belong to the band).
struct BandRow
{
    const char *name;
    double lowestKHz;
    double highestKHz;
};

constexpr BandRow kBands[kBandCount] = {
    {"160M", 1800, 2000},   {"80M", 3500, 4000},    {"60M", 5332, 5405},
    {"40M", 7000, 7300},    {"30M", 10100, 10150},  {"20M", 14000, 14350},
    {"17M", 18068, 18168},  {"15M", 21000, 21450},  {"12M", 24890, 24990},
    {"10M", 28000, 29700},  {"6M", 50000, 54000},   {"2M", 144000, 148000},
};

// The fields of one line: a comma ends a field; a quoted name keeps its commas.
QList<QByteArray> bandFields(const QByteArray &line)
{
    QList<QByteArray> fields;
    QByteArray field;
    bool quoted = false;
    for (const char c : line) {
        // The quote itself is dropped, so "20M" with or without quotes gives the same field. A
        // quote left open swallows the commas after it, and the record then has too few fields.
        if (c == '"')
            quoted = !quoted;
        else if (c == ',' && !quoted)
            fields.append(std::exchange(field, QByteArray()).trimmed());
        else
            field.append(c);
    }
    // No comma follows the last field, so it is added here. The list therefore holds at least one
    // entry, which parseBandFile relies on when it reads fields[0] before checking the size.
    fields.append(field.trimmed());
    return fields;
}

// An edge as a single-precision number of MHz.
std::optional<float> bandEdge(const QByteArray &field)
{
    bool ok = false;
    const float value = field.toFloat(&ok);
    return ok ? std::optional<float>(value) : std::nullopt;
}

// The edge in whole kHz; none for a number that no kHz count holds (too
// large, infinite or not a number).
std::optional<qint32> bandKHz(float mhz)
{
    // A single-precision 14.07 is not exactly 14.07, so the product lands a hair off 14070 and has
    // to be rounded, not truncated.
    const double khz = std::nearbyint(double(mhz) * 1000.0);
    // Stated as a negated range so that NaN, which fails both comparisons, is refused too. The
    // test must come before the cast, which is undefined for a value out of range.
    if (!(khz >= double(std::numeric_limits<qint32>::min())
          && khz <= double(std::numeric_limits<qint32>::max())))
        return std::nullopt;
    return qint32(khz);
}

} // namespace

int bandIndex(const QString &name)
{
    for (int i = 0; i < kBandCount; ++i) {
        if (name.compare(QLatin1String(kBands[i].name), Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString bandName(int index)
{
    return index >= 0 && index < kBandCount ? QString::fromLatin1(kBands[index].name) : QString();
}

QString bandForFrequency(double kHz)
{
    for (const BandRow &band : kBands) {
        if (band.lowestKHz <= kHz && kHz <= band.highestKHz)
            return QString::fromLatin1(band.name);
    }
    return {};
}

BandFile parseBandFile(const QByteArray &text)
{
    BandFile file;
    for (const QByteArray &rawLine : text.split('\n')) {
        // Trimming also takes the carriage return of a CRLF line end, which would otherwise stick
        // to the last field.
        const QByteArray line = rawLine.trimmed();
        if (line.isEmpty())
            continue;
        const QList<QByteArray> fields = bandFields(line);
        const QString name = QString::fromLatin1(fields[0]);
        if (fields.size() < 3) {
            file.failures << name + QStringLiteral(" - Input past end of file");
            continue;
        }
        const std::optional<float> low = bandEdge(fields[1]);
        const std::optional<float> high = bandEdge(fields[2]);
        if (!low || !high) {
            file.failures << name + QStringLiteral(" - Type mismatch");
            continue;
        }
        const std::optional<qint32> lowKHz = bandKHz(*low);
        const std::optional<qint32> highKHz = bandKHz(*high);
        if (!lowKHz || !highKHz) {
            file.failures << name + QStringLiteral(" - Overflow");
            continue;
        }
        file.debugLines << QStringLiteral("   BandName = %1, BandLow = %2, BandHigh = %3")
                               .arg(name)
                               .arg(double(*low))
                               .arg(double(*high));
        // The debug line is already written here, so a readable record for an unknown name such as
        // 11M is logged but fills no slot and is no failure.
        const int band = bandIndex(name);
        if (band >= 0)
            file.bands[std::size_t(band)] = BandEdges{*lowKHz, *highKHz};
    }
    return file;
}

} // namespace tuning
