/*
 * Shows the stations the monitor has heard in a sortable list that ages itself, and lets the
 * operator search it, delete from it and jump to a station. The stations live in m_stations, while
 * m_items maps a callsign to its row; changes go to the model first and are then copied to the
 * rows. Decoded text is the exception: SetData writes it into the rows alone. Form_Load has to run
 * before the list is used, since it builds the columns and starts AgeTimer. That timer's first
 * tick restores the sort order, and later ones remove old stations.
 */
#include "monitor/HeardForm.h"

#include "common/Common.h"
#include "common/SettingsKeys.h"
#include "config/LiveSettings.h"
#include "monitor/ListFont.h"

#include "common/CommonShell.h"
#include "common/ErrorTrap.h"
#include "common/SharedTypes.h"
#include "common/WindowPlacement.h"
#include "common/UTC.h"
#include "display/PSKDisplay.h"
#include "monitor/MonitorShellLinks.h"
#include "psk/PSKXcvr.h"
#include "psk/PskPanel.h"
#include "platform/Dde.h"
#include "suitelinks/DDEClient.h"
#include "suitelinks/PSKDDEClient.h"
#include "mainwindow/Twips.h"
#include "monitor/DecodedText.h"
#include "monitor/MonitorChannels.h"
#include "platform/KeyAdapter.h"
#include "platform/ErrorNumbers.h"
#include "platform/Numbers.h"

#include <QFontMetrics>
#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTreeWidget>
#include <memory>

namespace monitor {

namespace {

constexpr int kHeardColumnCount = 11;
// The interval doubles as a state: AgeTimer_Timer knows its first tick by this value. kImmediateMs
// must stay different from it, or a pass meant to remove rows would reload the sort order instead.
constexpr int kFirstTickMs = 1;
constexpr int kPassMs = 60000;
constexpr int kImmediateMs = 2;
constexpr qint32 kLeastHeightTwips = 2000;
constexpr qint32 kHeardDesignedWidth = 5775;
constexpr qint32 kHeardDesignedHeight = 5010;
constexpr qint32 kHeardListTopTwips = 420;
constexpr int kIconRole = Qt::UserRole; // the icon's number, 1 to 3

// The width key under Heard of a column: "ColWidth" + 1, "Prefix", 2 … 10.
QString heardWidthKey(int column)
{
    // Columns 0, 1, 2 and 3 give ColWidth1, ColWidthPrefix, ColWidth2 and ColWidth3. Stored widths
    // are found by these names, so a changed rule would lose the operator's widths.
    const QString suffix = column == 0   ? QStringLiteral("1")
                           : column == 1 ? QStringLiteral("Prefix")
                                         : QString::number(column);
    return QStringLiteral("ColWidth") + suffix;
}

// 16 by 16: nothing, or a dot of the colour.
QIcon heardDotIcon(const QColor &colour)
{
    QPixmap pixmap(16, 16);
    // A new pixmap's content is undefined until it is filled. The transparent icon still takes up
    // an icon's place, so the callsign does not move sideways when a mark appears or goes.
    pixmap.fill(Qt::transparent);
    if (colour.isValid()) {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawEllipse(QRectF(3, 3, 10, 10));
    }
    return QIcon(pixmap);
}

// `longest`: the widest value a cell can hold, so that the default width
// shows it whole: a callsign of 13 characters, a frequency of 144 MHz and
// over to the Hz, numbers of three digits.
struct HeardColumnText
{
    // The header is the text shown, while the title, with its padding spaces, is what
    // defaultColumnTwips measures. An empty `longest` leaves the title alone to decide the width.
    const char *key, *header, *title, *longest;
};
// The order is the column order: InitializeHeardList takes the header labels from it in sequence,
// and defaultColumnTwips indexes it by column number. An entry moved here has to move in
// HeardColumn too.
constexpr std::array<HeardColumnText, kHeardColumnCount> kHeardColumns = {{
    {"call", "*  call", "     call     ", "WWWWWWWWWWWWW"},
    {"pfx", "pfx", " pfx ", "WWWWW"},
    {"frequency", "frequency", " frequency ", "000000.000"},
    {"chan", "chan", " chan ", ""},
    {"qual", "qual", " qual ", "000"},
    {"strength", "strength", " strength ", "000"},
    {"age", "age", " age ", "000"},
    {"#", "#", "  #  ", "000"},
    {"with", "with", "    with    ", "WWWWWWWWWWWWW"},
    {"last", "last", "     last     ", ""},
    {"data", "data", "data", ""},
}};

// Rows sort by their key column's text, letter case ignored.
class HeardItem final : public QTreeWidgetItem
{
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem &other) const override
    {
        // An item outside a tree has no sort column to ask for, so the callsign column is compared
        // then.
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        return text(column).compare(other.text(column), Qt::CaseInsensitive) < 0;
    }
};

QString reportName(const QString &call, const QString &frequency, const QString &channel,
                   const QString &quality, const QString &strength, const QString &withCall)
{
    return QStringLiteral("HeardForm.ReportStation, theCall = ") + call +
           QStringLiteral(", theFreq = ") + frequency + QStringLiteral(", theQhannel = ") +
           channel + QStringLiteral(", theQuality = ") + quality +
           QStringLiteral(", theStrength = ") + strength + QStringLiteral(", WithCall = ") +
           withCall;
}

// Age limits in minutes: a box that holds no whole number keeps the default.
qint32 ageLimit(config::MonitorBox box, qint32 fallback)
{
    return platform::textToInt32(config::monitorBox(box)).valueOr(fallback);
}

// The lookup application's DXCC prefix of a callsign; "" without the box
// ticked or the application connected. The answer arrives through the
// message loop, which runs once.
QString lookupPrefix(const QString &call)
{
    if (!config::monitorCheck(config::MonitorCheck::DisplayDXCCPrefix) ||
        !suitelinks::PSKDDEClient::ServerConnected(common::Server::Lookup))
        return QString();
    suitelinks::DDEClient &client = suitelinks::DDEClient::instance();
    const int error = client.DDELookup.LinkExecute(
        common::commandPrefix(common::Server::Lookup) + QStringLiteral("spotlookup") + call);
    // Other pending events are handled here as well, so slots of this window may run before the
    // lookup returns. ReportStation therefore asks for the prefix before it changes m_stations,
    // and no half-made entry can be met by them.
    QCoreApplication::processEvents();
    // A refused request marks the application as disconnected, so later reports skip the request
    // until the connection is noted again.
    if (error == platform::DdeErr::Refused)
        suitelinks::PSKDDEClient::SetServerConnected(common::Server::Lookup, false);
    return client.SpotPrefix.text();
}

// A local spot of an updated station, by the PSK mode set.
void spot(const QString &call, const QString &frequency, const QString &strength)
{
    // A strength of 45 in PSK31 is spotted with the mode text PSK and the notes "PSK31 45". In a
    // mode other than the three below nothing is spotted.
    const qint16 mode = shellLinks().currentMode();
    QString modeText;
    QString notes;
    if (mode == common::OperatingMode::PSK31) {
        modeText = QStringLiteral("PSK");
        notes = QStringLiteral("PSK31 ");
    } else if (mode == common::OperatingMode::PSK63) {
        modeText = QStringLiteral("PSK63");
        notes = QStringLiteral("PSK63 ");
    } else if (mode == common::OperatingMode::PSK125) {
        modeText = QStringLiteral("PSK125");
        notes = QStringLiteral("PSK125 ");
    } else {
        return;
    }
    display::PSKDisplay::Spot(call, frequency, modeText, 1, notes + strength);
}

} // namespace

// Creates the widgets and their connections, but not the list's eleven columns; those come with
// InitializeHeardList. Code that can run earlier, such as resizeEvent, compares the column count
// before it touches a column.
HeardForm::HeardForm()
{
    setObjectName(QStringLiteral("HeardForm"));
    setWindowTitle(QStringLiteral("Morvane Stations Heard"));
    OptimalOffsetCmd = new QPushButton(QStringLiteral("Opt"), this);
    SetupCmd = new QPushButton(QStringLiteral("Config"), this);
    HeardList = new QTreeWidget(this);
    HeardList->setToolTip(QStringLiteral(
        "list of active stations (double-click on an entry to activate the current receive pane)"));
    HeardList->setRootIsDecorated(false);
    HeardList->setUniformRowHeights(true);
    HelpCmd = new QPushButton(QStringLiteral("Help"), this);
    SearchLabel = new QLabel(QStringLiteral("Search"), this);
    SearchCallsign = new QLineEdit(this);
    DataSearchCheck = new QCheckBox(this);
    DataSearchLabel = new QLabel(QStringLiteral("DS"), this);
    DataSearchLabel->setAlignment(Qt::AlignCenter);
    SearchCallsign->setToolTip(
        QStringLiteral("highlight this callsign using red font in the Stations Heard list"));
    DataSearchCheck->setToolTip(QStringLiteral("check to enable data searching"));
    OptimalOffsetCmd->setToolTip(QStringLiteral(
        "set the transceiver frequency to achieve the specified optimal audio offset; with "
        "CTRL depressed, also reset the Stations Heard list and Channel Monitor"));
    SetupCmd->setToolTip(QStringLiteral("display configuration settings"));
    HelpCmd->setToolTip(QStringLiteral("display online help"));
    SearchLabel->setGeometry(mainwindow::twipsRect(120, 120, 615, 255));
    SearchCallsign->setGeometry(mainwindow::twipsRect(840, 60, 1215, 315));
    DataSearchCheck->setGeometry(mainwindow::twipsRect(2160, 60, 180, 210));
    DataSearchLabel->setGeometry(mainwindow::twipsRect(2130, 240, 240, 135));
    // The caption under the box is drawn small: a font as high as its place.
    QFont small = DataSearchLabel->font();
    // Tries pixel sizes downwards from the current font's height until the caption fits its label
    // in both directions. If none fits, the last size tried, 7, stays in use.
    for (int pixels = QFontMetrics(small).height(); pixels > 6; --pixels) {
        small.setPixelSize(pixels);
        const QFontMetrics metrics(small);
        if (metrics.ascent() + metrics.descent() <= DataSearchLabel->height()
            && metrics.horizontalAdvance(DataSearchLabel->text()) <= DataSearchLabel->width())
            break;
    }
    DataSearchLabel->setFont(small);
    OptimalOffsetCmd->setGeometry(mainwindow::twipsRect(3600, 60, 615, 300));
    SetupCmd->setGeometry(mainwindow::twipsRect(4320, 60, 615, 300));
    HelpCmd->setGeometry(mainwindow::twipsRect(5040, 60, 615, 300));
    HeardList->setGeometry(mainwindow::twipsRect(0, kHeardListTopTwips, 4935, 4575));
    // Icon numbers run from 1 to 3 and this array from 0: number 1 is no mark, 2 the red dot of a
    // search match, 3 the green dot of a station working the operator's own callsign.
    m_icons = {heardDotIcon(QColor()), heardDotIcon(Qt::red), heardDotIcon(QColor(0, 160, 0))};
    // textEdited reports the operator's edits but not setText, so writing the capitals back does
    // not call this handler again. The setText does emit textChanged, which refreshes the marks.
    connect(SearchCallsign, &QLineEdit::textEdited, this, [this](const QString &text) {
        // Typed letters a to z become capitals; other keys pass unchanged.
        QString upper = text;
        for (QChar &c : upper) {
            if (c >= u'a' && c <= u'z')
                c = c.toUpper();
        }
        if (upper != text) {
            // setText puts the cursor at the end. When b is typed between A and C the cursor is at
            // 2; without restoring it, the next letter would land after the C.
            const int cursor = SearchCallsign->cursorPosition();
            SearchCallsign->setText(upper);
            SearchCallsign->setCursorPosition(cursor);
        }
    });
    connect(SearchCallsign, &QLineEdit::textChanged, this, &HeardForm::UpdateHighlight);
    connect(DataSearchCheck, &QCheckBox::clicked, this, &HeardForm::UpdateHighlight);
    connect(HelpCmd, &QPushButton::clicked, this, &HeardForm::HelpCmd_Click);
    connect(SetupCmd, &QPushButton::clicked, this, &HeardForm::SetupCmd_Click);
    AgeTimer.setObjectName(QStringLiteral("AgeTimer"));
    AgeTimer.setInterval(kPassMs);
    connect(&AgeTimer, &QTimer::timeout, this, &HeardForm::AgeTimer_Timer);
    connect(HeardList->header(), &QHeaderView::sectionClicked, this,
            &HeardForm::HeardList_ColumnClick);
    connect(HeardList, &QTreeWidget::itemClicked, this, &HeardForm::HeardList_Click);
    connect(HeardList, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *item) { HeardList_DblClick(item->text(HeardColumn::Call)); });
    // An item view receives mouse events through its viewport but key events itself, so both
    // objects need the filter.
    HeardList->viewport()->installEventFilter(this);
    HeardList->installEventFilter(this);
    OptimalOffsetCmd->installEventFilter(this);
    connect(OptimalOffsetCmd, &QPushButton::clicked, this, &HeardForm::OptimalOffsetCmd_Click);
    popHeard = new QMenu(QStringLiteral("Stations heard actions"), this);
    popChannelMonitorEnable = popHeard->addAction(QStringLiteral("Display Channel Monitor"));
    popChannelMonitorDisable = popHeard->addAction(QStringLiteral("Hide Channel Monitor"));
    popHeard->addSeparator();
    popDelete = popHeard->addAction(QStringLiteral("Delete Heard List entry"));
    popHeard->addSeparator();
    popReset = popHeard->addAction(QStringLiteral("Reset Heard List"));
    connect(popChannelMonitorEnable, &QAction::triggered, this,
            [] { config::setChannelMonitorChecked(true); });
    connect(popChannelMonitorDisable, &QAction::triggered, this,
            [] { config::setChannelMonitorChecked(false); });
    connect(popDelete, &QAction::triggered, this, [this] {
        const QTreeWidgetItem *item = HeardList->currentItem();
        // An item can be current without being selected. Checking both keeps the command from
        // deleting a station that is not highlighted.
        if (item && item->isSelected())
            deleteEntry(item->text(HeardColumn::Call));
    });
    connect(popReset, &QAction::triggered, this, &HeardForm::clearList);
    setMinimumHeight(mainwindow::toPixels(kLeastHeightTwips));
    resize(mainwindow::toPixels(kHeardDesignedWidth), mainwindow::toPixels(kHeardDesignedHeight));
}

// Sets up the columns with their stored widths, or with measured defaults where nothing is stored.
// It relies on m_minimumDataWidth, m_icons and the list's font being ready, because the data
// column starts at that minimum and the defaults are measured with the other two.
void HeardForm::InitializeHeardList()
{
    QStringList headers;
    for (const HeardColumnText &c : kHeardColumns)
        headers << QString::fromLatin1(c.header);
    HeardList->setColumnCount(kHeardColumnCount);
    HeardList->setHeaderLabels(headers);
    // Columns are hidden by a width of 0, and a larger minimum section size would keep a strip of
    // them visible.
    HeardList->header()->setMinimumSectionSize(0);
    // The data column is the last one and gets its width from DataWidth; stretching would override
    // that width.
    HeardList->header()->setStretchLastSection(false);
    for (int i = 0; i < HeardColumn::Data; ++i) {
        m_widths[std::size_t(i)] = common::Common::GetLongSetting(
            QStringLiteral("Morvane"), QStringLiteral("Heard"), heardWidthKey(i),
            QString::number(defaultColumnTwips(i)));
        setColumnTwips(i, m_widths[std::size_t(i)]);
    }
    m_widths[HeardColumn::Data] = m_minimumDataWidth;
    setColumnTwips(HeardColumn::Data, m_minimumDataWidth);
    AlignHeardList();
    // Never shown: the channel and the time of the last report.
    setColumnTwips(HeardColumn::Chan, 0);
    setColumnTwips(HeardColumn::Last, 0);
    SortHeardList();
}

// Takes the wider of the padded title, measured in the window's font, and the longest value as the
// list would draw it. With a title of 40 pixels, a value of 90 and 15 twips to the pixel, the
// result is 1350.
qint32 HeardForm::defaultColumnTwips(int column) const
{
    const HeardColumnText &texts = kHeardColumns[std::size_t(column)];
    const double title = QFontMetricsF(font()).horizontalAdvance(QString::fromLatin1(texts.title));
    double content = 0;
    if (*texts.longest) {
        // Laid out by the list's own delegate, in the list's font, with the
        // icon the first column's rows carry: the margins are the style's.
        auto *probe = new QTreeWidgetItem(HeardList);
        // The delegate measures a model index, not a plain string, so a temporary row has to stand
        // in the list while it is asked.
        probe->setText(column, QString::fromLatin1(texts.longest));
        if (column == HeardColumn::Call)
            probe->setIcon(column, m_icons[0]);
        QStyleOptionViewItem option;
        option.initFrom(HeardList);
        option.widget = HeardList;
        const int icon = HeardList->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr,
                                                         HeardList);
        // initFrom does not fill in the icon size, and the delegate reserves the icon's place from
        // this field. The list's own size is used if one was set, otherwise the style's small icon
        // size.
        option.decorationSize =
            HeardList->iconSize().isValid() ? HeardList->iconSize() : QSize(icon, icon);
        const QModelIndex index = HeardList->indexFromItem(probe, column);
        content = HeardList->itemDelegateForIndex(index)->sizeHint(option, index).width();
        // Deleting the item also takes it out of the tree; left there, it would remain as a row
        // that m_items knows nothing about.
        delete probe;
    }
    return qint32(platform::roundHalfEven(std::max(title, content) * mainwindow::kTwipsPerPixel));
}

// Reads the shown row rather than the model. A callsign without a row gives empty text, and
// value() adds no entry for it to m_items.
QString HeardForm::cell(const QString &call, HeardColumn column) const
{
    const QTreeWidgetItem *item = m_items.value(call);
    return item ? item->text(column) : QString();
}

void HeardForm::showRow(const HeardRow &row)
{
    // The reference points into the map: an unknown callsign gets a null entry here, which the
    // branch below fills in place with the new row. A known callsign keeps its row, and with it
    // the decoded text and the mark.
    QTreeWidgetItem *&item = m_items[row.call];
    if (!item) {
        item = new HeardItem(HeardList);
        item->setText(HeardColumn::Data, QStringLiteral(" "));
        setIcon(item, 1);
        // Rows added later take the alignment AlignHeardList gave the header, so they match the
        // rows already there.
        item->setTextAlignment(
            HeardColumn::Data,
            Qt::Alignment(HeardList->headerItem()->textAlignment(HeardColumn::Data)));
    }
    item->setText(HeardColumn::Call, row.call);
    item->setText(HeardColumn::Pfx, row.pfx);
    item->setText(HeardColumn::Frequency, row.frequency);
    item->setText(HeardColumn::Chan, row.chan);
    item->setText(HeardColumn::Qual, row.qual);
    item->setText(HeardColumn::Strength, row.strength);
    item->setText(HeardColumn::Age, row.age);
    item->setText(HeardColumn::Count, row.count);
    item->setText(HeardColumn::With, row.with);
    item->setText(HeardColumn::Last, row.last);
}

// Creates or refreshes rows but neither removes nor sorts them. A caller that dropped stations
// from the model has to call removeRow for them itself.
void HeardForm::showAll()
{
    for (const HeardRow &row : m_stations.rows())
        showRow(row);
}

void HeardForm::HeardList_ColumnClick(int column)
{
    common::trapErrors(QStringLiteral("HeardForm.HeardList_ColumnClick"), [this, column] {
        // A click on the current sort column flips the order between 0, ascending, and 1,
        // descending; another column starts at 0. Both values are saved, and the timer's first
        // tick reads them back at the next start.
        if (column == m_sortColumn) {
            m_sortOrder = m_sortOrder == 0 ? 1 : 0;
        } else {
            m_sortColumn = qint16(column);
            m_sortOrder = 0;
        }
        const QString app = QStringLiteral("Morvane");
        const QString section = QStringLiteral("Heard");
        common::Common::SaveSetting(app, section, QStringLiteral("SortColumn"),
                                    QString::number(m_sortColumn));
        common::Common::SaveSetting(app, section, QStringLiteral("SortOrder"),
                                    QString::number(m_sortOrder));
        SortHeardList();
    });
}

// Notes the modifier keys at the press, because the click and double-click signals that follow do
// not carry them. The event is then passed on, so the list and the button still react in their
// usual way.
bool HeardForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == HeardList && event->type() == QEvent::KeyPress)
        HeardList_KeyDown(static_cast<QKeyEvent *>(event)->key());
    if (event->type() == QEvent::MouseButtonPress) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const qint16 shift = platform::KeyAdapter::shiftOf(mouse->modifiers());
        if (watched == HeardList->viewport())
            HeardList_MouseDown(mouse->button(), shift, HeardList->itemAt(mouse->position().toPoint()),
                                mouse->globalPosition().toPoint());
        else if (watched == OptimalOffsetCmd)
            OptimalOffsetCmd_MouseDown(shift);
    }
    return QWidget::eventFilter(watched, event);
}

void HeardForm::HeardList_MouseDown(Qt::MouseButton button, qint16 shift,
                                    QTreeWidgetItem *under, const QPoint &at)
{
    m_listShift = shift;
    if (button != Qt::RightButton)
        return;
    if (under) {
        // The clicked row becomes the current, selected one because popDelete's handler reads the
        // current item when it is triggered, not the row found here.
        HeardList->setCurrentItem(under);
        under->setSelected(true);
        popDelete->setText(QStringLiteral("delete ") + under->text(HeardColumn::Call) +
                           QStringLiteral(" Heard List entry"));
        popDelete->setEnabled(true);
    } else {
        popDelete->setEnabled(false);
    }
    popHeard->popup(at);
}

void HeardForm::OptimalOffsetCmd_MouseDown(qint16 shift)
{
    m_optShift = shift;
}

void HeardForm::OptimalOffsetCmd_Click()
{
    common::trapErrors(QStringLiteral("HeardForm.OptimalOffsetCmd_Click"), [this] {
        shellLinks().optimalOffset();
        // The state 2 is the one the button's tooltip promises for CTRL. Both the list and the
        // monitor's channels are reset, so that rows do not refer to channels from before the
        // change.
        if (m_optShift == 2) {
            clearList();
            psk::PSKXcvr::ResetMonitor();
        }
    });
}

void HeardForm::HeardList_Click()
{
    // Without a selected row, or with cells that are no numbers, nothing.
    const QTreeWidgetItem *item = HeardList->currentItem();
    if (!item || !item->isSelected())
        return;
    const platform::Result<double> khz = platform::textToDouble(item->text(HeardColumn::Frequency));
    const platform::Result<qint16> channel = platform::textToInt16(item->text(HeardColumn::Chan));
    if (!khz || !channel)
        return;
    // Both cells have been converted by now, so the receiver is never given a new frequency
    // together with the channel of an earlier selection.
    psk::PSKXcvr::SetSelectedHeardFreq(*khz);
    psk::PSKXcvr::SetSelectedHeardChannel(*channel);
}

// Looks the station up in the model by callsign, so a row whose station is gone does nothing. A
// frequency or channel that is no number becomes -1 and stops the activation before anything is
// set.
void HeardForm::HeardList_DblClick(const QString &call)
{
    common::trapErrors(QStringLiteral("HeardForm.HeardList_DblClick"), [this, call] {
        const HeardRow *row = m_stations.find(call);
        if (!row)
            return;
        const double khz = platform::textToDouble(row->frequency).valueOr(-1.0);
        const qint16 channel = platform::textToInt16(row->chan).valueOr(-1);
        if (khz <= -1 || channel < 0)
            return;
        // `row` points into m_stations. The copy stays valid even if activating the channel leads
        // back to a change of the list.
        const QString station = row->call;
        psk::PSKXcvr::SetSelectedHeardFreq(khz);
        psk::PSKXcvr::SetSelectedHeardChannel(channel);
        psk::PSKXcvr::ActivateMonitoredChannel(channel, station, m_listShift == 1);
    });
}

// Closing saves the layout and hides the window, but does not destroy it. The stations and rows
// stay in place and go on being updated while the window is out of sight.
void HeardForm::closeEvent(QCloseEvent *event)
{
    Form_QueryUnload(0);
    event->ignore();
    hide();
}

void HeardForm::Form_Unload()
{
    Form_QueryUnload(1);
}

void HeardForm::Form_QueryUnload(qint16 mode)
{
    // Declared outside the try block so that the handler can name the column that failed: an error
    // at index 3 is reported as I = 4. Once the loop is through, index 11 makes an error in the
    // later steps appear as I = 12.
    int column = 0;
    try {
        common::Common::SaveWindowPosition(this);
        const QString app = QStringLiteral("Morvane");
        const QString section = QStringLiteral("Heard");
        for (column = 0; column < kHeardColumnCount; ++column)
            common::Common::SaveSetting(app, section, heardWidthKey(column),
                                        QString::number(columnTwips(column)));
        // Both updates have to come before the three saves below. They copy the shown widths into
        // the members, but leave a member alone while its column is hidden, so the remembered
        // width is written rather than 0.
        UpdateQualityStrengthWidth();
        UpdateDXCCPrefixWidth();
        common::Common::SaveSetting(app, section, QStringLiteral("QualityWidth"),
                                    QString::number(m_qualityWidth));
        common::Common::SaveSetting(app, section, QStringLiteral("StrengthWidth"),
                                    QString::number(m_strengthWidth));
        common::Common::SaveSetting(app, section, QStringLiteral("PrefixWidth"),
                                    QString::number(m_prefixWidth));
    } catch (int error) {
        common::Common::ReportProgramError(
            error, QStringLiteral("HeardForm.Form_QueryUnload, I = ") + QString::number(column + 1));
    }
    Q_UNUSED(mode); // the close event decides whether the window only hides
}

void HeardForm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_resizing || isMinimized())
        return;
    // The resize in the block below brings on another resize event. The flag makes the nested one
    // return early, and the layout is finished by the outer call.
    m_resizing = true;
    common::trapErrors(QStringLiteral("HeardForm.Form_Resize"), [this] {
        using mainwindow::toPixels;
        using mainwindow::toTwips;
        const qint32 margin = toTwips(SearchLabel->x());
        if (!isMaximized()) {
            // Room for the search box and all buttons on one line. With the designed sizes that is
            // 840 + 1215 + 180 + 3 × 615 + 6 × 120 = 4800 twips, apart from rounding to pixels, so
            // the designed width of 5775 passes.
            const qint32 least = toTwips(SearchCallsign->x()) + toTwips(SearchCallsign->width()) +
                                 toTwips(DataSearchCheck->width()) +
                                 toTwips(OptimalOffsetCmd->width()) +
                                 toTwips(SetupCmd->width()) + toTwips(HelpCmd->width()) +
                                 6 * margin;
            if (toTwips(width()) < least)
                resize(toPixels(least), height());
        }
        // Measured before the buttons move. The list is then narrowed by this gap, and the buttons
        // are placed from the list's right edge, from Help leftwards.
        const int gap = SetupCmd->x() - (OptimalOffsetCmd->x() + OptimalOffsetCmd->width());
        HeardList->resize(std::max(width() - gap, 0), HeardList->height());
        // Comes after the list has its new width, since DataWidth works from the viewport. Before
        // InitializeHeardList there is no data column to set.
        if (HeardList->columnCount() == kHeardColumnCount)
            setColumnTwips(HeardColumn::Data, DataWidth());
        const int m = toPixels(margin);
        HelpCmd->move(HeardList->width() - HelpCmd->width() - 2 * m, HelpCmd->y());
        SetupCmd->move(HelpCmd->x() - SetupCmd->width() - m, SetupCmd->y());
        OptimalOffsetCmd->move(SetupCmd->x() - OptimalOffsetCmd->width() - m,
                               OptimalOffsetCmd->y());
        // Leaves as much space below the list as above it: with a window of 5010 twips and the
        // list's top at 420, the height becomes 4170.
        HeardList->resize(HeardList->width(), std::max(height() - 2 * HeardList->y(), 0));
    });
    m_resizing = false;
}

// Takes over the widths the operator may have dragged, then applies the current text display mode
// to the data column. Before the columns exist it does nothing.
void HeardForm::ReformatHeardList()
{
    common::trapErrors(QStringLiteral("HeardForm.ReformatHeardList"), [this] {
        if (HeardList->columnCount() != kHeardColumnCount)
            return;
        for (int column = 0; column < kHeardColumnCount; ++column)
            m_widths[std::size_t(column)] = columnTwips(column);
        AlignHeardList();
    });
}

void HeardForm::AlignHeardList()
{
    // In mode 0 the text scrolls and its newest characters are at the right edge; otherwise it is
    // painted from the left. The header is set too, as showRow copies its alignment to new rows.
    const Qt::Alignment align =
        (config::textDisplayMode() == 0 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    HeardList->headerItem()->setTextAlignment(HeardColumn::Data, align);
    for (int i = 0; i < HeardList->topLevelItemCount(); ++i)
        HeardList->topLevelItem(i)->setTextAlignment(HeardColumn::Data, align);
}

// Records the widths in m_widths, with 0 for columns the settings hide, and leaves the header
// itself untouched. The check boxes are read here, so they must already hold their new state.
void HeardForm::UpdateColumnWidths()
{
    common::trapErrors(QStringLiteral("HeardForm.UpdateColumnWidths"), [this] {
        using config::MonitorCheck;
        const bool prefix = config::monitorCheck(MonitorCheck::DisplayDXCCPrefix);
        const bool qs = config::monitorCheck(MonitorCheck::DisplayHeardQualityStrength);
        for (int column = 0; column < kHeardColumnCount; ++column) {
            const bool hidden = column == HeardColumn::Chan || column == HeardColumn::Last ||
                                (column == HeardColumn::Pfx && !prefix) ||
                                ((column == HeardColumn::Qual || column == HeardColumn::Strength) &&
                                 !qs);
            m_widths[std::size_t(column)] = hidden ? 0 : columnTwips(column);
        }
    });
}

void HeardForm::HelpCmd_Click()
{
    common::trapErrors(QStringLiteral("HeardForm.HelpCmd_Click"), [] {
        common::Common::InvokeHelp(QStringLiteral("BroadbandDecode.htm"));
    });
}

void HeardForm::HeardList_KeyDown(int key)
{
    common::trapErrors(QStringLiteral("HeardForm.HeardList_KeyDown"), [this, key] {
        if (key != Qt::Key_Delete)
            return;
        const QTreeWidgetItem *item = HeardList->currentItem();
        if (item && item->isSelected())
            deleteEntry(item->text(HeardColumn::Call));
    });
}

// The model, the map and the widget have to be emptied together. HeardList->clear() deletes the
// items, so pointers left in m_items would dangle and the next showRow would write through them.
void HeardForm::clearList()
{
    m_stations.clear();
    m_items.clear();
    HeardList->clear();
}

void HeardForm::deleteEntry(const QString &call)
{
    m_stations.remove(call);
    removeRow(call);
}

void HeardForm::removeRow(const QString &call)
{
    // take() removes the pointer from the map as it hands it over, and deleting the item takes the
    // row out of the tree. An unknown callsign gives a null pointer, whose deletion does nothing.
    delete m_items.take(call);
}

// Sorting is followed by a fresh look at the marks, which is how a row just added by ReportStation
// gets its dot.
void HeardForm::SortHeardList()
{
    HeardList->sortItems(m_sortColumn, m_sortOrder == 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
    UpdateHighlight();
}

// Prepares the window from the stored settings. The order counts: the minimum data width and the
// list font come before InitializeHeardList, which uses both, and the check boxes are set before
// SetOptionalHeardListColumns, which reads them.
void HeardForm::Form_Load()
{
    using common::BroadbandKeys;
    using common::Common::GetIntegerSetting;
    using common::Common::GetStringSetting;
    m_resizing = false;
    const QFontMetricsF metrics(font());
    const auto twips = [&](const QString &text) {
        return qint32(platform::roundHalfEven(metrics.horizontalAdvance(text) *
                                              mainwindow::kTwipsPerPixel));
    };
    m_minimumDataWidth = twips(QString(20, u'X'));
    m_margin = twips(QStringLiteral("aa"));
    HeardList->setFont(loadListFont(BroadbandKeys::StationsHeardFont));
    InitializeHeardList();
    config::setMonitorBox(config::MonitorBox::HeardOnceAge,
                          GetStringSetting(BroadbandKeys::HeardOnceAge));
    config::setMonitorBox(config::MonitorBox::HeardMultipleAge,
                          GetStringSetting(BroadbandKeys::HeardMultipleAge));
    config::setMonitorCheck(config::MonitorCheck::AutoSpot,
                            GetIntegerSetting(BroadbandKeys::AutoSpot) != 0);
    const bool text = GetIntegerSetting(BroadbandKeys::DisplayHeardText) != 0;
    config::setMonitorCheck(config::MonitorCheck::DisplayHeardText, text);
    // The data search makes sense only with the text column. UpdateHighlight and SetData also test
    // whether this box is shown, so a tick left in a hidden box has no effect.
    DataSearchCheck->setVisible(text);
    DataSearchLabel->setVisible(text);
    config::setMonitorCheck(config::MonitorCheck::DisplayHeardQualityStrength,
                            GetIntegerSetting(BroadbandKeys::DisplayHeardQualityStrength) != 0);
    config::setMonitorCheck(config::MonitorCheck::DisplayDXCCPrefix,
                            GetIntegerSetting(BroadbandKeys::DisplayHeardDXCCPrefix) != 0);
    const auto stored = [&](const char *key, int column) {
        return common::Common::GetLongSetting(QStringLiteral("Morvane"), QStringLiteral("Heard"),
                                              QString::fromLatin1(key),
                                              QString::number(defaultColumnTwips(column)));
    };
    // The optional columns have width keys of their own, because their ColWidth keys hold 0 if the
    // window was last closed with the column hidden. Ticking the option again needs the earlier
    // width.
    m_qualityWidth = stored("QualityWidth", HeardColumn::Qual);
    m_strengthWidth = stored("StrengthWidth", HeardColumn::Strength);
    m_prefixWidth = stored("PrefixWidth", HeardColumn::Pfx);
    common::Common::RestoreWindowPosition(this);
    // Runs after the window position is restored, since it may change the window's width to fit
    // the shown columns.
    SetOptionalHeardListColumns();
    // The short first interval lets the sort order be restored from the message loop, soon after
    // loading; AgeTimer_Timer then goes over to one pass a minute.
    AgeTimer.setInterval(kFirstTickMs);
    AgeTimer.start();
    OptimalOffsetCmd->setEnabled(
        suitelinks::PSKDDEClient::ServerConnected(common::Server::XcvrControl));
}

void HeardForm::SetupCmd_Click()
{
    common::trapErrors(QStringLiteral("HeardForm.SetupCmd_Click"),
                           [] { shellLinks().showConfig(6); });
}

qint32 HeardForm::columnTwips(int column) const
{
    return mainwindow::toTwips(HeardList->header()->sectionSize(column));
}

// A negative width, for instance from the settings, becomes 0 and hides the column. Sections are
// whole pixels wide, so columnTwips may read back a slightly different number.
void HeardForm::setColumnTwips(int column, qint32 twips)
{
    HeardList->header()->resizeSection(column, mainwindow::toPixels(std::max(twips, 0)));
}

// Remembers the two widths while the columns are still visible, so it has to run before they are
// hidden. If either is 0 both remembered values stay, and hiding the columns cannot overwrite them
// with 0.
void HeardForm::UpdateQualityStrengthWidth()
{
    common::trapErrors(QStringLiteral("HeardForm.UpdateQualityStrengthWidth"), [this] {
        if (columnTwips(HeardColumn::Qual) <= 0 || columnTwips(HeardColumn::Strength) <= 0)
            return;
        m_qualityWidth = columnTwips(HeardColumn::Qual);
        m_strengthWidth = columnTwips(HeardColumn::Strength);
        const QString app = QStringLiteral("Morvane");
        const QString section = QStringLiteral("Heard");
        common::Common::SaveSetting(app, section, QStringLiteral("QualityWidth"),
                                    QString::number(m_qualityWidth));
        common::Common::SaveSetting(app, section, QStringLiteral("StrengthWidth"),
                                    QString::number(m_strengthWidth));
    });
}

void HeardForm::UpdateDXCCPrefixWidth()
{
    common::trapErrors(QStringLiteral("HeardForm.UpdateDXCCPrefixWidth"), [this] {
        // A hidden prefix column has width 0; returning here keeps the last visible width for the
        // next time it is shown.
        if (columnTwips(HeardColumn::Pfx) <= 0)
            return;
        m_prefixWidth = columnTwips(HeardColumn::Pfx);
        common::Common::SaveSetting(QStringLiteral("Morvane"), QStringLiteral("Heard"),
                                    QStringLiteral("PrefixWidth"), QString::number(m_prefixWidth));
    });
}

// Gives the data column what the others leave free, but at least the minimum. With a viewport of
// 9000 twips, other columns of 5000 and a margin of 300 it gets 3700; if the minimum is 2400, a
// viewport of 7000 leaves 1700 and the minimum wins. The result is 0 when the text is switched
// off.
qint32 HeardForm::DataWidth() const
{
    if (!config::monitorCheck(config::MonitorCheck::DisplayHeardText))
        return 0;
    qint32 sum = 0;
    for (int column = 0; column < HeardColumn::Data; ++column)
        sum += columnTwips(column);
    return std::max(mainwindow::toTwips(HeardList->viewport()->width()) - sum - m_margin,
                    m_minimumDataWidth);
}

void HeardForm::SetOptionalHeardListColumns()
{
    common::trapErrors(QStringLiteral("HeardForm.SetOptionalHeardListColumns"), [this] {
        using config::MonitorCheck;
        // The three optional columns get their widths before DataWidth is called, because it adds
        // up the widths as they stand in the header.
        setColumnTwips(HeardColumn::Pfx,
                       config::monitorCheck(MonitorCheck::DisplayDXCCPrefix) ? m_prefixWidth : 0);
        const bool qs = config::monitorCheck(MonitorCheck::DisplayHeardQualityStrength);
        setColumnTwips(HeardColumn::Qual, qs ? m_qualityWidth : 0);
        setColumnTwips(HeardColumn::Strength, qs ? m_strengthWidth : 0);
        const bool text = config::monitorCheck(MonitorCheck::DisplayHeardText);
        const qint32 data = text ? DataWidth() : 0;
        setColumnTwips(HeardColumn::Data, data);
        // Decoded text wider than its minimum keeps the window's width;
        // otherwise the window fits the shown columns and the margin.
        if (text && data > m_minimumDataWidth)
            return;
        qint32 sum = m_margin;
        for (int column = 0; column <= HeardColumn::Data; ++column)
            sum += columnTwips(column);
        // The part of the window's width that is not viewport, such as the list's border, a scroll
        // bar and the gap beside the list. With a window of 400 pixels and a viewport of 380 it is
        // 20, so columns and margin of 350 give a window of 370.
        const int frame = width() - HeardList->viewport()->width();
        resize(mainwindow::toPixels(sum) + frame, height());
    });
}

QString HeardForm::searchText() const
{
    // Trimming makes a box that holds only blanks count as empty, so it marks nothing.
    return SearchCallsign->text().trimmed().toUpper();
}

void HeardForm::setIcon(QTreeWidgetItem *item, qint16 index)
{
    // Unchanged marks are skipped, which spares the list a repaint. A new item has no number yet
    // and reads as 0, so its first icon is set in any case. The index must lie between 1 and 3, as
    // it selects from m_icons below.
    if (item->data(HeardColumn::Call, kIconRole).toInt() == index)
        return;
    item->setData(HeardColumn::Call, kIconRole, index);
    item->setIcon(HeardColumn::Call, m_icons[std::size_t(index - 1)]);
}

qint16 HeardForm::icon(const QString &call) const
{
    const QTreeWidgetItem *item = m_items.value(call);
    // 0 means there is no row for the callsign; rows themselves carry 1 to 3.
    return item ? qint16(item->data(HeardColumn::Call, kIconRole).toInt()) : qint16(0);
}

void HeardForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    UpdateHighlight();
}

void HeardForm::UpdateHighlight()
{
    // Marks are for the operator's eyes: a hidden window gets them when shown.
    if (!isVisible())
        return;
    common::trapErrors(QStringLiteral("HeardForm.UpdateHighlight"), [this] {
        const QString search = searchText();
        const QString own = config::myCallsign(0).trimmed().toUpper();
        const bool data = DataSearchCheck->isChecked() && DataSearchCheck->isVisibleTo(this);
        for (int i = 0; i < HeardList->topLevelItemCount(); ++i) {
            QTreeWidgetItem *item = HeardList->topLevelItem(i);
            const QString with = item->text(HeardColumn::With).toUpper();
            // Starts from no mark, so a row that no longer matches loses its dot. Callsigns must
            // match whole, while data text need only contain the search: AB marks a row with the
            // text CQ AB, but not one for the callsign ABC.
            qint16 index = 1;
            if (!search.isEmpty()) {
                if (item->text(HeardColumn::Call).toUpper() == search || with == search)
                    index = 2;
                else if (data && item->text(HeardColumn::Data).toUpper().contains(search))
                    index = 2;
            }
            // A search match takes precedence: a station working the operator's own callsign turns
            // green only if the search has not already made it red.
            if (index != 2 && !own.isEmpty() && with == own)
                index = 3;
            setIcon(item, index);
        }
    });
}

void HeardForm::ClearHeardListChannels()
{
    common::trapErrors(QStringLiteral("HeardForm.ClearHeardListChannels"), [this] {
        m_stations.clearChannels();
        showAll();
    });
}

void HeardForm::UpdateHeardListChannel(double frequencyKHz, qint16 channel)
{
    common::trapErrors(QStringLiteral("HeardForm.UpdateHeardListChannel, State = 2"),
                           [this, frequencyKHz, channel] {
                               for (const QString &call :
                                    m_stations.updateChannel(frequencyKHz, channel))
                                   showRow(*m_stations.find(call));
                           });
}

void HeardForm::ClearDeadHeardListEntries()
{
    common::trapErrors(QStringLiteral("HeardForm.ClearDeadHeardListEntries"), [this] {
        // True means there are entries to remove. The rows are not deleted here but by the ageing
        // pass, which is brought forward to 2 ms from now and started even if the timer was idle.
        if (!m_stations.clearDead())
            return;
        showAll();
        AgeTimer.stop();
        AgeTimer.setInterval(kImmediateMs);
        AgeTimer.start();
    });
}

void HeardForm::QSYHeardList(qint16 shift)
{
    common::trapErrors(QStringLiteral("HeardForm.QSYHeardList"), [this, shift] {
        // The result tells whether stations were marked for removal. The rows are refreshed either
        // way, and only with marked stations is the next ageing pass brought forward.
        if (!m_stations.shift(shift)) {
            showAll();
            return;
        }
        showAll();
        // A running timer's next tick, 2 ms away, removes the marked rows.
        AgeTimer.setInterval(kImmediateMs);
    });
}

qint32 HeardForm::dataColumnTwips() const
{
    return mainwindow::toTwips(HeardList->header()->sectionSize(HeardColumn::Data));
}

// Hands a channel's text to the rows whose channel cell holds that number, so several stations on
// one channel all show it. In painting mode the cell's present text is the line being continued,
// which is why it is read back from the item.
void HeardForm::SetData(qint16 channel, const QString &text)
{
    common::trapErrors(QStringLiteral("HeardForm.SetData"), [this, channel, text] {
        const QString chan = QString::number(channel);
        const QFontMetricsF metrics(HeardList->font());
        const bool scrolling = config::textDisplayMode() == 0;
        const QString search = searchText();
        // The channel's whole text is searched, not just the part that fits the cell, so a word
        // already out of sight can mark the row. This method only sets the red mark;
        // UpdateHighlight takes it away.
        const bool marks = !search.isEmpty() && DataSearchCheck->isChecked() &&
                           DataSearchCheck->isVisibleTo(this) &&
                           text.toUpper().contains(search);
        for (const HeardRow &row : m_stations.rows()) {
            if (row.chan != chan)
                continue;
            QTreeWidgetItem *item = m_items.value(row.call);
            if (!item)
                continue;
            if (marks)
                setIcon(item, 2);
            const std::optional<QString> shown = fitDecodedText(
                item->text(HeardColumn::Data), text, dataColumnTwips(), metrics, scrolling);
            // No value means the cell keeps what it shows, for example when the column is too
            // narrow.
            if (shown)
                item->setText(HeardColumn::Data, *shown);
        }
    });
}

// Takes a report through the prefix lookup, the model, the row and the sorting, and lastly the
// optional spot. Numbers arrive as text and are stored that way.
void HeardForm::ReportStation(const QString &call, const QString &frequency,
                              const QString &channel, const QString &quality,
                              const QString &strength, const QString &withCall)
{
    try {
        const QString prefix = lookupPrefix(call);
        const QDateTime now = common::UTC::ToDateTime(common::UTC::CurrentTime());
        const StationsHeard::ReportResult result = m_stations.report(
            {call, frequency, channel, quality, strength, withCall}, prefix, now,
            platform::formatDate(now, QStringLiteral("ddddd hh:nn")));
        // Comes before the check for an ignored report, since the model has already dropped the
        // evicted station and its row must not outlive it.
        if (!result.evicted.isEmpty())
            removeRow(result.evicted);
        if (result.outcome == StationsHeard::Outcome::Ignored)
            return;
        // The list seen from outside the window (the desktop tests read it).
        if (result.outcome == StationsHeard::Outcome::Added)
            common::Common::DebugLog(QStringLiteral("HeardForm.ReportStation: added ") + call);
        showRow(*m_stations.find(call));
        SortHeardList();
        // A station's first report only adds it to the list; a later report that updates it is the
        // one that is spotted, and only with the option ticked.
        if (result.outcome == StationsHeard::Outcome::Updated &&
            config::monitorCheck(config::MonitorCheck::AutoSpot))
            spot(call, frequency, strength);
    } catch (int error) {
        common::Common::ReportProgramError(
            error, reportName(call, frequency, channel, quality, strength, withCall));
    }
}

void HeardForm::ReinforceStation(const QString &call)
{
    common::trapErrors(QStringLiteral("HeardForm.ReinforceStation"), [this, call] {
        // A callsign the model does not accept leaves the rows alone; otherwise the station is in
        // the list, and find() can be dereferenced.
        if (m_stations.reinforce(call))
            showRow(*m_stations.find(call));
    });
}

void HeardForm::AgeTimer_Timer()
{
    // Tells an error report how far the tick got: 0 reading the age limits, 1 restoring the sort
    // order, 2 ageing the stations, 3 updating the rows.
    int state = 0;
    try {
        // Stopped for the length of the pass, so no further tick can arrive if the message loop
        // runs meanwhile. The interval remains readable, and the test for the first tick below
        // depends on it.
        AgeTimer.stop();
        const qint32 once = ageLimit(config::MonitorBox::HeardOnceAge, 2);
        const qint32 multiple = ageLimit(config::MonitorBox::HeardMultipleAge, 15);
        state = 1;
        if (AgeTimer.interval() == kFirstTickMs) {
            m_sortColumn = common::Common::GetIntegerSetting(
                QStringLiteral("Morvane"), QStringLiteral("Heard"), QStringLiteral("SortColumn"),
                QStringLiteral("6"));
            m_sortOrder = common::Common::GetLongSetting(QStringLiteral("Morvane"),
                                                         QStringLiteral("Heard"),
                                                         QStringLiteral("SortOrder"),
                                                         QStringLiteral("0"));
            SortHeardList();
        } else {
            state = 2;
            const QDateTime now = common::UTC::ToDateTime(common::UTC::CurrentTime());
            // The model has already dropped the stations returned here. Their rows are removed
            // before showAll, which touches only stations still in the model and would leave the
            // old rows standing.
            const QStringList removed = m_stations.age(now, once, multiple);
            state = 3;
            for (const QString &call : removed)
                removeRow(call);
            showAll();
            if (!removed.isEmpty())
                SortHeardList();
        }
    } catch (int error) {
        common::Common::ReportProgramError(
            error, QStringLiteral("HeardForm.AgeTimer_Timer, State = ") + QString::number(state));
    }
    // Every way out restarts the cycle: a failed pass must not stop ageing.
    AgeTimer.setInterval(kPassMs);
    AgeTimer.start();
}

} // namespace monitor
