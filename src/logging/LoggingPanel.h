#pragma once

namespace mainwindow {
class MorvaneMain;
}

namespace logging {

// The logging and spotting procedures on the main window; they record their
// calls until the spotting work fills them.
class LoggingPanel
{
public:
    explicit LoggingPanel(mainwindow::MorvaneMain &main);

    void UpdateOutgoingSpot();

private:
    mainwindow::MorvaneMain &m_main;
};

} // namespace logging
