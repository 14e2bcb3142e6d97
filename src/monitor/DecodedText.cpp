/*
 * Works out a decoded-text cell's next content from the column width measured in letters m, either
 * by cutting the text's tail or by adding one character to the line.
 */
#include "monitor/DecodedText.h"

#include "display/WordDelimiter.h"
#include "mainwindow/Twips.h"
#include "platform/Numbers.h"

#include <algorithm>

namespace monitor {

namespace {

constexpr int kLongestText = 32766;
constexpr QChar kBackspace = QChar(8);

} // namespace

std::optional<QString> fitDecodedText(const QString &current, const QString &text,
                                      qint32 columnTwips, const QFontMetricsF &metrics,
                                      bool scrolling)
{
    const qsizetype length = text.size();
    if (length == 0)
        return QStringLiteral(" ");
    if (length > kLongestText)
        return std::nullopt;
    const double mTwips = platform::roundHalfEven(metrics.horizontalAdvance(QStringLiteral("m")) *
                                                  mainwindow::kTwipsPerPixel);
    if (mTwips <= 0)
        return std::nullopt;
    // With a column of 3000 twips and an m of 150, 20 letters less 3 in reserve give a fit of 17.
    const qint32 fit = qint32(platform::roundHalfEven(double(columnTwips) / mTwips)) - 3;
    if (fit <= 0)
        return std::nullopt;
    if (scrolling)
        return length > fit ? text.right(fit) : text;
    const QChar c = text.back();
    if (c == kBackspace) {
        // A single character is kept, so a backspace never empties the cell.
        if (current.size() < 2)
            return std::nullopt;
        return current.left(current.size() - 1);
    }
    if (metrics.horizontalAdvance(current + c) > metrics.horizontalAdvance(QString(fit, u'm'))) {
        // The line is full: the new one starts with the end of the last
        // word, unless that word began in the line's first half.
        QString carried(c);
        // For a line of 20 characters middle is 10, so at most the 11 characters at positions 20
        // down to 10 are carried. A delimiter ends the walk and is not carried itself.
        const qsizetype middle =
            std::max<qsizetype>(qsizetype(platform::roundHalfEven(double(current.size()) / 2)), 1);
        for (qsizetype position = current.size(); position >= middle; --position) {
            const QChar p = current.at(position - 1);
            if (display::isWordDelimiter(p.unicode()))
                break;
            carried.prepend(p);
        }
        return carried;
    }
    return current + c;
}

} // namespace monitor
