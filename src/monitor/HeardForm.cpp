#include "monitor/HeardForm.h"

#include "common/Common.h"
#include "common/SettingsKeys.h"
#include "config/LiveSettings.h"
#include "monitor/ListFont.h"
#include "platform/CallJournal.h"

#include "common/SharedTypes.h"
#include "common/UTC.h"
#include "display/PSKDisplay.h"
#include "mainwindow/MorvaneMain.h"
#include "psk/PSKXcvr.h"
#include "psk/PskPanel.h"
#include "platform/Dde.h"
#include "suitelinks/DDEClient.h"
#include "suitelinks/PSKDDEClient.h"
#include "mainwindow/ErrorTrap.h"
#include "mainwindow/Twips.h"
#include "monitor/DecodedText.h"
#include "monitor/MonitorChannels.h"
#include "platform/KeyAdapter.h"
#include "platform/ErrorNumbers.h"
#include "platform/Numbers.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <memory>

namespace monitor {

namespace {

constexpr int kHeardColumnCount = 11;
constexpr int kFirstTickMs = 1;
constexpr int kPassMs = 60000;
constexpr int kImmediateMs = 2;
constexpr qint32 kLeastHeightTwips = 2000;

struct HeardColumnSpec
{
    const char *key, *header, *title;
};
constexpr std::array<HeardColumnSpec, kHeardColumnCount> kHeardColumns = {{
    {"call", "*  call", "     call     "},
    {"pfx", "pfx", " pfx "},
    {"frequency", "frequency", " frequency "},
    {"chan", "chan", " chan "},
    {"qual", "qual", " qual "},
    {"strength", "strength", " strength "},
    {"age", "age", " age "},
    {"#", "#", "  #  "},
    {"with", "with", "    with    "},
    {"last", "last", "     last     "},
    {"data", "data", "data"},
}};

// Rows sort by their key column's text, letter case ignored.
class HeardItem final : public QTreeWidgetItem
{
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem &other) const override
    {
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
    QCoreApplication::processEvents();
    if (error == platform::DdeErr::Refused)
        suitelinks::PSKDDEClient::SetServerConnected(common::Server::Lookup, false);
    return client.SpotPrefix.text();
}

// A local spot of an updated station, by the PSK mode set.
void spot(const QString &call, const QString &frequency, const QString &strength)
{
    const qint16 mode = mainwindow::MorvaneMain::instance().modes.currentMode();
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
    DataSearchCheck = new QCheckBox(this);
    DataSearchLabel = new QLabel(QStringLiteral("DS"), this);
    AgeTimer.setObjectName(QStringLiteral("AgeTimer"));
    AgeTimer.setInterval(kPassMs);
    connect(&AgeTimer, &QTimer::timeout, this, &HeardForm::AgeTimer_Timer);
    connect(HeardList->header(), &QHeaderView::sectionClicked, this,
            &HeardForm::HeardList_ColumnClick);
    connect(HeardList, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *item) { HeardList_DblClick(item->text(HeardColumn::Call)); });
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
        if (item && item->isSelected())
            deleteEntry(item->text(HeardColumn::Call));
    });
    connect(popReset, &QAction::triggered, this, &HeardForm::clearList);
    setMinimumHeight(mainwindow::toPixels(kLeastHeightTwips));
    InitializeHeardList();
    ReformatHeardList();
}

void HeardForm::InitializeHeardList()
{
    QStringList headers;
    for (const HeardColumnSpec &c : kHeardColumns)
        headers << QString::fromLatin1(c.header);
    HeardList->setColumnCount(kHeardColumnCount);
    HeardList->setHeaderLabels(headers);
    const QFontMetricsF metrics(font());
    for (int i = 0; i < kHeardColumnCount; ++i) {
        const double px = metrics.horizontalAdvance(QString::fromLatin1(kHeardColumns[std::size_t(i)].title));
        HeardList->header()->resizeSection(i, int(std::ceil(px)));
    }
    // Never shown: the channel and the time of the last report.
    HeardList->header()->setMinimumSectionSize(0);
    HeardList->header()->resizeSection(HeardColumn::Chan, 0);
    HeardList->header()->resizeSection(HeardColumn::Last, 0);
    HeardList->header()->resizeSection(
        HeardColumn::Data, int(std::ceil(metrics.horizontalAdvance(QString(20, u'X')))));
}

QString HeardForm::cell(const QString &call, HeardColumn column) const
{
    const QTreeWidgetItem *item = m_items.value(call);
    return item ? item->text(column) : QString();
}

void HeardForm::showRow(const HeardRow &row)
{
    QTreeWidgetItem *&item = m_items[row.call];
    if (!item) {
        item = new HeardItem(HeardList);
        item->setText(HeardColumn::Data, QStringLiteral(" "));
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

void HeardForm::showAll()
{
    for (const HeardRow &row : m_stations.rows())
        showRow(row);
}

void HeardForm::HeardList_ColumnClick(int column)
{
    mainwindow::trapErrors(QStringLiteral("HeardForm.HeardList_ColumnClick"), [this, column] {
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
    mainwindow::trapErrors(QStringLiteral("HeardForm.OptimalOffsetCmd_Click"), [this] {
        mainwindow::MorvaneMain::instance().psk().OptimalOffsetCmd_Click();
        if (m_optShift == 2) {
            clearList();
            psk::PSKXcvr::ResetMonitor();
        }
    });
}

void HeardForm::HeardList_DblClick(const QString &call)
{
    mainwindow::trapErrors(QStringLiteral("HeardForm.HeardList_DblClick"), [this, call] {
        const HeardRow *row = m_stations.find(call);
        if (!row)
            return;
        const double khz = platform::textToDouble(row->frequency).valueOr(-1.0);
        const qint16 channel = platform::textToInt16(row->chan).valueOr(-1);
        if (khz <= -1 || channel < 0)
            return;
        const QString station = row->call;
        psk::PSKXcvr::SetSelectedHeardFreq(khz);
        psk::PSKXcvr::SetSelectedHeardChannel(channel);
        psk::PSKXcvr::ActivateMonitoredChannel(channel, station, m_listShift == 1);
    });
}

void HeardForm::closeEvent(QCloseEvent *event)
{
    UpdateQualityStrengthWidth();
    UpdateDXCCPrefixWidth();
    event->ignore();
    hide();
}

void HeardForm::ReformatHeardList()
{
    const Qt::Alignment align =
        (config::textDisplayMode() == 0 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    HeardList->headerItem()->setTextAlignment(HeardColumn::Data, align);
    for (int i = 0; i < HeardList->topLevelItemCount(); ++i)
        HeardList->topLevelItem(i)->setTextAlignment(HeardColumn::Data, align);
}

void HeardForm::HeardList_KeyDown(int key)
{
    mainwindow::trapErrors(QStringLiteral("HeardForm.HeardList_KeyDown"), [this, key] {
        if (key != Qt::Key_Delete)
            return;
        const QTreeWidgetItem *item = HeardList->currentItem();
        if (item && item->isSelected())
            deleteEntry(item->text(HeardColumn::Call));
    });
}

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
    delete m_items.take(call);
}

void HeardForm::SortHeardList()
{
    HeardList->sortItems(m_sortColumn, m_sortOrder == 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void HeardForm::Form_Load()
{
    using common::BroadbandKeys;
    using common::Common::GetIntegerSetting;
    using common::Common::GetStringSetting;
    config::setMonitorBox(config::MonitorBox::HeardOnceAge,
                          GetStringSetting(BroadbandKeys::HeardOnceAge));
    config::setMonitorBox(config::MonitorBox::HeardMultipleAge,
                          GetStringSetting(BroadbandKeys::HeardMultipleAge));
    config::setMonitorCheck(config::MonitorCheck::AutoSpot,
                            GetIntegerSetting(BroadbandKeys::AutoSpot) != 0);
    const bool text = GetIntegerSetting(BroadbandKeys::DisplayHeardText) != 0;
    config::setMonitorCheck(config::MonitorCheck::DisplayHeardText, text);
    DataSearchCheck->setVisible(text);
    DataSearchLabel->setVisible(text);
    config::setMonitorCheck(config::MonitorCheck::DisplayHeardQualityStrength,
                            GetIntegerSetting(BroadbandKeys::DisplayHeardQualityStrength) != 0);
    config::setMonitorCheck(config::MonitorCheck::DisplayDXCCPrefix,
                            GetIntegerSetting(BroadbandKeys::DisplayHeardDXCCPrefix) != 0);
    HeardList->setFont(loadListFont(BroadbandKeys::StationsHeardFont));
    const QFontMetricsF metrics(font());
    const auto twips = [&](const QString &text) {
        return qint32(platform::roundHalfEven(metrics.horizontalAdvance(text) *
                                              mainwindow::kTwipsPerPixel));
    };
    m_minimumDataWidth = twips(QString(20, u'X'));
    m_margin = twips(QStringLiteral("aa"));
    const auto stored = [&](const char *key, const char *title) {
        return common::Common::GetLongSetting(QStringLiteral("Morvane"), QStringLiteral("Heard"),
                                              QString::fromLatin1(key),
                                              QString::number(twips(QString::fromLatin1(title))));
    };
    m_qualityWidth = stored("QualityWidth", " qual ");
    m_strengthWidth = stored("StrengthWidth", " strength ");
    m_prefixWidth = stored("PrefixWidth", " pfx ");
    SetOptionalHeardListColumns();
    AgeTimer.setInterval(kFirstTickMs);
    AgeTimer.start();
}

void HeardForm::SetupCmd_Click()
{
    platform::CallJournal::Record("HeardForm.SetupCmd_Click", {});
}

qint32 HeardForm::columnTwips(int column) const
{
    return mainwindow::toTwips(HeardList->header()->sectionSize(column));
}

void HeardForm::setColumnTwips(int column, qint32 twips)
{
    HeardList->header()->resizeSection(column, mainwindow::toPixels(std::max(twips, 0)));
}

void HeardForm::UpdateQualityStrengthWidth()
{
    mainwindow::trapErrors(QStringLiteral("HeardForm.UpdateQualityStrengthWidth"), [this] {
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
    mainwindow::trapErrors(QStringLiteral("HeardForm.UpdateDXCCPrefixWidth"), [this] {
        if (columnTwips(HeardColumn::Pfx) <= 0)
            return;
        m_prefixWidth = columnTwips(HeardColumn::Pfx);
        common::Common::SaveSetting(QStringLiteral("Morvane"), QStringLiteral("Heard"),
                                    QStringLiteral("PrefixWidth"), QString::number(m_prefixWidth));
    });
}

qint32 HeardForm::DataWidth() const
{
    qint32 sum = 0;
    for (int column = 0; column < HeardColumn::Data; ++column)
        sum += columnTwips(column);
    return mainwindow::toTwips(HeardList->viewport()->width()) - sum - m_margin;
}

void HeardForm::SetOptionalHeardListColumns()
{
    mainwindow::trapErrors(QStringLiteral("HeardForm.SetOptionalHeardListColumns"), [this] {
        using config::MonitorCheck;
        setColumnTwips(HeardColumn::Pfx,
                       config::monitorCheck(MonitorCheck::DisplayDXCCPrefix) ? m_prefixWidth : 0);
        const bool qs = config::monitorCheck(MonitorCheck::DisplayHeardQualityStrength);
        setColumnTwips(HeardColumn::Qual, qs ? m_qualityWidth : 0);
        setColumnTwips(HeardColumn::Strength, qs ? m_strengthWidth : 0);
        if (config::monitorCheck(MonitorCheck::DisplayHeardText)) {
            setColumnTwips(HeardColumn::Data, std::max(DataWidth(), m_minimumDataWidth));
            return;
        }
        setColumnTwips(HeardColumn::Data, 0);
        // The window fits the shown columns and the margin.
        qint32 sum = m_margin;
        for (int column = 0; column < HeardColumn::Data; ++column)
            sum += columnTwips(column);
        const int frame = width() - HeardList->viewport()->width();
        resize(mainwindow::toPixels(sum) + frame, height());
    });
}

void HeardForm::UpdateHighlight()
{
    platform::CallJournal::Record("HeardForm.UpdateHighlight", {});
}

void HeardForm::ClearHeardListChannels()
{
    mainwindow::trapErrors(QStringLiteral("HeardForm.ClearHeardListChannels"), [this] {
        m_stations.clearChannels();
        showAll();
    });
}

void HeardForm::UpdateHeardListChannel(double frequencyKHz, qint16 channel)
{
    mainwindow::trapErrors(QStringLiteral("HeardForm.UpdateHeardListChannel, State = 2"),
                           [this, frequencyKHz, channel] {
                               for (const QString &call :
                                    m_stations.updateChannel(frequencyKHz, channel))
                                   showRow(*m_stations.find(call));
                           });
}

void HeardForm::ClearDeadHeardListEntries()
{
    mainwindow::trapErrors(QStringLiteral("HeardForm.ClearDeadHeardListEntries"), [this] {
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
    mainwindow::trapErrors(QStringLiteral("HeardForm.QSYHeardList"), [this, shift] {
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

void HeardForm::SetData(qint16 channel, const QString &text)
{
    mainwindow::trapErrors(QStringLiteral("HeardForm.SetData"), [this, channel, text] {
        const QString chan = QString::number(channel);
        const QFontMetricsF metrics(HeardList->font());
        const bool scrolling = config::textDisplayMode() == 0;
        for (const HeardRow &row : m_stations.rows()) {
            if (row.chan != chan)
                continue;
            QTreeWidgetItem *item = m_items.value(row.call);
            if (!item)
                continue;
            const std::optional<QString> shown = fitDecodedText(
                item->text(HeardColumn::Data), text, dataColumnTwips(), metrics, scrolling);
            if (shown)
                item->setText(HeardColumn::Data, *shown);
        }
    });
}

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
        if (!result.evicted.isEmpty())
            removeRow(result.evicted);
        if (result.outcome == StationsHeard::Outcome::Ignored)
            return;
        showRow(*m_stations.find(call));
        SortHeardList();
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
    mainwindow::trapErrors(QStringLiteral("HeardForm.ReinforceStation"), [this, call] {
        if (m_stations.reinforce(call))
            showRow(*m_stations.find(call));
    });
}

void HeardForm::AgeTimer_Timer()
{
    int state = 0;
    try {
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
