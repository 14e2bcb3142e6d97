// The panel's labels as log filters: a double-click sends the logging
// application the condition for its item's value.
#include "common/ErrorTrap.h"
#include "mainwindow/QSOFields.h"
#include "mainwindow/Timers.h"
#include "qsoinfo/LogFilter.h"
#include "qsoinfo/QSOInfoPanel.h"
#include "qsoinfo/QSOInfoShellLinks.h"
#include "suitelinks/PSKDDEClient.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

namespace qsoinfo {

namespace {

// How long a label stays underlined after its double-click.
constexpr int kLabelTimerMs = 1000;

// QLabel has no signal for a double-click, so one of these is installed on each label as an event
// filter and passes the label's index to the panel.
class LabelWatch : public QObject
{
public:
    LabelWatch(QSOInfoPanel &panel, qint16 index, QObject *parent)
        : QObject(parent)
        , m_panel(panel)
        , m_index(index)
    {
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonDblClick)
            m_panel.qsolabel_DblClick(m_index);
        // False lets the label go on to handle the event itself.
        return false;
    }

private:
    // Held by reference, so the panel has to outlive the watch.
    QSOInfoPanel &m_panel;
    qint16 m_index;
};

// Gives 0 for unchecked, 1 for checked and 2 for partially checked. A plain cast would not do, as
// Qt numbers partially checked 1 and checked 2.
qint16 checkValue(const QCheckBox *box)
{
    switch (box->checkState()) {
    case Qt::Checked:
        return 1;
    case Qt::PartiallyChecked:
        return 2;
    default:
        return 0;
    }
}

// Changes a copy of the label's own font, so its family, size and weight stay as they are.
void setUnderline(QLabel *label, bool on)
{
    QFont font = label->font();
    font.setUnderline(on);
    label->setFont(font);
}

} // namespace

// A label's position in qsolabel becomes the Index that qsolabel_DblClick switches on, so the
// array's order matters. The watches belong to m_wiring and go with it. A second call would add a
// second watch to each label, and a double-click would then be handled twice.
void QSOInfoPanel::connectLabelFilters()
{
    const auto &labels = shellLinks().qsoFields()->qsolabel;
    for (std::size_t i = 0; i < labels.size(); ++i)
        labels[i]->installEventFilter(new LabelWatch(*this, qint16(i), m_wiring));
}

// Fetches the current value of the label's item, has logFilter turn it into a condition, moves the
// underline to this label for a second and sends the condition to the logging application.
void QSOInfoPanel::qsolabel_DblClick(qint16 Index)
{
    common::trapErrors(QStringLiteral("MorvaneMain.qsolabel_DblClick"), [&] {
        mainwindow::QSOFields &f = *shellLinks().qsoFields();
        QString value;
        // Stays 0 for the text items, just as value stays empty for the check boxes; logFilter
        // receives both along with the index.
        qint16 check = 0;
        switch (Index) {
        case 0:
            value = shellLinks().callsignBox()->text();
            break;
        case 1:
            value = f.OperatorName->text();
            break;
        case 2:
            value = f.QTH->text();
            break;
        case 3:
            value = f.RSTsent->text();
            break;
        case 4:
            value = f.RSTreceived->text();
            break;
        case 7:
            value = f.TXSerialNumber->text();
            break;
        case 8:
            value = f.GridSquare->text();
            break;
        case 9:
            check = checkValue(f.QSLRequested);
            break;
        case 10:
            value = f.Via->text();
            break;
        case 11:
            value = f.Notes->text();
            break;
        case 12:
            value = f.QSLMsg->currentText();
            break;
        case 13:
            value = f.LookupDXCCPrefix->currentText();
            break;
        case 14:
            value = shellLinks().receivedSerialBox()->text();
            break;
        case 15:
            value = f.TransmitPower->text();
            break;
        case 16:
            value = f.LookupITU->text();
            break;
        case 17:
            value = f.LookupCQ->text();
            break;
        case 18:
            value = f.ContestName->currentText();
            break;
        case 20:
            value = f.LookupIOTA->text();
            break;
        case 21:
            check = checkValue(f.BuroCheck);
            break;
        case 28:
            value = f.LookupCounty->text();
            break;
        case 30:
            value = f.LookupProvince->currentText();
            break;
        case 31:
            value = f.StateReplica->text();
            break;
        case 34:
            value = f.LookupCont->currentText();
            break;
        case 35:
            check = checkValue(shellLinks().lotwMemberBox());
            break;
        case 36:
            check = checkValue(shellLinks().eqslMemberBox());
            break;
        case 37:
            value = shellLinks().rotorHeadingBox()->text();
            break;
        case 38:
            value = f.AntPathCombo->currentText();
            break;
        case 39:
            value = f.Award->text();
            break;
        case 43:
            value = f.WPX->text();
            break;
        case 47:
            value = f.SOTA->text();
            break;
        default:
            // A label without an item leaves here, before an earlier underline or the running
            // timer is touched.
            return;
        }
        // The caption of label 39 goes along because relabelForEntity changes it with the entity.
        const std::optional<LogFilter> filter =
            logFilter(Index, value, check, f.qsolabel[39]->text());
        // No condition can be made of this value, as with the grid square FN3, so nothing is
        // underlined or sent.
        if (!filter)
            return;
        // Takes the underline off the previous label first, so at most one label carries it. The
        // range check covers a stored number that belongs to no label.
        if (UnderlinedQSOLabel >= 0 && UnderlinedQSOLabel < qint16(f.qsolabel.size()))
            setUnderline(f.qsolabel[std::size_t(UnderlinedQSOLabel)], false);
        UnderlinedQSOLabel = Index;
        setUnderline(f.qsolabel[std::size_t(Index)], true);
        QTimer &timer = mainwindow::Timers::instance().QSOLabelTimer;
        timer.setInterval(kLabelTimerMs);
        // Starting a running timer begins its interval again, so a second label gets its full
        // second.
        timer.start();
        // Sent last, when the underline and the timer are already set; the label is therefore
        // marked even with no logging application present.
        suitelinks::PSKDDEClient::FilterLog(filter->expression, filter->caption);
    });
}

// Clears the underline of the label double-clicked last. The stored index is kept, and clearing
// the same label again changes nothing.
void QSOInfoPanel::HandleQSOLabelTimer()
{
    common::trapErrors(QStringLiteral("MorvaneMain.HandleQSOLabelTimer"), [this] {
        const auto &labels = shellLinks().qsoFields()->qsolabel;
        if (UnderlinedQSOLabel >= 0 && UnderlinedQSOLabel < qint16(labels.size()))
            setUnderline(labels[std::size_t(UnderlinedQSOLabel)], false);
    });
}

} // namespace qsoinfo
