// The QSO info panel's controls at their designed places, and the controls
// right of the panel.
#include "mainwindow/MorvaneMain.h"
#include "mainwindow/QSOFields.h"
#include "mainwindow/QSOPanelRows.h"
#include "mainwindow/Twips.h"
#include "qsoinfo/PanelGeometry.h"
#include "qsoinfo/QSOInfoPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>

namespace mainwindow {

namespace {

// The audio buttons' pictures: record, stop, play, disabled record.
QIcon audioPicture(int index)
{
    QPixmap picture(14, 14);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    switch (index) {
    case 0:
        painter.setBrush(Qt::red);
        painter.drawEllipse(2, 2, 10, 10);
        break;
    case 1:
        painter.setBrush(Qt::black);
        painter.drawRect(3, 3, 8, 8);
        break;
    case 2: {
        painter.setBrush(Qt::darkGreen);
        const QPoint play[] = {{3, 2}, {12, 7}, {3, 12}};
        painter.drawPolygon(play, 3);
        break;
    }
    default:
        painter.setBrush(Qt::gray);
        painter.drawEllipse(2, 2, 10, 10);
        break;
    }
    return QIcon(picture);
}

// The captions were designed for a narrow font; one that does not fit its
// place is set smaller until it does.
void fitCaption(QLabel *label)
{
    constexpr qreal kSmallest = 6.0;
    QFont font = label->font();
    qreal size = font.pointSizeF();
    while (size > kSmallest
           && QFontMetrics(font).horizontalAdvance(label->text()) > label->width()) {
        size -= 0.5;
        font.setPointSizeF(size);
    }
    label->setFont(font);
}

// The window's control of a designed place.
QWidget *panelWidget(MorvaneMain &m, const qsoinfo::PanelDesignControl &d)
{
    QSOFields &f = m.qsoFields;
    const std::string_view name = d.name;
    const auto at = [&d](const auto &array) -> QWidget * {
        return array.at(std::size_t(d.index));
    };
    if (name == "qsolabel")
        return at(f.qsolabel);
    if (name == "AudioCmd")
        return at(m.AudioCmd);
    if (name == "CaptureUDFLabel")
        return at(f.CaptureUDFLabel);
    if (name == "CaptureUDFBox")
        return at(f.CaptureUDFBox);
    if (name == "CaptureUDFCombo")
        return at(f.CaptureUDFCombo);
    if (QWidget *button = m.qsoInfo().designedButton(name))
        return button;
    const std::pair<std::string_view, QWidget *> single[] = {
        {"Callsign", m.Callsign}, {"RSTsent", f.RSTsent}, {"RSTreceived", f.RSTreceived},
        {"OperatorName", f.OperatorName}, {"LookupDXCCPrefix", f.LookupDXCCPrefix},
        {"BeginCmd", m.BeginCmd}, {"ClearQSOInfoCmd", f.ClearQSOInfoCmd},
        {"QSLRequested", f.QSLRequested}, {"Via", f.Via}, {"LookupCQ", f.LookupCQ},
        {"LookupITU", f.LookupITU}, {"QTH", f.QTH}, {"LookupCont", f.LookupCont},
        {"StopCmd", f.StopCmd}, {"AdjustQSOInfoCmd", f.AdjustQSOInfoCmd},
        {"BuroCheck", f.BuroCheck},
        {"GridSquare", f.GridSquare}, {"Award", f.Award}, {"WPX", f.WPX},
        {"LookupState", f.LookupState}, {"LookupProvince", f.LookupProvince},
        {"StateReplica", f.StateReplica}, {"LookupCounty", f.LookupCounty},
        {"LotWMemberCheck", m.LotWMemberCheck}, {"LookupIOTA", f.LookupIOTA},
        {"RotorHeading", m.RotorHeading}, {"AntPathCombo", f.AntPathCombo}, {"Notes", f.Notes},
        {"QSLMsg", f.QSLMsg}, {"NotesFlipCmd", f.NotesFlipCmd},
        {"eQSLMemberCheck", m.eQSLMemberCheck}, {"TransmitPower", f.TransmitPower},
        {"TXSerialNumber", f.TXSerialNumber}, {"RXSerialNumber", m.RXSerialNumber},
        {"ContestName", f.ContestName}, {"QSOContestCheck", f.QSOContestCheck},
        {"GridSquare2", f.GridSquare2}, {"GridSquare3", f.GridSquare3},
        {"GridSquare4", f.GridSquare4}, {"SOTA", f.SOTA}, {"SIG", f.SIG},
        {"SIG_INFO", f.SIG_INFO}, {"DupFlag", f.DupFlag}, {"PrevQSOLabel", f.PrevQSOLabel},
        {"PrevQSOs", f.PrevQSOs}, {"LastQSOLabel", f.LastQSOLabel},
        {"LastQSOInfo", f.LastQSOInfo},
    };
    for (const auto &[n, w] : single) {
        if (n == name)
            return w;
    }
    throw std::logic_error("no panel control " + std::string(name));
}

} // namespace

std::vector<PanelControl> qsoPanelControls(MorvaneMain &m)
{
    using P = PanelControl;
    const std::vector<qsoinfo::PanelDesignControl> &design = qsoinfo::designedPanelControls();
    std::vector<PanelControl> controls;
    controls.reserve(design.size());
    for (const qsoinfo::PanelDesignControl &d : design) {
        const P::Part part = d.kind == qsoinfo::PanelKind::Label   ? P::Caption
                             : d.kind == qsoinfo::PanelKind::Check ? P::Check
                                                                   : P::Box;
        controls.push_back({d.row, toPixels(d.left), toPixels(d.width), panelWidget(m, d), part});
    }
    // A few captions were designed to start inside the box before them;
    // their text is right-aligned, so they begin where that box ends.
    for (PanelControl &c : controls) {
        if (c.part != P::Caption)
            continue;
        int before = 0;
        for (const PanelControl &o : controls) {
            if (o.row == c.row && o.left < c.left)
                before = std::max(before, o.left + o.width);
        }
        if (before > c.left) {
            c.width -= before - c.left;
            c.left = before;
        }
    }
    return controls;
}

void QSOFields::createPanelDesign()
{
    MorvaneMain &m = m_main;
    QGroupBox *panel = m.QSOInfoFrame[0];
    const auto button = [panel](QPushButton *&b, const char *name, const QString &text) {
        b = new QPushButton(text, panel);
        b->setObjectName(QString::fromLatin1(name));
    };
    button(ClearQSOInfoCmd, "ClearQSOInfoCmd", QStringLiteral("X"));
    QFont bold = ClearQSOInfoCmd->font();
    bold.setBold(true);
    ClearQSOInfoCmd->setFont(bold);
    button(StopCmd, "StopCmd", QStringLiteral("End"));
    button(AdjustQSOInfoCmd, "AdjustQSOInfoCmd", QString());
    button(NotesFlipCmd, "NotesFlipCmd", QStringLiteral("~"));
    BuroCheck = new QCheckBox(panel);
    BuroCheck->setObjectName(QStringLiteral("BuroCheck"));
    SIG = new QLineEdit(panel);
    SIG->setObjectName(QStringLiteral("SIG"));
    SIG_INFO = new QLineEdit(panel);
    SIG_INFO->setObjectName(QStringLiteral("SIG_INFO"));
    for (std::size_t k = 0; k < CaptureUDFLabel.size(); ++k) {
        CaptureUDFLabel[k] = new QLabel(QStringLiteral("user-defined %1").arg(k), panel);
        CaptureUDFLabel[k]->setObjectName(QStringLiteral("CaptureUDFLabel%1").arg(k));
    }
    DupFlag = new QLabel(QStringLiteral("Dup!"), panel);
    DupFlag->setStyleSheet(QStringLiteral("color: red"));
    DupFlag->setVisible(false);
    PrevQSOLabel = new QLabel(QStringLiteral("Prev QSOs"), panel);
    LastQSOLabel = new QLabel(QStringLiteral("Last QSO"), panel);
    LocalTimeLabel = new QLabel(panel);
    LocalTimeLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (QLineEdit *shown : {PrevQSOs, LastQSOInfo}) {
        shown->setReadOnly(true);
        shown->setStyleSheet(QStringLiteral("color: blue; background: white"));
    }

    for (const qsoinfo::PanelDesignControl &d : qsoinfo::designedPanelControls()) {
        if (std::string_view(d.name) == "qsolabel")
            qsolabel.at(std::size_t(d.index))->setText(QLatin1String(d.caption));
    }
    // The state's caption shows until a lookup offers provinces.
    qsolabel[30]->setVisible(false);
    // Rows 1 to 3 always show; the layout shows the other rows' fields.
    for (QWidget *field : {static_cast<QWidget *>(LookupCont), static_cast<QWidget *>(Award),
                           static_cast<QWidget *>(WPX)})
        field->show();

    // The check boxes are captioned by the label before them.
    const struct
    {
        std::size_t label;
        QCheckBox *box;
    } captioned[] = {{9, QSLRequested},     {21, BuroCheck},       {35, m.LotWMemberCheck},
                     {36, m.eQSLMemberCheck}, {25, QSOContestCheck}};
    for (const auto &c : captioned) {
        c.box->setText(QString());
        qsolabel[c.label]->setBuddy(c.box);
    }

    // Only one audio button shows at a time: recording disabled until the
    // recording's own state says otherwise.
    for (std::size_t i = 0; i < m.AudioCmd.size(); ++i) {
        m.AudioCmd[i]->setIcon(audioPicture(int(i)));
        m.AudioCmd[i]->setVisible(i == 4);
    }

    std::vector<bool> placed(qsolabel.size(), false);
    for (const PanelControl &c : qsoPanelControls(m)) {
        QWidget *w = c.widget;
        if (w->parentWidget() != panel)
            w->setParent(panel);
        const int height = c.part == PanelControl::Box      ? kPanelBoxHeight
                           : c.part == PanelControl::Check ? 17
                                                           : 17;
        const int offset = c.part == PanelControl::Caption ? kPanelCaptionOffset
                           : c.part == PanelControl::Check ? kPanelCheckOffset
                                                           : 0;
        // Rows below 3 take their tops from the layout.
        const int top = kPanelFirstRowTop + (std::min(c.row, 3) - 1) * kPanelRowPitch + offset;
        w->setGeometry(c.left, top, c.width, height);
        if (auto *label = qobject_cast<QLabel *>(w)) {
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            fitCaption(label);
        }
        for (std::size_t i = 0; i < qsolabel.size(); ++i)
            placed[i] = placed[i] || qsolabel[i] == w;
    }
    // Labels no row holds are not part of the panel's picture.
    for (std::size_t i = 0; i < qsolabel.size(); ++i) {
        if (!placed[i])
            qsolabel[i]->setVisible(false);
    }
    QSOContestCheck->setToolTip(QStringLiteral("contest mode"));
    QObject::connect(ClearQSOInfoCmd, &QPushButton::clicked, &m,
                     [&m] { m.qsoInfo().ClearQSOInfoCmd_Click(); });
    // "End", the expand/contract button and "~" are the QSO info panel's.
    m.qsoInfo().connectPanelButtons();

    setPanelTabOrder();

    // On the frame's top edge, beside its caption.
    m.QSOStatus->setParent(panel);
    m.QSOStatus->setGeometry(toPixels(2500), 0, toPixels(4000), 15);
    LocalTimeLabel->setGeometry(toPixels(7440), 0, toPixels(2175), 15);
}

void QSOFields::setPanelTabOrder()
{
    MorvaneMain &m = m_main;
    std::vector<QWidget *> order = {
        m.Callsign,     RSTsent,          RSTreceived,      OperatorName, LookupDXCCPrefix,
        Via,            LookupCQ,         LookupITU,        QTH,          LookupCont,
        GridSquare,     Award,            WPX,              StateReplica, LookupProvince,
        LookupState,    LookupCounty,     LookupIOTA,       m.RotorHeading, AntPathCombo,
        QSLMsg,         Notes,            TransmitPower,    TXSerialNumber, m.RXSerialNumber,
        ContestName,    GridSquare2,      GridSquare3,      GridSquare4,  SOTA,
        SIG,            SIG_INFO,
    };
    // Rows 8 to 11: the left item's box and list, then the right item's.
    for (std::size_t k = 0; k < 4; ++k) {
        for (std::size_t item : {k, k + 4}) {
            order.push_back(CaptureUDFBox[item]);
            order.push_back(CaptureUDFCombo[item]);
        }
    }
    order.push_back(m.TabTrap);
    for (std::size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

} // namespace mainwindow
