/*
 * Shows the monitored channels as a list with one row per channel, and lets the operator move a
 * decoded station into a QSO pane by double-click. Form_Load builds the list from the saved font
 * and column widths; after that the Set methods update single cells, finding the row by its
 * position, so rows must stay in channel order. The data column takes the width the six others
 * leave and follows each resize. Closing saves the window position and those six widths.
 */
#include "monitor/MonitorForm.h"

#include "common/Common.h"
#include "common/ErrorTrap.h"
#include "common/SettingsKeys.h"
#include "common/WindowPlacement.h"
#include "config/LiveSettings.h"
#include "mainwindow/Twips.h"
#include "monitor/DecodedText.h"
#include "monitor/ListFont.h"
#include "monitor/MonitorChannels.h"
#include "monitor/MonitorShellLinks.h"
#include "platform/ErrorNumbers.h"
#include "platform/KeyAdapter.h"
#include "platform/Numbers.h"
#include "psk/PSKXcvr.h"

#include <QAction>
#include <QCloseEvent>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTreeWidget>

namespace monitor {

namespace {

using mainwindow::toPixels;
using mainwindow::toTwips;

constexpr int kColumns = 7;
// The list widget counts columns from 0, while columnWidthTwips and the saved width settings count
// from 1.
constexpr int kDataColumn = 6; // 0-based
constexpr qint32 kListLeftTwips = 120;
constexpr qint32 kListTopTwips = 120;
constexpr qint32 kMinWidthTwips = 6000;
constexpr qint32 kMinHeightTwips = 3000;
// Used when the other columns leave less than nothing for the data column.
constexpr qint32 kLeastDataTwips = 20;

struct Column
{
    // The sizing text, measured in the list font, gives a column's default width. It is null for
    // the data column, whose width is whatever remains, so loops that measure must stop after six
    // columns.
    const char *key, *header, *sizing;
};
constexpr std::array<Column, kColumns> kColumnTable = {{
    {"channel", "chan", " chan "},
    {"frequency", "frequency", " frequency "},
    {"quality", "quality", " quality "},
    {"strength", "strength", " strength "},
    {"call1", "call", "   call    "},
    {"call2", "de call", "  de call  "},
    {"data", "data", nullptr},
}};

// Cells written through setCell never hold an empty string, so cell() reads a cleared one back as
// a single space.
QString blankIfEmpty(const QString &text)
{
    return text.isEmpty() ? QStringLiteral(" ") : text;
}

QString formName(const char *procedure)
{
    return QLatin1String("MonitorForm.") + QLatin1String(procedure);
}

bool scrolling()
{
    // Display mode 0 means scrolling text: the data column is then aligned right, otherwise left.
    return config::textDisplayMode() == 0;
}

} // namespace

// Creates just the widgets and connections; columns and rows come with Form_Load. Code that can
// run earlier, such as a resize, therefore checks the column count.
MonitorForm::MonitorForm()
{
    setObjectName(QStringLiteral("MonitorForm"));
    setWindowTitle(QStringLiteral("Morvane Channel Monitor"));
    setMinimumSize(toPixels(kMinWidthTwips), toPixels(kMinHeightTwips));
    // The minimum width set above is larger than this width and wins, so the window opens 6000
    // twips wide.
    resize(toPixels(3375), toPixels(5115));
    // Takes the keyboard focus when the window is activated. It lies inside the list's area and is
    // lowered behind it, so the operator does not see it.
    FocusTrap = new QLineEdit(QStringLiteral("Text1"), this);
    FocusTrap->setGeometry(toPixels(240), toPixels(480), toPixels(90), toPixels(75));
    MonitorList = new QTreeWidget(this);
    MonitorList->setGeometry(toPixels(kListLeftTwips), toPixels(kListTopTwips), toPixels(2415),
                             toPixels(4935));
    MonitorList->setToolTip(
        QStringLiteral("channel monitor (double-click on a decoding QSO to make it active)"));
    MonitorList->setRootIsDecorated(false);
    MonitorList->setUniformRowHeights(true);
    MonitorList->setSelectionMode(QAbstractItemView::SingleSelection);
    // The data column is sized by DataWidth; stretching by the header would override that.
    MonitorList->header()->setStretchLastSection(false);
    FocusTrap->lower();
    popMonitor = new QMenu(QStringLiteral("Monitor Actions"), this);
    popReset = popMonitor->addAction(QStringLiteral("Reset Monitor List"));
    connectSignals();
}

void MonitorForm::connectSignals()
{
    connect(MonitorList, &QTreeWidget::itemDoubleClicked, this,
            [this] { MonitorList_DblClick(); });
    connect(popReset, &QAction::triggered, this, &MonitorForm::popReset_Click);
    // An item view receives its mouse events on the viewport, so a filter on the list itself would
    // miss the presses.
    MonitorList->viewport()->installEventFilter(this);
}

void MonitorForm::Form_Load()
{
    m_resizing = false;
    FocusTrap->lower();
    common::Common::DebugLog(QStringLiteral("MonitorForm.Form_Load"));
    // The list comes first: restoring the position can resize the window, and Form_Resize fits the
    // data column once the columns exist.
    InitializeMonitorList();
    common::Common::RestoreWindowPosition(this);
}

void MonitorForm::Form_Unload()
{
    // Any mode but 0 saves the position and widths yet leaves the Channel Monitor setting ticked.
    Form_QueryUnload(1);
}

qint32 MonitorForm::textTwips(const QString &text) const
{
    // Measured with the form's own font, so the font must be set before widths are worked out.
    const double px = QFontMetricsF(font()).horizontalAdvance(text);
    return qint32(platform::roundHalfEven(px * mainwindow::kTwipsPerPixel));
}

void MonitorForm::setColumnTwips(int column, qint32 twips)
{
    MonitorList->header()->resizeSection(column, toPixels(std::max(twips, 0)));
}

qint32 MonitorForm::columnWidthTwips(int column) const
{
    // Column numbers run from 1 here; one out of range gives 0, so callers can add widths before
    // the columns exist.
    if (column < 1 || column > MonitorList->columnCount())
        return 0;
    return toTwips(MonitorList->header()->sectionSize(column - 1));
}

void MonitorForm::InitializeMonitorList()
{
    // Both counters live outside the try block so that the error report can name the step and the
    // index reached.
    int step = 0;
    int i = 0;
    try {
        common::Common::DebugLog(QStringLiteral("MonitorForm.InitializeMonitorList"));
        MonitorList->setVisible(true);
        step = 1;
        const std::optional<QFont> chosen = usableListFont(common::BroadbandKeys::MonitorChannelFont);
        // An unusable font is replaced and the replacement saved under the same key, so the
        // setting again names the font in use.
        if (chosen) {
            setFont(*chosen);
        } else {
            setFont(fallbackListFont());
            saveListFont(common::BroadbandKeys::MonitorChannelFont, font());
            common::Common::WriteLogLine(
                QStringLiteral("MonitorForm.InitializeMonitorList: specified Channel Monitor font "
                               "could not be used; using Courier New 8"));
        }
        step = 2;
        psk::PSKXcvr::UpdateChannelMonitorFont();
        step = 3;
        // Must follow the font choice, because the widths depend on it. The data column is left
        // out, as it has no sizing text.
        for (i = 0; i < 6; ++i)
            m_defaultWidths[std::size_t(i)] =
                qint16(textTwips(QString::fromLatin1(kColumnTable[std::size_t(i)].sizing)));
        step = 4;
        // Setting names end in 1 to 6, so the channel column at index 0 is stored under number 1.
        // The measured default applies where nothing is saved.
        for (i = 0; i < 6; ++i)
            m_loadedWidths[std::size_t(i)] = common::Common::GetIntegerSetting(
                QStringLiteral("Morvane"), QString::fromLatin1(common::MonitorSectionKeys::section),
                QLatin1String(common::MonitorSectionKeys::MonitorColWidth) + QString::number(i + 1),
                QString::number(m_defaultWidths[std::size_t(i)]));
        step = 5;
        QStringList headers;
        for (const Column &c : kColumnTable)
            headers << QString::fromLatin1(c.header);
        // Drops rows from an earlier run; otherwise a second call would add all channels again
        // below the old ones.
        MonitorList->clear();
        MonitorList->setColumnCount(kColumns);
        MonitorList->setHeaderLabels(headers);
        for (i = 0; i < 6; ++i) {
            setColumnTwips(i, m_loadedWidths[std::size_t(i)]);
            MonitorList->headerItem()->setTextAlignment(
                i, i == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
        }
        step = 6;
        // DataWidth subtracts the current widths of the six other columns, so it has to come after
        // the loop that sets them.
        setColumnTwips(kDataColumn, DataWidth());
        ReformatMonitorList();
        step = 7;
        // row() finds a channel by its position, and a sorted list would send writes to the wrong
        // station.
        MonitorList->setSortingEnabled(false);
        step = 8;
        for (i = kFirstChannel; i <= kLastChannel; ++i) {
            // Passing the list as parent appends the row at once, which the Set calls below rely
            // on to find it.
            auto *item = new QTreeWidgetItem(MonitorList);
            // Padded to two digits, so channel 3 shows "03"; the double-click handler reads the
            // number back from this cell.
            item->setText(0, QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')));
            for (int column = 1; column < kColumns; ++column)
                item->setTextAlignment(column, column == kDataColumn && !scrolling()
                                                   ? Qt::AlignLeft | Qt::AlignVCenter
                                                   : Qt::AlignRight | Qt::AlignVCenter);
            const qint16 channel = qint16(i);
            SetColor(channel, RowColor::kBlack);
            SetFrequency(channel, QString());
            SetQuality(channel, QString());
            SetStrength(channel, QString());
            SetCall1(channel, QString());
            SetCall2(channel, QString());
            SetData(channel, QString());
        }
        step = 9;
        common::Common::DebugLog(QStringLiteral("MonitorForm.InitializeMonitorList complete"));
    } catch (int error) {
        common::Common::ReportProgramError(
            error, QStringLiteral("MonitorForm.InitializeMonitorList, State = %1, I = %2")
                       .arg(step)
                       .arg(i));
        common::Common::DebugLog(QStringLiteral("   DataWidth = ") + QString::number(DataWidth()));
    }
}

qint32 MonitorForm::DataWidth() const
{
    // Adds up the six other columns and the width of "aaaa" as a reserve. A list of 6000 twips
    // with columns of 4000 and a reserve of 400 leaves 1600; with columns of 5800 the result would
    // be -200, so 20 is returned.
    double sum = 0;
    for (int column = 1; column <= 6; ++column)
        sum = platform::roundHalfEven(sum + columnWidthTwips(column));
    sum = platform::roundHalfEven(sum + textTwips(QStringLiteral("aaaa")));
    const qint32 width = qint32(toTwips(MonitorList->width()) - sum);
    return width < 0 ? kLeastDataTwips : width;
}

void MonitorForm::ReformatMonitorList()
{
    // Without the full set of columns there is no data column to align.
    if (MonitorList->columnCount() != kColumns)
        return;
    const Qt::Alignment align =
        (scrolling() ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    // Header and rows change together, so the heading stays over the text when the display mode
    // changes.
    MonitorList->headerItem()->setTextAlignment(kDataColumn, align);
    for (int r = 0; r < MonitorList->topLevelItemCount(); ++r)
        MonitorList->topLevelItem(r)->setTextAlignment(kDataColumn, align);
}

QTreeWidgetItem *MonitorForm::row(qint16 channel, const char *procedure) const
{
    // The first channel is row 0. A channel out of range, or a call before the rows exist, gives
    // null and an error logged under the calling setter's name; the setters then leave the list
    // unchanged.
    QTreeWidgetItem *item =
        isMonitorChannel(channel) ? MonitorList->topLevelItem(channel - kFirstChannel) : nullptr;
    if (!item)
        common::Common::ReportProgramError(platform::Err::SubscriptOutOfRange, formName(procedure));
    return item;
}

void MonitorForm::setCell(qint16 channel, int column, const QString &text, const char *procedure)
{
    if (QTreeWidgetItem *item = row(channel, procedure))
        item->setText(column, blankIfEmpty(text));
}

void MonitorForm::SetFrequency(qint16 channel, const QString &text)
{
    setCell(channel, 1, text, "SetFrequency");
}

void MonitorForm::SetQuality(qint16 channel, const QString &text)
{
    setCell(channel, 2, text, "SetQuality");
}

void MonitorForm::SetStrength(qint16 channel, const QString &text)
{
    setCell(channel, 3, text, "SetStrength");
}

void MonitorForm::SetCall1(qint16 channel, const QString &text)
{
    setCell(channel, 4, text, "SetCall1");
}

void MonitorForm::SetCall2(qint16 channel, const QString &text)
{
    setCell(channel, 5, text, "SetCall2");
}

void MonitorForm::SetColor(qint16 channel, qint32 colour)
{
    // Red sits in the low byte, then green, then blue, so 255 is pure red. Just the channel number
    // is coloured.
    if (QTreeWidgetItem *item = row(channel, "SetColor"))
        item->setForeground(0, QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF));
}

void MonitorForm::SetData(qint16 channel, const QString &text)
{
    QTreeWidgetItem *item = row(channel, "SetData");
    if (!item)
        return;
    // The fit works from the text now shown, the new text, the column width and the font. No
    // result means the cell stays as it is. The +1 turns the widget's column number into the one
    // columnWidthTwips expects.
    const std::optional<QString> shown =
        fitDecodedText(item->text(kDataColumn), text, columnWidthTwips(kDataColumn + 1),
                       QFontMetricsF(font()), scrolling());
    if (shown)
        item->setText(kDataColumn, *shown);
}

QString MonitorForm::cell(qint16 channel, Cell which) const
{
    // Reading is quieter than writing: a bad channel or a missing row gives an empty string and no
    // error report.
    if (!isMonitorChannel(channel))
        return {};
    const QTreeWidgetItem *item = MonitorList->topLevelItem(channel - kFirstChannel);
    if (!item)
        return {};
    // Indexed by the Cell value, so the order must match that enum: value 0 reads the call column
    // at 4, value 2 the frequency at 1.
    static constexpr std::array<int, 6> kColumnOf = {4, 5, 1, 2, 3, kDataColumn};
    return item->text(kColumnOf[std::size_t(which)]);
}

qint32 MonitorForm::colour(qint16 channel) const
{
    const QTreeWidgetItem *item =
        isMonitorChannel(channel) ? MonitorList->topLevelItem(channel - kFirstChannel) : nullptr;
    // -1 cannot be mistaken for a colour, since packed colours run from 0 to 0xFFFFFF.
    if (!item)
        return -1;
    const QColor c = item->foreground(0).color();
    // Packs the bytes in the order SetColor unpacks them, so a colour set there reads back the
    // same.
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

// --- Handlers ---------------------------------------------------------------------------

void MonitorForm::Form_Activate()
{
    if (isVisible())
        FocusTrap->setFocus();
}

void MonitorForm::saveColumnWidths()
{
    // The data column is not saved, because it is worked out again from the window size.
    for (int column = 1; column <= 6; ++column)
        common::Common::SaveSetting(
            QStringLiteral("Morvane"), QString::fromLatin1(common::MonitorSectionKeys::section),
            QLatin1String(common::MonitorSectionKeys::MonitorColWidth) + QString::number(column),
            QString::number(float(columnWidthTwips(column))));
}

void MonitorForm::Form_QueryUnload(qint16 mode)
{
    common::trapErrors(formName("Form_QueryUnload"), [this, mode] {
        common::Common::SaveWindowPosition(this);
        // Mode 0 is the operator's own close, the one case that also switches the setting off.
        // Position and widths are saved in both cases.
        if (mode == 0) {
            common::Common::DebugLog(
                QStringLiteral("MonitorForm.Form_QueryUnload, disabling the Channel Monitor"));
            config::setChannelMonitorChecked(false);
        }
        saveColumnWidths();
    });
}

// The operator's close unticks the Channel Monitor box and unloads the
// window once the close has finished.
void MonitorForm::closeEvent(QCloseEvent *event)
{
    Form_QueryUnload(0);
    event->accept();
    // Queued on the application object, so the call runs from the event loop after this handler
    // has returned, and the form is not taken down inside its own event.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [] { MonitorForm::unload(); }, Qt::QueuedConnection);
}

void MonitorForm::Form_Resize()
{
    if (m_resizing || isMinimized())
        return;
    common::trapErrors(formName("Form_Resize"), [this] {
        // The window's minimum size keeps it at 6000 x 3000 twips or more.
        const int left = toPixels(kListLeftTwips);
        const int top = toPixels(kListTopTwips);
        // The list keeps the left margin on its right side too, but reaches down to the window's
        // lower edge.
        MonitorList->setGeometry(left, top, std::max(width() - 2 * left, 0),
                                 std::max(height() - top, 0));
        // Comes after the new geometry, since DataWidth reads the list's width. During
        // construction there are no seven columns yet and the step is skipped.
        if (MonitorList->columnCount() == kColumns)
            setColumnTwips(kDataColumn, DataWidth());
    });
    m_resizing = false;
}

void MonitorForm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
}

void MonitorForm::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The event comes both when the window gains and when it loses activation; the focus is moved
    // just for the gain.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
}

bool MonitorForm::eventFilter(QObject *watched, QEvent *event)
{
    // The press is noted and then passed on, so the list still selects the row under the mouse.
    if (watched == MonitorList->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        MonitorList_MouseDown(mouse->button(),
                              platform::KeyAdapter::shiftOf(mouse->modifiers()),
                              mouse->globalPosition().toPoint());
    }
    return QWidget::eventFilter(watched, event);
}

void MonitorForm::MonitorList_MouseDown(Qt::MouseButton button, qint16 shift, const QPoint &at)
{
    if (isMinimized())
        return;
    // Kept for the double-click handler, whose signal carries no modifier keys. The press that
    // opens a double-click arrives first, so the value is current by then.
    m_shift = shift;
    if (button == Qt::RightButton)
        popMonitor->popup(at);
}

void MonitorForm::MonitorList_DblClick()
{
    common::trapErrors(formName("MonitorList_DblClick"), [this] {
        const QTreeWidgetItem *item = MonitorList->currentItem();
        if (!item)
            return;
        // A cell that holds no number becomes -1, so double-clicking a row without a frequency
        // does nothing.
        const double frequency = platform::textToDouble(item->text(1)).valueOr(-1.0);
        const qint16 channel = platform::textToInt16(item->text(0)).valueOr(-1);
        if (frequency > -1 && channel >= 0) {
            // The frequency must be set first, because the activation puts the pane on the
            // selected frequency. A stored modifier value of exactly 1 makes the transmitter
            // follow.
            psk::PSKXcvr::SetSelectedHeardFreq(frequency);
            psk::PSKXcvr::ActivateMonitoredChannel(channel, QString(), m_shift == 1);
        }
    });
}

void MonitorForm::popReset_Click()
{
    common::trapErrors(formName("popReset_Click"), [this] {
        psk::PSKXcvr::ResetMonitor();
        // The focus goes back through the shell when that succeeds; otherwise this window's own
        // focus field takes it, provided the window is shown.
        if (shellLinks().restoreFocusIfShown())
            return;
        if (isVisible())
            FocusTrap->setFocus();
    });
}

} // namespace monitor
