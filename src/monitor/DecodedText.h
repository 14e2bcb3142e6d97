#pragma once

#include <QFontMetricsF>
#include <QString>
#include <optional>

namespace monitor {

// What a decoded-text cell shows next, given what it shows now, the
// channel's whole text, the column's width in twips and its font; none
// leaves the cell as it is. Scrolling shows the newest characters that
// fit; painting adds the text's last character to the line, taking a
// backspace away and starting a full line again at the last word.
std::optional<QString> fitDecodedText(const QString &current, const QString &text,
                                      qint32 columnTwips, const QFontMetricsF &metrics,
                                      bool scrolling);

} // namespace monitor
