#pragma once

#include <QString>

#include <optional>

namespace logging {

// The set mode button's receive and transmit frequency labels (kHz) and its
// mode word, as logging and spotting read them; none and "" for no mode.
struct ModeLabels
{
    qint16 mode = -1;
    std::optional<QString> receive;
    std::optional<QString> transmit;
    QString word;
};

ModeLabels modeLabels();

} // namespace logging
