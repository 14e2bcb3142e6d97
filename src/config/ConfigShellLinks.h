#pragma once

#include "config/ModeLinks.h" // follow()

#include <QString>
#include <functional>
#include <utility>

class QCheckBox;
class QComboBox;
class QTextEdit;
class QWidget;

namespace display {
class ReceivePanes;
}
namespace tuning {
class TuningPanel;
}

namespace config {

// What the configuration window asks of the main window and of the shell's
// other windows. The shell fills these when it registers the pages
// (config::registerSetupPages), before the window is built; until then each
// does nothing and answers no window, no mode, nothing in progress.
struct ShellLinks
{
    // --- The main window ---------------------------------------------------------
    std::function<bool()> mainLoaded;
    std::function<bool(qint16 mode)> modeIs; // the operating mode selected
    std::function<void()> restoreFocus;      // of a loaded main window
    // A loaded main window hears its frequency boxes change again.
    std::function<void()> frequenciesChanged;
    std::function<void(bool stamped)> autoArchiveTimeStamp; // of a loaded main window
    std::function<void(qint16 &keyCode, qint16 shift)> functionKeyDown;
    std::function<void(qint16 &keyCode, qint16 shift)> functionKeyUp;
    // True when the key moved the focus (and is used up).
    std::function<bool(qint16 keyAscii)> navigate;
    // The main window's own boxes that the tabs fill or mirror.
    std::function<QComboBox *()> frequencyPresets;
    std::function<QCheckBox *()> contestCheck;
    std::function<QComboBox *()> contestNames;
    // The QSO fields that only a contest logs: greyed when not logged.
    std::function<void(bool enabled)> enableContestFields;
    // The QSO info panel shows its contest row.
    std::function<bool()> contestRowShown;
    // The panes, the transmit pane and the tuning display the Display tab
    // styles; the main window is loaded for them.
    std::function<display::ReceivePanes *()> panes;
    std::function<QTextEdit *()> keyboard;
    std::function<tuning::TuningPanel *()> tuning;

    // --- PSK -----------------------------------------------------------------------
    std::function<qint16()> activeChannel;
    std::function<qint32()> spectrumColor;
    std::function<void(qint32 color)> setSpectrumColor;

    // --- Other windows, loaded on first use --------------------------------------
    std::function<QWidget *()> multiRadioWindow;
    std::function<bool()> xcvrChangeInProgress; // the multi-radio window's
    std::function<QWidget *()> gpsSetupWindow;
    std::function<QWidget *()> timedMacrosWindow;
    std::function<QWidget *()> aboutWindow;
    // The macro editor's template list.
    std::function<QComboBox *()> macroTemplates;
};

void setShellLinks(ShellLinks links);
const ShellLinks &shellLinks();

// A filled link's answer, or the neutral one.
template <typename Result, typename Link, typename... Args>
Result answer(const Link &link, Result neutral, Args &&...args)
{
    return link ? Result(link(std::forward<Args>(args)...)) : neutral;
}

} // namespace config
