/*
 * Runs the decoder's main window and carries what worker threads report onto the window's thread.
 * SorrelinOutput passes host posts and contact audio on directly, and hands what is to be shown to
 * the window. The window comes up in steps: the constructor makes the keyboard, link and recorder,
 * Create opens the transmit side and connects to the host, and PlaceAndShow shows the window and
 * starts the receive chain. Menu entries and posted commands meet in WndProc. Exit and the
 * destructor both raise m_exiting before they end the threads.
 */
#include "decoder/ui/SorrelinWindow.h"

#include "decoder/DecoderSettingsFile.h"
#include "decoder/DecoderWindowLogic.h"
#include "decoder/Spectrum.h"
#include "decoder/Transmitters.h"
#include "decoder/ui/ButtonBar.h"
#include "decoder/ui/DialogRun.h"
#include "decoder/ui/SettingsDialog.h"
#include "decoder/ui/SpectrumWindow.h"
#include "decoder/ui/WavPathDialog.h"

#include "platform/AppFolders.h"
#include "platform/KeyAdapter.h"
#include "platform/PromptService.h"
#include "platform/Screens.h"
#include "platform/Services.h"
#include "platform/SettingsStore.h"
#include "platform/Shell.h"
#include "platform/WaveIn.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QMenuBar>
#include <QStatusBar>
#include <QThread>
#include <QUrl>

#include <chrono>
#include <cstdio>
#include <future>
#include <memory>

namespace decoder {

namespace {
// The bar is measured in quarters of the average character width and eighths of the font height,
// so it grows with the font: characters 8 wide and 16 high give 60 by 132 pixels.
constexpr int kBarUnitsWide = 30;
constexpr int kBarUnitsHigh = 66;
constexpr int kWidthMargin = 16;
constexpr int kHeightMargin = 34;
const char kVersion[] = "15.05a";

// Decides between a direct and a queued call below. It needs the QApplication to exist, since qApp
// is dereferenced.
bool onGuiThread()
{
    return QThread::currentThread() == qApp->thread();
}
} // namespace

// --- SorrelinOutput -------------------------------------------------------

void SorrelinOutput::PostToHost(int code, std::int32_t value)
{
    m_window.hostLink().PostToHost(code, value);
}

// On the window's thread the text has changed when this returns; from a worker it is only queued
// and the worker goes on. The lambda holds its own copy of the text, because the caller's string
// may be gone when the call runs.
void SorrelinOutput::SetStatusText(int part, const QString &text)
{
    QMetaObject::invokeMethod(&m_window, [w = &m_window, part, text] { w->setStatus(part, text); },
                              onGuiThread() ? Qt::DirectConnection : Qt::QueuedConnection);
}

// Blocks until there is an answer, on either kind of thread. The last argument is ignored.
int SorrelinOutput::MessageBox(const QString &text, const QString &caption, int buttons, bool)
{
    if (onGuiThread())
        return platform::prompts().messageBox(caption, text, buttons);
    // During exit a worker gets no box: the text goes to stderr and the worker reads OK, so it can
    // finish and be joined.
    if (m_window.exiting()) {
        std::fprintf(stderr, "Sorrelin: %s\n", qPrintable(text));
        return platform::Msg::Ok;
    }
    // The worker waits for the answer, but gives up when the program ends
    // meanwhile: the window's thread may be joining this very worker.
    auto answer = std::make_shared<std::promise<int>>();
    // The promise is shared with the queued lambda, so a box answered after the worker has given
    // up still has somewhere to store its result.
    std::future<int> answered = answer->get_future();
    QMetaObject::invokeMethod(
        &m_window,
        [answer, caption, text, buttons] {
            answer->set_value(platform::prompts().messageBox(caption, text, buttons));
        },
        Qt::QueuedConnection);
    // The wait is cut into 50 ms slices so that the start of an exit is noticed within about one
    // slice.
    while (answered.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready)
        if (m_window.exiting())
            return platform::Msg::Ok;
    return answered.get();
}

void SorrelinOutput::SetMenuCheck(int commandId, bool checked)
{
    QMetaObject::invokeMethod(&m_window, [w = &m_window, commandId, checked] {
        w->setMenuCheck(commandId, checked);
    }, onGuiThread() ? Qt::DirectConnection : Qt::QueuedConnection);
}

void SorrelinOutput::SetButtonText(int buttonId, const QString &text)
{
    QMetaObject::invokeMethod(&m_window, [w = &m_window, buttonId, text] {
        w->setButtonText(buttonId, text);
    }, onGuiThread() ? Qt::DirectConnection : Qt::QueuedConnection);
}

void SorrelinOutput::SetTitle(const QString &title)
{
    QMetaObject::invokeMethod(&m_window, [w = &m_window, title] { w->setWindowTitle(title); },
                              Qt::QueuedConnection);
}

// Queued even from the window's own thread. The exit flag is tested when the key is delivered, not
// when it is posted, so keys still waiting at exit are dropped.
void SorrelinOutput::PostKey(int character)
{
    QMetaObject::invokeMethod(&m_window, [w = &m_window, character] {
        if (!w->exiting())
            w->keyboard().WndTXProc(character);
    }, Qt::QueuedConnection);
}

// Always queued, so the command runs after the caller has returned. A button handler can thereby
// ask for the Settings dialog without running it inside the click.
void SorrelinOutput::PostCommand(int commandId)
{
    QMetaObject::invokeMethod(&m_window, [w = &m_window, commandId] { w->WndProc(commandId); },
                              Qt::QueuedConnection);
}

// Runs on the calling thread with the caller's own buffer; nothing is queued or copied here.
void SorrelinOutput::ContactAudio(const std::int16_t *samples, int count)
{
    m_window.recorder().ContactAudio(samples, count);
}

// --- SorrelinWindow -------------------------------------------------------

SorrelinWindow::SorrelinWindow(Parts parts) : QMainWindow(nullptr, Qt::Window), m_parts(parts)
{
    setObjectName(QStringLiteral("SORRELIN"));
    setWindowTitle(QStringLiteral("Sorrelin"));
    // Title and border only: no minimise or maximise box.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    // Key presses go to the focused widget, so the window itself has to accept focus for the
    // handler attached in Create to see them.
    setFocusPolicy(Qt::StrongFocus);
    // The keyboard comes first because the link's constructor is given the keyboard's ring.
    m_keyboard = std::make_unique<TxKeyboard>(m_parts.state, m_output, m_parts.transmitters);
    m_keyboard->setTestTextPath(platform::joinPath(platform::userFolder(),
                                                   QStringLiteral("callsigns duals.txt")));
    m_link = std::make_unique<HostLink>(m_parts.state, m_output, m_parts.settings,
                                        m_parts.devices.clock(), m_parts.transmitters,
                                        m_keyboard->ring());
    m_recorder = std::make_unique<ContactRecorder>(m_parts.state, m_output, platform::clock());
    // The window must be registered before Create, which passes this handle to the host
    // connection.
    m_handle = platform::windowMessages().registerEndpoint(this);
    createMenu();
}

// Covers a window destroyed without Exit. After an Exit the same steps run a second time, so the
// stop calls and joinLoader have to tolerate being repeated.
SorrelinWindow::~SorrelinWindow()
{
    // Raised before anything is joined: a worker waiting in MessageBox leaves its loop only when
    // it sees this flag.
    m_exiting = true;
    // The spectrum window draws from the chain's spectrum, so it must let go before the chain is
    // destroyed.
    if (m_spectrum)
        m_spectrum->detach();
    m_chain.reset();
    m_recorder->stop();
    m_link->stop();
    m_keyboard->joinLoader();
    if (m_handle != 0)
        platform::windowMessages().unregisterWindow(m_handle);
}

void SorrelinWindow::createMenu()
{
    // The id is kept twice: in the action's data, where menuAction looks for it, and in the
    // lambda, which sends it to WndProc.
    const auto add = [this](QMenu *menu, const QString &text, int id, bool checkable = false) {
        QAction *a = menu->addAction(text);
        a->setData(id);
        a->setCheckable(checkable);
        connect(a, &QAction::triggered, this, [this, id] { WndProc(id); });
        return a;
    };
    QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
    add(file, QStringLiteral("Play WAV file"), MenuId::PlayWavFile, true);
    add(file, QStringLiteral("Save Text"), MenuId::SaveText, true);
    add(file, QStringLiteral("Save WAV file"), MenuId::SaveWavFile, true);
    add(file, QStringLiteral("E&xit"), MenuId::Exit);
    QMenu *setup = menuBar()->addMenu(QStringLiteral("&Setup"));
    add(setup, QStringLiteral("Settings"), MenuId::Settings);
    add(setup, QStringLiteral("Squelch On"), MenuId::SquelchOn, true);
    add(setup, QStringLiteral("On Top?"), MenuId::OnTop, true);
    QMenu *help = menuBar()->addMenu(QStringLiteral("&Help"));
    // The literals 104 and 105 have to match the cases in WndProc.
    add(help, QStringLiteral("Help PDF"), 104);
    add(help, QStringLiteral("&About ..."), 105);
}

// Looks through the direct entries of each menu and returns the first match, or null. Every entry
// of the bar must own a menu, as createMenu builds them, because menu() is used without a test.
QAction *SorrelinWindow::menuAction(int commandId) const
{
    for (QAction *menu : menuBar()->actions())
        for (QAction *a : menu->menu()->actions())
            if (a->data().toInt() == commandId)
                return a;
    return nullptr;
}

// Opens the transmit side first, then connects, then builds the children. After a false return
// there is no button bar, spectrum or key handler, so PlaceAndShow must not follow.
bool SorrelinWindow::Create()
{
    DecoderSettings &s = m_parts.state.settings;
    Transmitters &tx = m_parts.transmitters;
    switch (s.TxMode.load()) {
    case TxModes::Fsk:
        tx.OpenFskPort(s.fskPortName());
        break;
    case TxModes::TinyFsk:
        tx.OpenTinyFskPort();
        tx.StartTinyFskConfigThread();
        break;
    // The remaining modes send sound. A separate PTT port is opened only when a control line has
    // been chosen; 0 means none.
    default:
        tx.OpenWaveOut();
        if (s.PttLine.load() != 0)
            tx.OpenPttPort(s.pttPortName(), s.PttLine.load());
        tx.StartTXOutputRestartThread();
        break;
    }
    if (!m_link->ConnectHost(m_handle))
        return false;
    m_keyboardWindow = new KeyboardWindow(this);
    // Recording is offered from three host options upwards; with two the entry stays grey.
    menuAction(MenuId::SaveWavFile)->setEnabled(m_parts.state.HostLink.OptionCount.load() >= 3);
    // Any stored value other than 1 counts as off.
    s.TopMost = int(ProfileInt(m_parts.settings, SorrelinSettings::TopMost)) == 1 ? 1 : 0;
    if (s.TopMost.load() == 1)
        setWindowFlag(Qt::WindowStaysOnTopHint, true);
    menuAction(MenuId::OnTop)->setChecked(s.TopMost.load() == 1);
    menuAction(MenuId::SquelchOn)->setChecked(s.SquelchOn.load() == 1);

    auto *central = new QWidget(this);
    setCentralWidget(central);
    const QFontMetrics metrics(font());
    // The bar receives the size of one unit. Integer division would turn a character width of 3
    // into 0, hence the minimum of 1.
    m_buttonBar = new ButtonBar(central, std::max(1, metrics.averageCharWidth() / 4),
                                std::max(1, metrics.height() / 8));
    // AFC and decode mode act at once, while any other button queues the Settings command.
    m_buttonBar->onClicked = [this](int id) {
        if (id == ButtonId::Afc)
            m_link->ToggleAfc();
        else if (id == ButtonId::DecodeMode)
            StepDecodeMode(m_parts.state, m_parts.settings, m_output);
        else
            m_output.PostCommand(MenuId::Settings);
    };
    m_buttonBar->button(ButtonId::DecodeMode)->setText(DecodeModeName(s.DecodeMode.load()));
    m_buttonBar->button(ButtonId::Afc)
        ->setText(s.AfcOff.load() == 1 ? QStringLiteral("AFC off") : QStringLiteral("AFC on"));
    m_spectrum = new SpectrumWindow(central, m_parts.state);

    platform::KeyHandlers keys;
    keys.KeyPress = [this](qint16 &ascii) {
        m_keyboard->WndTXProc(ascii);
        ascii = 0;
    };
    platform::KeyAdapter::attach(this, keys);
    return true;
}

// Needs a Create that returned true, since the spectrum window is used without a test.
void SorrelinWindow::PlaceAndShow()
{
    using K = SorrelinSettings;
    const QRect stored(int(ProfileInt(m_parts.settings, K::left)),
                       int(ProfileInt(m_parts.settings, K::top)),
                       int(ProfileInt(m_parts.settings, K::right)),
                       int(ProfileInt(m_parts.settings, K::bottom)));
    // A stored place that no longer fits the connected monitors is replaced, so the window cannot
    // open out of sight.
    const QRect placed = PlaceOnScreens(stored, m_parts.screens.screens());
    move(placed.topLeft());
    resize(placed.size());
    // The labels must exist before the first setStatus, which silently ignores a part that has
    // none.
    auto *bar = new QStatusBar(this);
    for (int i = 0; i < 6; ++i) {
        m_statusParts[std::size_t(i)] = new QLabel(bar);
        bar->addWidget(m_statusParts[std::size_t(i)]);
    }
    setStatusBar(bar);
    const DecoderSettings &s = m_parts.state.settings;
    setStatus(0, QStringLiteral(" 00Hz"));
    setStatus(3, QStringLiteral(" 33mS"));
    setStatus(2, NetStatusText(s.TxMode.load(), s.NetOn.load()));
    show();
    // Moves and resizes handled before this point are not written to the settings. It must be set
    // before layoutChildren, which otherwise returns at once.
    m_placed = true;
    layoutChildren();
    // The chain comes last, when the labels and spectrum are there to show its reports; the
    // spectrum is attached before Start so that it is ready when input begins.
    m_chain = std::make_unique<ReceiveChain>(m_parts.state, m_output, m_parts.devices,
                                             m_parts.settings);
    m_spectrum->attach(m_chain->spectrum());
    m_chain->Start();
}

// Takes off the 3 pixels that layoutChildren adds to the bar; 0 before the bar exists.
int SorrelinWindow::buttonBarWidth() const
{
    return m_buttonBar ? m_buttonBar->width() - 3 : 0;
}

// Runs at first showing and after each Settings dialog, because the display width sets the size of
// the whole window.
void SorrelinWindow::layoutChildren()
{
    if (!m_buttonBar || !m_placed)
        return;
    const QFontMetrics metrics(font());
    const int w = kBarUnitsWide * metrics.averageCharWidth() / 4;
    const int h = kBarUnitsHigh * metrics.height() / 8;
    const int width = m_parts.state.settings.DisplayWidth.load();
    m_buttonBar->setGeometry(0, 0, w + 3, h + 3);
    m_spectrum->setGeometry(w + 6, 0, width, kSpectrumHeight);
    const int statusHeight = statusBar() ? statusBar()->sizeHint().height() : 0;
    // A display width of 331 with a bar of 60 gives a window 331 + 60 + 16 = 407 wide. This has to
    // precede statusEdges, which reads the new width.
    setFixedSize(width + w + kWidthMargin,
                 h + menuBar()->sizeHint().height() + kHeightMargin + statusHeight);
    const std::array<int, 6> edges = statusEdges();
    int left = 0;
    for (std::size_t i = 0; i < edges.size(); ++i) {
        // The edges are right-hand positions, so a part's width is the distance from the edge
        // before: 38 and 96 give widths of 38 and 58. An edge left of its predecessor gives 0, not
        // a negative width.
        m_statusParts[i]->setFixedWidth(std::max(0, edges[i] - left));
        left = edges[i];
    }
    update();
}

std::array<int, 6> SorrelinWindow::statusEdges() const
{
    return StatusPartEdges(m_parts.state.settings.DisplayWidth.load(), width());
}

QString SorrelinWindow::statusText(int part) const
{
    return part >= 0 && part < 6 && m_statusParts[std::size_t(part)]
               ? m_statusParts[std::size_t(part)]->text()
               : QString();
}

// Does nothing for a part outside 0 to 5 or before the labels are built, so an early report is
// simply lost.
void SorrelinWindow::setStatus(int part, const QString &text)
{
    if (part >= 0 && part < 6 && m_statusParts[std::size_t(part)])
        m_statusParts[std::size_t(part)]->setText(text);
}

void SorrelinWindow::setButtonText(int buttonId, const QString &text)
{
    if (m_buttonBar && m_buttonBar->button(buttonId))
        m_buttonBar->button(buttonId)->setText(text);
}

void SorrelinWindow::setMenuCheck(int commandId, bool checked)
{
    if (QAction *a = menuAction(commandId))
        a->setChecked(checked);
}

// A message is acted on only if it carries the link's message number, the window is not exiting
// and the link accepts the sending process. Others of this event type are swallowed, since true is
// returned either way.
bool SorrelinWindow::event(QEvent *event)
{
    if (event->type() == platform::WindowMessageEvent::eventType()) {
        const auto *delivered = static_cast<platform::WindowMessageEvent *>(event);
        const platform::WindowMessage &m = delivered->message();
        if (m.message == m_link->HostMessage() && !m_exiting.load()
            && m_link->AcceptSender(delivered->senderPid()))
            m_link->HandleHostMessage(m.wParam, m.lParam);
        return true;
    }
    return QMainWindow::event(event);
}

void SorrelinWindow::WndProc(int commandId)
{
    // Commands can still be in the queue when Exit has begun and the chain is gone.
    if (m_exiting.load())
        return;
    switch (commandId) {
    case MenuId::Exit:
        if (m_exitRequest)
            m_exitRequest();
        else
            Exit();
        return;
    case MenuId::Settings:
        openSettings();
        return;
    case MenuId::SquelchOn:
        m_link->ToggleSquelch();
        return;
    case MenuId::OnTop:
        toggleOnTop();
        return;
    case MenuId::PlayWavFile:
        // The chain exists only from PlaceAndShow until the exit; outside that time the command
        // has no effect.
        if (m_chain)
            m_chain->PlayWavFile();
        return;
    case MenuId::SaveText:
        if (m_chain)
            m_chain->SaveText();
        return;
    case MenuId::SaveWavFile:
        saveWavFile();
        return;
    case 104:
        helpPdf();
        return;
    case 105:
        platform::prompts().messageBox(QStringLiteral("About Sorrelin"),
                                       QStringLiteral("Sorrelin %1").arg(QLatin1String(kVersion)));
        return;
    default:
        return;
    }
}

void SorrelinWindow::saveWavFile()
{
    std::atomic<int> &on = m_parts.state.run.SaveWavOn;
    if (on.load() == 1) {
        // The listener ends at the next datagram.
        on = 0;
        setMenuCheck(MenuId::SaveWavFile, false);
        return;
    }
    WavPathDialog dialog(this, m_parts.settings, m_output);
    if (!runAccepted(dialog))
        return;
    // The flag goes up before the listener starts, because a cleared flag is what ends it.
    on = 1;
    setMenuCheck(MenuId::SaveWavFile, true);
    m_recorder->StartListening(dialog.accepted().folder, dialog.accepted().times,
                               m_parts.settings.value(SorrelinSettings::RXwaveLoggerAddress));
    // The tick follows the flag once more, in case it was cleared while the listener was starting.
    setMenuCheck(MenuId::SaveWavFile, on.load() == 1);
}

void SorrelinWindow::toggleOnTop()
{
    std::atomic<int> &top = m_parts.state.settings.TopMost;
    top = top.load() == 1 ? 0 : 1;
    // Read before the flag changes, since that change hides the window and isVisible would then be
    // false.
    const bool visible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, top.load() == 1);
    if (visible)
        show(); // changing a flag hides the window; its place is kept
    setMenuCheck(MenuId::OnTop, top.load() == 1);
    m_parts.settings.setValue(SorrelinSettings::TopMost,
                              top.load() == 1 ? QStringLiteral("1") : QStringLiteral("0"));
}

void SorrelinWindow::helpPdf()
{
    // The manual is a page of the shipped help, shown by the desktop's viewer.
    const QString manual =
        platform::joinPath(platform::shareFolder(), QStringLiteral("Help/Sorrelin.htm"));
    // The desktop is not asked when the file is missing; a missing file and a refused open end in
    // the same message.
    if (!QFileInfo(manual).isFile() || !platform::shell().openUrl(QUrl::fromLocalFile(manual)))
        platform::prompts().messageBox(kDefaultCaption,
                                       QStringLiteral("pdf file not in Sorrelin folder\n"
                                                      " Copy Sorrelin.pdf to Sorrelin.exe folder"));
}

// The copies belong to the window, not the dialog, so a choice made and then cancelled is still
// there at the next opening. The layout is redone whatever the result.
void SorrelinWindow::openSettings()
{
    SettingsDialog dialog(this, {m_parts.state, m_parts.settings, m_parts.transmitters, m_output,
                                 m_copies, m_parts.devices.names(), m_parts.outputNames,
                                 [this] { m_link->WritePortNames(); }});
    runAccepted(dialog);
    layoutChildren();
}

void SorrelinWindow::Exit()
{
    // The exchange lets just the first caller through, so a close that follows the menu's Exit
    // does nothing more.
    if (m_exiting.exchange(true))
        return;
    // The transmitter is released before any thread is stopped.
    if (m_parts.state.run.Transmitting.load() != 0)
        m_parts.transmitters.PttOff();
    m_parts.state.run.Transmitting = 0;
    if (m_spectrum)
        m_spectrum->detach();
    m_chain.reset();
    m_recorder->stop();
    m_link->stop();
    m_keyboard->joinLoader();
    // Written out after the threads have ended, so that whatever they stored last is included.
    m_parts.settings.flush();
    // Only tells the event loop to end; control returns to the caller.
    QCoreApplication::exit(0);
}

void SorrelinWindow::closeEvent(QCloseEvent *event)
{
    // The desktop's close acts as Exit.
    Exit();
    event->accept();
}

// Positions are saved as the user moves the window, using the outer frame, which is also what
// move() places in PlaceAndShow.
void SorrelinWindow::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    if (m_placed && !m_exiting.load())
        SaveWindowPosition(m_parts.settings, frameGeometry(), true);
}

void SorrelinWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    if (m_placed && !m_exiting.load())
        SaveWindowPosition(m_parts.settings, frameGeometry(), false);
}

} // namespace decoder
