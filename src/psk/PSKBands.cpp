/*
 * Turns the text of a band file into band edges in kHz. parseBandFile takes one line at a time: it
 * splits the fields, reads both edges as MHz, converts them and looks up the band's place by name.
 * A line that fails is noted and skipped, and the reading goes on. When a band appears twice, the
 * later valid line wins.
 */
#include "psk/PSKBands.h"

#include <QList>
#include <cmath>
#include <limits>

namespace psk {

namespace {

constexpr const char *kBandNames[kBandCount] = {"160M", "80M", "60M", "40M", "30M", "20M",
                                                "17M",  "15M", "12M", "10M", "6M",  "2M"};

// The fields of one line: a comma ends a field; a quoted name keeps its commas.
QList<QByteArray> bandFields(const QByteArray &line)
{
    QList<QByteArray> fields;
    QByteArray field;
    bool quoted = false;
    for (const char c : line) {
        // The quotes themselves are dropped. An unclosed quote makes the rest of the line one
        // field.
        if (c == '"')
            quoted = !quoted;
        else if (c == ',' && !quoted)
            fields.append(std::exchange(field, QByteArray()).trimmed());
        else
            field.append(c);
    }
    // The last field has no comma after it. This also guarantees at least one field, so
    // parseBandFile may read fields[0] unchecked.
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
    // Rounding repairs the single-precision error: 14.07 is held as about 14.0699997, which gives
    // 14069.9997 and so 14070, where cutting off would give 14069.
    const double khz = std::nearbyint(double(mhz) * 1000.0);
    // The test is negated so that a NaN, which fails both comparisons, is turned away too. It must
    // precede the cast, which is undefined for values outside the range.
    if (!(khz >= double(std::numeric_limits<qint32>::min())
          && khz <= double(std::numeric_limits<qint32>::max())))
        return std::nullopt;
    return qint32(khz);
}

} // namespace

int bandIndex(const QString &name)
{
    for (int i = 0; i < kBandCount; ++i) {
        if (name.compare(QLatin1String(kBandNames[i]), Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

BandFile parseBandFile(const QByteArray &text)
{
    BandFile file;
    for (const QByteArray &rawLine : text.split('\n')) {
        // Trimming also removes the carriage return of Windows line ends.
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
        const int band = bandIndex(name);
        // A valid line with an unknown name is no failure: it appears in debugLines but sets no
        // band.
        if (band >= 0)
            file.bands[std::size_t(band)] = BandEdges{*lowKHz, *highKHz};
    }
    return file;
}

} // namespace psk
