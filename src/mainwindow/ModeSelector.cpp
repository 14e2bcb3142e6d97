/*
 * Ties the operating-mode radio buttons and their captions to the main window's mode switch, and
 * answers questions about the mode by reading the buttons rather than a stored copy.
 * createControls must come first: connectSignals and the queries use its pointers, which are null
 * until then. Checking an unchecked button raises its toggle, which calls the main window's
 * ModeButton_Click; setModeQuietly blocks that signal. A caption click reaches the same toggle
 * through a timer, which leaves a double-click time to cancel it.
 */
#include "mainwindow/ModeSelector.h"

#include "common/Common.h"
#include "common/SharedTypes.h"
#include "mainwindow/MorvaneMain.h"
#include "platform/ErrorNumbers.h"

#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QRadioButton>

namespace mainwindow {

namespace {

namespace Mode = common::OperatingMode;

constexpr int kCaptionClickDelayMs = 250;

// A caption label's left clicks and double-clicks. A double-click's second
// press arrives as the double-click itself, so the order is click, then
// double-click, as the handlers expect.
class CaptionMouse : public QObject
{
public:
    CaptionMouse(ModeSelector *modes, qint16 index, QObject *parent)
        : QObject(parent), m_modes(modes), m_index(index)
    {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The type is tested before the cast, so only mouse events are read as QMouseEvent.
        const bool left = (event->type() == QEvent::MouseButtonPress ||
                           event->type() == QEvent::MouseButtonDblClick) &&
                          static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton;
        if (left && event->type() == QEvent::MouseButtonPress)
            m_modes->ModeCaption_Click(m_index);
        else if (left)
            m_modes->ModeCaption_DblClick(m_index);
        // Nothing is swallowed: the label still gets the event.
        return false;
    }

private:
    ModeSelector *m_modes;
    qint16 m_index;
};

} // namespace

ModeSelector::ModeSelector(MorvaneMain &main)
    : m_main(main)
{
    ModeCaptionTimer.setObjectName(QStringLiteral("ModeCaptionTimer"));
    ModeCaptionTimer.setInterval(kCaptionClickDelayMs);
}

void ModeSelector::createControls()
{
    ModeFrame = new QGroupBox(QStringLiteral("Operating Mode"), &m_main);
    // The index is the mode number. The shared parent makes the buttons exclusive, so checking one
    // unchecks the one before.
    for (std::size_t i = 0; i < ModeButton.size(); ++i) {
        ModeButton[i] = new QRadioButton(ModeFrame);
        ModeCaption[i] = new QLabel(QLatin1String(common::operatingModeName(qint16(i))), ModeFrame);
    }
    ModeLabel = new QLabel(&m_main);
}

void ModeSelector::connectSignals()
{
    for (std::size_t i = 0; i < ModeButton.size(); ++i) {
        const qint16 index = qint16(i);
        QRadioButton *button = ModeButton[i];
        // A mode change raises two toggles, one off and one on; only the one going on runs the
        // switch.
        QObject::connect(button, &QRadioButton::toggled, &m_main, [this, index](bool on) {
            if (on)
                m_main.ModeButton_Click(index);
        });
        // A click on the button already selected raises no toggle; it is
        // the same-mode pass.
        QObject::connect(button, &QRadioButton::pressed, &m_main,
                         [this, button] { m_modeButtonWasSelected = button->isChecked(); });
        // With RTTY set, pressing PSK31 stores false, the toggle runs the switch and this does
        // nothing. Pressing PSK31 again stores true, no toggle comes, and this runs the switch
        // instead, so it runs once either way.
        QObject::connect(button, &QRadioButton::clicked, &m_main, [this, index] {
            const bool sameMode = m_modeButtonWasSelected;
            m_modeButtonWasSelected = false;
            if (sameMode)
                m_main.ModeButton_Click(index);
        });
        // The filter is a child of its caption and is deleted with it.
        ModeCaption[i]->installEventFilter(new CaptionMouse(this, index, ModeCaption[i]));
    }

    ModeCaptionTimer.setSingleShot(true);
    QObject::connect(&ModeCaptionTimer, &QTimer::timeout, &m_main,
                     [this] { ModeCaptionTimer_Timer(); });
}

bool ModeSelector::ModeIsPSK() const
{
    return ModeButton[Mode::PSK31]->isChecked() || ModeButton[Mode::PSK63]->isChecked() ||
           ModeButton[Mode::PSK125]->isChecked();
}

bool ModeSelector::ModeIsRTTY() const
{
    return ModeButton[Mode::RTTY]->isChecked();
}

qint16 ModeSelector::currentMode() const
{
    for (const qint16 mode : Mode::kSearchOrder) {
        if (ModeButton[std::size_t(mode)]->isChecked())
            return mode;
    }
    return Mode::NoMode;
}

common::ModeFamily ModeSelector::family() const
{
    return common::familyOf(currentMode());
}

bool ModeSelector::isMode(qint16 mode) const
{
    // The range test comes first, because a negative mode cast to size_t would index far outside
    // the array.
    return common::isOperatingMode(mode) && ModeButton[std::size_t(mode)]->isChecked();
}

void ModeSelector::setMode(qint16 mode)
{
    // A mode already set raises no toggle, so the switch does not run again.
    if (common::isOperatingMode(mode))
        ModeButton[std::size_t(mode)]->setChecked(true);
}

void ModeSelector::setModeQuietly(qint16 mode)
{
    if (!common::isOperatingMode(mode))
        return;
    // The button set before raises its own toggle, so all are held.
    std::array<bool, Mode::kCount> blocked{};
    for (std::size_t i = 0; i < ModeButton.size(); ++i)
        blocked[i] = ModeButton[i]->blockSignals(true);
    ModeButton[std::size_t(mode)]->setChecked(true);
    // Puts back the state found, not simply false, so a button that a caller had already blocked
    // stays blocked.
    for (std::size_t i = 0; i < ModeButton.size(); ++i)
        ModeButton[i]->blockSignals(blocked[i]);
}

void ModeSelector::setModeEnabled(qint16 mode, bool enabled)
{
    if (common::isOperatingMode(mode))
        ModeButton[std::size_t(mode)]->setEnabled(enabled);
}

bool ModeSelector::isModeEnabled(qint16 mode) const
{
    return common::isOperatingMode(mode) && ModeButton[std::size_t(mode)]->isEnabled();
}

void ModeSelector::setModeLook(qint16 mode, const QColor &text, const QString &toolTip)
{
    if (!common::isOperatingMode(mode))
        return;
    QRadioButton *button = ModeButton[std::size_t(mode)];
    QPalette palette = button->palette();
    // Both text roles take the colour, so that it shows whichever one the style draws the label
    // with.
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::ButtonText, text);
    button->setPalette(palette);
    button->setToolTip(toolTip);
}

QRadioButton *ModeSelector::button(qint16 mode) const
{
    return common::isOperatingMode(mode) ? ModeButton[std::size_t(mode)] : nullptr;
}

void ModeSelector::ModeCaption_Click(qint16 Index)
{
    // Only the last caption is remembered: a click on caption 0 and one on caption 2 100 ms later
    // select mode 2 alone, 350 ms after the first click.
    ModeCaptionIndex = Index;
    // A second click within the interval starts the wait again.
    ModeCaptionTimer.setInterval(kCaptionClickDelayMs);
    ModeCaptionTimer.start();
}

void ModeSelector::ModeCaptionTimer_Timer()
{
    // Needed when the handler is called directly, or the pending timeout would select the mode a
    // second time.
    ModeCaptionTimer.stop();
    // ModeCaption_Click stores its index unchecked, so the range is tested here; a bad one is
    // reported and the mode stays as it is.
    if (ModeCaptionIndex < 0 || ModeCaptionIndex >= qint16(ModeButton.size())) {
        common::Common::ReportProgramError(platform::Err::SubscriptOutOfRange,
                                           QStringLiteral("MorvaneMain.ModeCaptionTimer_Timer"));
        return;
    }
    // Unlike a press on the button, this does nothing when the mode is already set, since no
    // toggle is raised.
    ModeButton[std::size_t(ModeCaptionIndex)]->setChecked(true);
}

void ModeSelector::ModeCaption_DblClick(qint16 Index)
{
    // Drops the selection started by the first click, so a double-click completed within the
    // interval leaves the mode unchanged.
    ModeCaptionTimer.stop();
    // The configuration tabs: 4 Phone, 5 PSK, 7 RTTY, 9 CW.
    switch (Index) {
    case Mode::PSK31:
    case Mode::PSK63:
    case Mode::PSK125:
        m_main.ShowConfig(5);
        break;
    case Mode::RTTY:
        m_main.ShowConfig(7);
        break;
    case Mode::CW:
        m_main.ShowConfig(9);
        break;
    case Mode::Phone:
        m_main.ShowConfig(4);
        break;
    default:
        break;
    }
}

} // namespace mainwindow
