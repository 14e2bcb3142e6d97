#pragma once

#include "decoder/ContactRecorder.h"
#include "decoder/DecoderOutput.h"
#include "decoder/DecoderSettings.h"
#include "decoder/HostLink.h"
#include "decoder/ReceiveChain.h"
#include "decoder/SettingsChoices.h"
#include "decoder/TxKeyboard.h"

#include <QLabel>
#include <QMainWindow>
#include <QPointer>

#include <array>
#include <atomic>
#include <functional>
#include <memory>

class QAction;

namespace platform {
class ScreenList;
class SettingsStore;
class WaveInClock;
class WaveInDevices;
} // namespace platform

namespace decoder {

class ButtonBar;
class KeyboardWindow;
class SorrelinWindow;
class SpectrumWindow;
class Transmitters;

// What the workers say, carried to the window's thread: posts go straight
// to the host; everything shown is queued to the window.
class SorrelinOutput final : public DecoderOutput
{
public:
    explicit SorrelinOutput(SorrelinWindow &window) : m_window(window) {}
    void PostToHost(int code, std::int32_t value) override;
    void SetStatusText(int part, const QString &text) override;
    int MessageBox(const QString &text, const QString &caption, int buttons, bool topMost) override;
    void SetMenuCheck(int commandId, bool checked) override;
    void SetButtonText(int buttonId, const QString &text) override;
    void SetTitle(const QString &title) override;
    void PostKey(int character) override;
    void PostCommand(int commandId) override;
    void ContactAudio(const std::int16_t *samples, int count) override;

private:
    SorrelinWindow &m_window;
};

// The decoder's main window: menu, button bar, spectrum and status bar; the
// host link's endpoint; the owner of the receive chain and the ring.
class SorrelinWindow final : public QMainWindow
{
    Q_OBJECT

public:
    struct Parts
    {
        DecoderState &state;
        platform::SettingsStore &settings;
        platform::WaveInDevices &devices;
        Transmitters &transmitters;
        const platform::ScreenList &screens;
        QStringList outputNames;
    };
    explicit SorrelinWindow(Parts parts);
    ~SorrelinWindow() override;

    // The creation steps: the transmit side, the host connection, the
    // children. False when the host refused (the message was shown).
    bool Create();
    // Placement, show, the status bar, then the sound input.
    void PlaceAndShow();
    // Exit: PTT off, threads ended, settings written; the loop ends with 0.
    void Exit();
    // What the Exit command (the host's, the menu's) asks for instead of
    // Exit itself, which must not run inside a box's event loop.
    void setExitRequest(std::function<void()> request) { m_exitRequest = std::move(request); }

    void WndProc(int commandId);
    platform::WindowHandle handle() const { return m_handle; }
    HostLink &hostLink() { return *m_link; }
    DecoderOutput &output() { return m_output; }
    ContactRecorder &recorder() { return *m_recorder; }
    TxKeyboard &keyboard() { return *m_keyboard; }
    DecoderState &state() { return m_parts.state; }
    QString statusText(int part) const;
    std::array<int, 6> statusEdges() const;
    int buttonBarWidth() const;
    QAction *menuAction(int commandId) const;
    bool exiting() const { return m_exiting.load(); }

    // The window's side of SorrelinOutput, on its own thread.
    void setStatus(int part, const QString &text);
    void setButtonText(int buttonId, const QString &text);
    void setMenuCheck(int commandId, bool checked);

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void createMenu();
    void layoutChildren();
    void toggleOnTop();
    void openSettings();
    void helpPdf();
    void saveWavFile();

    Parts m_parts;
    SorrelinOutput m_output{*this};
    platform::WindowHandle m_handle = 0;
    std::unique_ptr<TxKeyboard> m_keyboard;
    std::unique_ptr<HostLink> m_link;
    std::unique_ptr<ContactRecorder> m_recorder;
    std::unique_ptr<ReceiveChain> m_chain;
    ButtonBar *m_buttonBar = nullptr;
    SpectrumWindow *m_spectrum = nullptr;
    KeyboardWindow *m_keyboardWindow = nullptr;
    std::array<QLabel *, 6> m_statusParts{};
    SettingsCopies m_copies;
    std::atomic<bool> m_exiting{false};
    bool m_placed = false;
    std::function<void()> m_exitRequest;
};

} // namespace decoder
