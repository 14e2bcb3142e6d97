#pragma once

#include "rttyengine/EngineFace.h"
#include "rttyengine/ui/EngineSetupDialog.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <array>
#include <vector>

class QLabel;
class QProgressBar;
class QPushButton;

namespace rttyengine {

class RttyEngine;

// The spectrum across 0-4000 Hz with the receive tones marked, or the XY
// scope, from what the engine writes into the host's block.
class TuningView final : public QWidget
{
public:
    explicit TuningView(QWidget *parent = nullptr);
    void setSpectrum(const std::vector<int> &values) { m_spectrum = values; update(); }
    void setXY(const std::vector<QPoint> &points) { m_xy = points; update(); }
    void setTones(int markHz, int spaceHz) { m_mark = markHz; m_space = spaceHz; }
    void setXYMode(bool xy) { m_xyMode = xy; update(); }
    bool xyMode() const { return m_xyMode; }
    const std::vector<int> &spectrum() const { return m_spectrum; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    std::vector<int> m_spectrum;
    std::vector<QPoint> m_xy;
    int m_mark = 2125;
    int m_space = 2295;
    bool m_xyMode = false;
};

// The engine's own window: tuning display, signal level and receive state,
// and the setup dialog. Shown, hidden and minimised as the command line and
// the host ask.
class EngineWindow final : public QWidget, public EngineFace
{
    Q_OBJECT
public:
    EngineWindow(RttyEngine &engine, EngineWindowOption option, QWidget *parent = nullptr);
    ~EngineWindow() override;

    // As the command line asks: shown (on top or not) or minimised.
    void start();

    void showCommand(int command) override;
    void openSetup() override;
    void displayWord(qint32 word) override;

    // Reads the level, the state and the block's display data.
    void refresh();

    EngineSetupDialog *setupDialog() const { return m_dialog; }
    TuningView *tuning() const { return m_tuning; }
    QProgressBar *level() const { return m_level; }
    QLabel *state() const { return m_state; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    RttyEngine &m_engine;
    EngineWindowOption m_option;
    TuningView *m_tuning = nullptr;
    QProgressBar *m_level = nullptr;
    QLabel *m_state = nullptr;
    QPushButton *m_setupButton = nullptr;
    QPointer<EngineSetupDialog> m_dialog;
    QTimer m_refresh;
};

} // namespace rttyengine
