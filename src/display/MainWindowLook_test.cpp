#include "display/PaneFixture.h"
#include "cw/CWForm.h"
#include "logging/OutgoingSpot.h"
#include "macros/MorvaneMacroEditor.h"
#include "macros/MorvaneTimedMacros.h"
#include "macros/RepeatMacroForm.h"
#include "mainwindow/MorvaneInfo.h"
#include "mainwindow/Timers.h"
#include "monitor/HeardForm.h"
#include "monitor/MonitorForm.h"
#include "multiradio/MultiRadio.h"
#include "phone/QSOAudioConfig.h"
#include "platform/testing/ClippedTexts.h"
#include "position/GPSSetup.h"
#include "qsoinfo/Dispatcher.h"
#include "qsoinfo/FieldEditor.h"
#include "qsoinfo/QSOInfoLayout.h"
#include "rtty/engine/ProfileEditor.h"
#include "rtty/engine/SoundcardRTTYPTTErrorForm.h"
#include "cw/CwPanel.h"
#include "macros/MacroPanel.h"
#include "mainwindow/SplitterBar.h"
#include "phone/PhonePanel.h"
#include "platform/testing/EventWait.h"
#include "psk/PskPanel.h"
#include "tuning/TuningPanel.h"
#include "rtty/engine/CWDelayedStart.h"
#include "rtty/engine/PSKDelayedStart.h"
#include "rtty/engine/PhoneDelayedStart.h"
#include "rtty/RttyPanel.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QComboBox>
#include <QPixmap>
#include <QGuiApplication>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTextEdit>

#include <algorithm>

namespace {

using mainwindow::MorvaneMain;

// What an operator sees of the main window, started as the program starts it
// (loaded, shown, then the event loop) on the screen the test runs on: the
// offscreen platform or a real X server, at the sizes CTest gives. The
// controls standing directly on the window or in one of its frames are
// checked; a frame's children are its own business, so only siblings are
// compared.
class LookTest : public PaneTest
{
protected:
    static QList<QWidget *> shownChildren(QWidget *parent)
    {
        QList<QWidget *> shown;
        for (QWidget *w : parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (w->isWindow() || !w->isVisible() || w->width() <= 0 || w->height() <= 0)
                continue;
            shown.append(w);
        }
        return shown;
    }

    static QString nameOf(const QWidget *w)
    {
        if (!w->objectName().isEmpty())
            return w->objectName();
        if (const auto *box = qobject_cast<const QGroupBox *>(w))
            return QStringLiteral("frame \"%1\"").arg(box->title());
        if (const auto *button = qobject_cast<const QAbstractButton *>(w))
            return QStringLiteral("%1 \"%2\"").arg(w->metaObject()->className(), button->text());
        if (const auto *label = qobject_cast<const QLabel *>(w))
            return QStringLiteral("label \"%1\"").arg(label->text());
        return QString::fromLatin1(w->metaObject()->className());
    }

    static QString where(const QWidget *w)
    {
        const QRect r = w->geometry();
        const QWidget *parent = w->parentWidget();
        return QStringLiteral("%1 (%2,%3 %4x%5 in %6)")
            .arg(nameOf(w))
            .arg(r.x())
            .arg(r.y())
            .arg(r.width())
            .arg(r.height())
            .arg(parent ? nameOf(parent) : QString());
    }

    // Labels that show a reading, which may be blank, and the macro buttons,
    // whose captions are the operator's titles.
    static bool reading(const MorvaneMain &m, const QWidget *w)
    {
        const QList<const QWidget *> readings = {
            m.QSOStatus, m.qsoFields.LocalTimeLabel, m.modes.ModeLabel,
            m.psk().RXFreq,    m.psk().TXFreq,                   m.psk().RcvIMD,
            m.psk().PeakIMD,   m.psk().RcvSquelchThresholdDisplay, m.tuning().SignalStrengthLabel, m.tuning().SignalQualityLabel,
            m.psk().ReceiveStatus};
        // An ID box too low for its identifier, or of a pane no source
        // claims, is blank.
        return readings.contains(w)
               || std::find(m.macros().MacroCmd.begin(), m.macros().MacroCmd.end(), w) != m.macros().MacroCmd.end()
               || std::find(m.panes().PanelID.begin(), m.panes().PanelID.end(), w) != m.panes().PanelID.end();
    }

    // A button, box or label said what it is, itself or through a label
    // that names it as its buddy.
    static bool captioned(const QWidget *w, const QList<QWidget *> &siblings)
    {
        const auto named = [&] {
            return std::any_of(siblings.begin(), siblings.end(), [w](const QWidget *s) {
                const auto *label = qobject_cast<const QLabel *>(s);
                return label && label->buddy() == w && !label->text().isEmpty();
            });
        };
        if (const auto *box = qobject_cast<const QGroupBox *>(w))
            return !box->title().isEmpty();
        if (const auto *button = qobject_cast<const QAbstractButton *>(w))
            return !button->text().isEmpty() || !button->icon().isNull() || named();
        if (const auto *label = qobject_cast<const QLabel *>(w))
            return !label->text().isEmpty() || !label->pixmap().isNull();
        return true;
    }

    // Controls whose place over another is their purpose.
    static bool overlayByDesign(const MorvaneMain &m, const QWidget *a, const QWidget *b)
    {
        const auto either = [&](const QWidget *w) { return a == w || b == w; };
        // The shading lies behind the IMD readings.
        if (either(m.psk().IMDShading))
            return true;
        // The ID boxes reach half-way into the splitters' gaps; with one
        // splitter, bar 1 lies on bar 0.
        const bool bar = either(m.Splitter[0]) || either(m.Splitter[1]);
        return bar
               && (either(m.Splitter[0]) + either(m.Splitter[1]) == 2
                   || std::any_of(m.panes().PanelID.begin(), m.panes().PanelID.end(), either));
    }

    // Every fault of the window as it stands, one line each.
    static QStringList faults(MorvaneMain &m)
    {
        QStringList found;
        QList<QWidget *> containers{&m};
        for (int i = 0; i < containers.size(); ++i) {
            QWidget *parent = containers[i];
            const QList<QWidget *> shown = shownChildren(parent);
            const QRect inside = parent == &m ? m.rect() : QRect(QPoint(0, 0), parent->size());
            for (int a = 0; a < shown.size(); ++a) {
                QWidget *w = shown[a];
                if (qobject_cast<QGroupBox *>(w))
                    containers.append(w);
                if (!inside.contains(w->geometry()))
                    found << QStringLiteral("outside its parent: ") + where(w);
                if (!reading(m, w) && !captioned(w, shown))
                    found << QStringLiteral("no caption: ") + where(w);
                if (const QString cut = platform::testing::clippedCaption(w); !cut.isEmpty())
                    found << QStringLiteral("cut: ") + cut;
                for (int b = a + 1; b < shown.size(); ++b) {
                    if (shown[a]->geometry().intersects(shown[b]->geometry())
                        && !overlayByDesign(m, shown[a], shown[b]))
                        found << QStringLiteral("overlap: %1 and %2")
                                     .arg(where(shown[a]), where(shown[b]));
                }
            }
        }
        for (qint16 i = 0; i < common::OperatingMode::kCount; ++i) {
            if (!m.modes.button(i)->isVisible() || !m.modes.ModeCaption[std::size_t(i)]->isVisible())
                found << QStringLiteral("mode button %1 not seen").arg(i);
        }
        return found;
    }

    // Loaded, shown, then the event loop, as the program's main does, its
    // timers on the wall clock.
    MorvaneMain &startAsTheProgram(const char *mode)
    {
        timerHold.releaseAll();
        setGeneral("Mode", mode);
        MorvaneMain &m = start();
        m.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&m, platform::testing::kEventLimitMs));
        QCoreApplication::processEvents();
        m.clock.BlinkTimer.stop();
        return m;
    }

    static QRect screenArea(const MorvaneMain &m)
    {
        return m.screen()->availableGeometry();
    }

    static QString screenName()
    {
        const QSize size = QGuiApplication::primaryScreen()->size();
        return QStringLiteral("%1_%2x%3")
            .arg(QGuiApplication::platformName())
            .arg(size.width())
            .arg(size.height());
    }

    // Whether the window with its frame lies on the screen.
    static QStringList offTheScreen(const MorvaneMain &m)
    {
        // A maximised window's place is the window manager's (without one, on
        // a bare X server, it keeps its normal place).
        if (m.isMaximized())
            return {};
        const QRect r = m.frameGeometry();
        const QRect free = screenArea(m);
        if (free.contains(r))
            return {};
        return {QStringLiteral("window %1,%2 %3x%4 is not inside the screen's %5x%6")
                    .arg(r.x())
                    .arg(r.y())
                    .arg(r.width())
                    .arg(r.height())
                    .arg(screenArea(m).width())
                    .arg(screenArea(m).height())};
    }

    static QStringList programErrors()
    {
        return logTexts().filter(QStringLiteral("program error"));
    }

    // The window as the screen shows it, into the build tree's shots folder.
    static void save(MorvaneMain &m, const QString &name)
    {
        const QString folder = QStringLiteral(MORVANE_SHOTS_DIR);
        ASSERT_TRUE(QDir().mkpath(folder));
        const bool realScreen = QGuiApplication::platformName() == QLatin1String("xcb");
        const QPixmap shot = realScreen ? m.screen()->grabWindow(m.winId()) : m.grab();
        ASSERT_FALSE(shot.isNull());
        EXPECT_TRUE(shot.save(QDir(folder).filePath(screenName() + '_' + name + ".png")));
    }

    // Each mode shows its own receive and transmit frames side by side:
    // 0 PSK, 1 RTTY, 3 CW, 4 Phone.
    static std::array<const QGroupBox *, 2> framesOf(const MorvaneMain &m, int family)
    {
        switch (family) {
        case 1:
            return {m.rtty().RTTYReceiveFrame, m.rtty().RTTYTransmitFrame};
        case 3:
            return {m.cw().CWReceiveFrame, m.cw().CWTransmitFrame};
        case 4:
            return {m.phone().PhoneReceiveFrame, m.phone().PhoneTransmitFrame};
        default:
            return {m.ReceiveFrame, m.psk().TransmitFrame};
        }
    }

    static int familyOf(qint16 mode) { return common::isPskMode(mode) ? 0 : mode; }

    // The frames of every family but this one are hidden, this one's shown.
    static QStringList framesWrong(const MorvaneMain &m, int family)
    {
        QStringList wrong;
        for (int f : {0, 1, 3, 4}) {
            for (const QGroupBox *frame : framesOf(m, f)) {
                if (frame->isVisible() != (f == family))
                    wrong << QStringLiteral("frame \"%1\" %2")
                                 .arg(frame->title(), f == family ? "hidden" : "shown");
            }
        }
        return wrong;
    }

    // The receive panes that have a share of the pane area in this mode and
    // yet show less than a line of their text.
    static QStringList panesWithoutALine(const MorvaneMain &m, int family)
    {
        // Without a window manager a "maximised" window keeps its stored
        // size, which may be below the least one.
        const bool maximisedInName = m.isMaximized() && m.frameGeometry() != screenArea(m);
        if ((family != 0 && family != 1) || maximisedInName)
            return {};
        QStringList short_;
        for (qint16 i = 0; i < (family == 0 ? 3 : 2); ++i) {
            const QTextEdit *pane = m.panes().Display[std::size_t(i)];
            if (display::PSKDisplay::GetPanePercentage(qint16(family), i) > 0.05
                && (!pane->isVisible() || pane->height() < pane->fontMetrics().height()))
                short_ << QStringLiteral("pane %1: %2 high")
                              .arg(i)
                              .arg(pane->isVisible() ? pane->height() : 0);
        }
        return short_;
    }

    template <typename Notice> static bool noticeShown()
    {
        return Notice::loaded() && Notice::loaded()->isVisible();
    }
};

// Each mode's main window as the operator first sees it: fresh, at a stored
// place and size, and stored maximised. No control hides another or leaves
// its frame, each says what it is, the window lies on the screen, and the
// start-up writes no program error.
TEST_F(LookTest, EachModeStartsLaidOutOnTheScreen)
{
    const struct
    {
        const char *name;
        const char *left, *top, *width, *height, *state;
    } starts[] = {
        {"fresh", nullptr, nullptr, nullptr, nullptr, nullptr},
        // 60,40 and 1000x700 pixels.
        {"stored", "900", "600", "15000", "10500", "0"},
        {"maximised", "900", "600", "15000", "10500", "2"},
    };
    for (const auto &how : starts) {
        for (const char *mode : {"0", "1", "2", "3", "4", "5"}) {
            SCOPED_TRACE(testing::Message() << how.name << " start in mode " << mode);
            if (how.left) {
                setGeneral("MorvaneMainLeft", how.left);
                setGeneral("MorvaneMainTop", how.top);
                setGeneral("MorvaneMainWidth", how.width);
                setGeneral("MorvaneMainHeight", how.height);
                setGeneral("MorvaneMainWindowState", how.state);
            }
            MorvaneMain &m = startAsTheProgram(mode);
            const int family = familyOf(qint16(QByteArray(mode).toInt()));
            // RTTY's frames show once its source has come up, after the start-up.
            platform::testing::waitFor([&] { return framesWrong(m, family).isEmpty(); });
            EXPECT_EQ(framesWrong(m, family), QStringList());
            const QStringList found = faults(m) + offTheScreen(m);
            EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
            const auto frames = framesOf(m, family);
            EXPECT_EQ(frames[0]->y(), frames[1]->y());
            // The broadband box keeps its caption beside it.
            EXPECT_EQ(m.psk().BroadBandDecodeCheck->geometry().center().y(),
                      m.psk().BBDLabel->geometry().center().y());
            const QStringList short_ = panesWithoutALine(m, family);
            EXPECT_TRUE(short_.isEmpty()) << short_.join(", ").toStdString();
            EXPECT_TRUE(programErrors().isEmpty()) << programErrors().join('\n').toStdString();
            save(m, QStringLiteral("mode%1_%2").arg(QLatin1String(mode), QLatin1String(how.name)));
            TearDown();
            SetUp();
        }
    }
}

// The stored receive frequencies are the channels' own once the program has
// started, with no input: the first layout gives the bin width they wait for.
TEST_F(LookTest, StoredChannelFrequenciesHoldAfterStartUp)
{
    const qint32 stored[] = {1200, 900, 2100};
    for (int c = 0; c < 3; ++c)
        platform::settingsFor("Morvane").setValue("Receiver", QStringLiteral("Frequency%1").arg(c),
                                                  QString::number(stored[c]));
    startAsTheProgram("0");
    // The engine tunes a channel by "fnSetRXFrequency <Hz> <search range> <channel>".
    const auto tunedTo = [this](int channel) {
        qint32 hz = -1;
        for (const QString &call : engine.calls.filter(QStringLiteral("fnSetRXFrequency "))) {
            const QStringList parts = call.split(' ');
            if (parts.size() == 4 && parts[3].toInt() == channel)
                hz = parts[1].toInt();
        }
        return hz;
    };
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(tunedTo(c), stored[c]) << "channel " << c;
    EXPECT_EQ(platform::settingsFor("Morvane").value("Receiver", "Frequency0", ""), "1200");
    EXPECT_TRUE(programErrors().isEmpty()) << programErrors().join('\n').toStdString();
}

// The frequency boxes show the longest frequency of the band list whole.
TEST_F(LookTest, FrequencyBoxesShowTheirLongestValueWhole)
{
    MorvaneMain &m = startAsTheProgram("0");
    const QString longest = QStringLiteral("148000.000");
    m.frequency.FreqCombo->setEditText(longest);
    m.frequency.XCVR_RXFreq->setText(longest);
    for (const QLineEdit *box : {m.frequency.FreqCombo->lineEdit(), m.frequency.XCVR_RXFreq}) {
        SCOPED_TRACE(box->parentWidget()->objectName().toStdString());
        // The line edit keeps a margin of 2 pixels inside its frame on each side.
        EXPECT_LE(box->fontMetrics().horizontalAdvance(longest) + 4,
                  box->contentsRect().width() - box->textMargins().left()
                      - box->textMargins().right());
    }
}

// Every ordered pair of modes, switched from the buttons: the switch completes
// (no notice left waiting) and the new mode's frames are shown.
TEST_F(LookTest, EverySwitchBetweenTwoModesCompletes)
{
    MorvaneMain &m = startAsTheProgram("0");
    constexpr int kLimitMs = 60000; // only a hang reaches it
    // RTTY's frames show once a source has come up: the engine starts after the switch.
    const auto switchTo = [&m](qint16 mode) {
        m.modes.button(mode)->click();
        return QTest::qWaitFor(
            [&m, mode] {
                return m.modes.PrevMode == mode && !noticeShown<rtty::PSKDelayedStart>()
                       && !noticeShown<rtty::CWDelayedStart>()
                       && !noticeShown<rtty::PhoneDelayedStart>()
                       && framesWrong(m, familyOf(mode)).isEmpty();
            },
            kLimitMs);
    };
    for (qint16 from = 0; from < common::OperatingMode::kCount; ++from) {
        for (qint16 to = 0; to < common::OperatingMode::kCount; ++to) {
            if (from == to)
                continue;
            SCOPED_TRACE(testing::Message() << from << " -> " << to);
            ASSERT_TRUE(switchTo(from));
            EXPECT_TRUE(switchTo(to));
            EXPECT_EQ(m.modes.CurrentMode, to);
            EXPECT_EQ(framesWrong(m, familyOf(to)), QStringList());
        }
    }
    const QStringList errors = programErrors();
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

// The other windows an operator opens, each as it first comes up: every
// caption shows whole.
TEST_F(LookTest, EveryWindowShowsItsCaptionsWhole)
{
    startAsTheProgram("0");
    const auto check = [](auto &window) {
        QWidget &w = window;
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w, platform::testing::kEventLimitMs));
        const QStringList cut = platform::testing::clippedCaptions(&w);
        EXPECT_TRUE(cut.isEmpty()) << cut.join('\n').toStdString();
    };
    const struct
    {
        const char *name;
        std::function<void()> open;
    } windows[] = {
        {"about", [&] { check(mainwindow::MorvaneInfo::instance()); }},
        {"timers", [&] { check(mainwindow::Timers::instance()); }},
        {"macro editor", [&] { check(macros::MorvaneMacroEditor::instance()); }},
        {"timed macros", [&] { check(macros::MorvaneTimedMacros::instance()); }},
        {"repeat macro", [&] { check(macros::RepeatMacroForm::instance()); }},
        {"outgoing spot", [&] { check(logging::OutgoingSpot::instance()); }},
        {"dispatcher", [&] { check(qsoinfo::Dispatcher::instance()); }},
        {"panel layout", [&] { check(qsoinfo::QSOInfoLayout::instance()); }},
        {"field editor", [&] { check(qsoinfo::FieldEditor::instance()); }},
        {"multiple radios", [&] { check(multiradio::MultiRadio::instance()); }},
        {"RTTY profiles", [&] { check(rtty::ProfileEditor::instance()); }},
        {"RTTY PTT error", [&] { check(rtty::SoundcardRTTYPTTErrorForm::instance()); }},
        {"channel monitor", [&] { check(monitor::MonitorForm::instance()); }},
        {"stations heard", [&] { check(monitor::HeardForm::instance()); }},
        {"position", [&] { check(position::GPSSetup::instance()); }},
        {"audio recording", [&] { check(phone::QSOAudioConfig::instance()); }},
        {"CW keyer", [&] { check(cw::CWForm::instance()); }},
    };
    for (const auto &window : windows) {
        SCOPED_TRACE(window.name);
        window.open();
    }
}

} // namespace
