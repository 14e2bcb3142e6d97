#pragma once

// Scoring shared by the RTTY decode-quality benchmarks.

#include <QProcess>
#include <QStandardPaths>
#include <QString>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

inline QString normalized(const QString &text)
{
    QString out;
    bool blank = true;
    for (const QChar c : text.toUpper()) {
        const bool isBlank = c == u' ' || c == u'\n' || c == u'\r';
        if (isBlank) {
            if (!blank)
                out.append(u' ');
        } else {
            out.append(c);
        }
        blank = isBlank;
    }
    return out.trimmed();
}

// Edit distance of the sent text against the stretch of the decoded text
// that matches it best: what an unsquelched decoder prints from the noise
// before the transmission's first character or after its last is not an
// error in the text.
inline int editDistance(const QString &sent, const QString &received)
{
    std::vector<int> row(received.size() + 1, 0); // free leading insertions
    for (int i = 1; i <= sent.size(); ++i) {
        int diagonal = row[0];
        row[0] = i;
        for (int j = 1; j <= received.size(); ++j) {
            const int up = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1,
                               diagonal + (sent.at(i - 1) == received.at(j - 1) ? 0 : 1)});
            diagonal = up;
        }
    }
    return *std::min_element(row.begin(), row.end()); // free trailing insertions
}

inline double boundCer(double snrDb, double baud)
{
    const double ebN0 = std::pow(10.0, snrDb / 10.0) * 3000.0 / baud;
    const double p = 0.5 * std::exp(-ebN0 / 2.0);
    return 1.0 - std::pow(1.0 - p, 7.0);
}


inline double boundAtOnePercent(double baud)
{
    double snr = 10.0;
    while (boundCer(snr, baud) < 0.01)
        snr -= 0.01;
    return snr;
}

// Where the CER first passes 1 %, interpolated; points (S/N dB, CER) from
// high S/N down.
inline std::optional<double> snrAtOnePercent(const std::vector<std::pair<double, double>> &points)
{
    for (std::size_t i = 1; i < points.size(); ++i) {
        const auto [snrA, a] = points[i - 1];
        const auto [snrB, b] = points[i];
        if (a <= 0.01 && b > 0.01)
            return snrA - (0.01 - a) / (b - a) * (snrA - snrB);
    }
    return std::nullopt;
}

// minimodem's copy of a 45.45 Bd WAV file on 2125/2295 Hz; nothing when it is
// not installed or does not finish.
inline std::optional<QString> runMinimodem(const QString &wav)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("minimodem"));
    if (program.isEmpty())
        return std::nullopt;
    QProcess process;
    process.start(program, {"--rx", "rtty", "-M", "2125", "-S", "2295", "-q", "-f", wav});
    if (!process.waitForFinished(600000))
        return std::nullopt;
    return QString::fromLatin1(process.readAllStandardOutput());
}
