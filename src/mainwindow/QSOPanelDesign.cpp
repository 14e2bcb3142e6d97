// The QSO info panel's controls at their designed places, and the controls
// right of the panel.
#include "mainwindow/MorvaneMain.h"
#include "mainwindow/QSOFields.h"
#include "mainwindow/QSOPanelRows.h"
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
#include <cmath>

namespace mainwindow {

namespace {

constexpr int kTwips = 15;

int px(int twips)
{
    return int(std::lround(double(twips) / kTwips));
}

// Caption texts of the panel's labels, by label number.
constexpr struct
{
    int label;
    const char *caption;
} kPanelCaptions[] = {
    {0, "Call"},     {1, "Name"},    {2, "QTH"},      {3, "rst S"},   {4, "rst R"},
    {7, "TX#"},      {8, "Grid 1"},  {9, "QSL"},      {10, "Via"},    {11, "Comment"},
    {12, "QSL msg"}, {13, "DXCC"},   {14, "RX#"},     {15, "Pwr"},    {16, "ITU"},
    {17, "CQ"},      {18, "Contest"}, {20, "IOTA"},   {21, "Buro"},   {25, "Test"},
    {28, "County"},  {30, "Pri Sub"}, {31, "State"},  {34, "Cont"},   {35, "LotW"},
    {36, "eQSL"},    {37, "Az"},     {38, "Path"},    {39, "Region"}, {43, "WPX"},
    {44, "Grid 2"},  {45, "Grid 3"}, {46, "Grid 4"},  {47, "SOTA"},   {50, "SIG"},
    {51, "SIG_INFO"},
};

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

} // namespace

std::vector<PanelControl> qsoPanelControls(MorvaneMain &m)
{
    QSOFields &f = m.qsoFields;
    const auto &l = f.qsolabel;
    using P = PanelControl;
    struct Designed
    {
        int row, left, width;
        QWidget *widget;
        P::Part part;
    };
    std::vector<Designed> rows = {
        {1, 60, 315, l[0], P::Caption},
        {1, 440, 255, m.qsoInfo().LookupCmd, P::Box},
        {1, 680, 1435, m.Callsign, P::Box},
        {1, 2250, 450, l[3], P::Caption},
        {1, 2760, 495, f.RSTsent, P::Box},
        {1, 3300, 375, l[4], P::Caption},
        {1, 3720, 495, f.RSTreceived, P::Box},
        {1, 4260, 660, l[1], P::Caption},
        {1, 4980, 1395, f.OperatorName, P::Box},
        {1, 6360, 510, l[13], P::Caption},
        {1, 6930, 885, f.LookupDXCCPrefix, P::Box},
        {1, 7860, 520, m.BeginCmd, P::Box},
        {1, 8440, 300, m.AudioCmd[0], P::Box},
        {1, 8440, 300, m.AudioCmd[1], P::Box},
        {1, 8440, 300, m.AudioCmd[2], P::Box},
        {1, 8440, 300, m.AudioCmd[4], P::Box},
        {1, 8820, 450, m.qsoInfo().SpotCmd, P::Box},
        {1, 9420, 255, f.ClearQSOInfoCmd, P::Box},
        {2, 60, 375, l[9], P::Caption},
        {2, 510, 255, f.QSLRequested, P::Check},
        {2, 780, 390, l[10], P::Caption},
        {2, 1260, 855, f.Via, P::Box},
        {2, 2250, 450, l[17], P::Caption},
        {2, 2760, 495, f.LookupCQ, P::Box},
        {2, 3300, 375, l[16], P::Caption},
        {2, 3720, 495, f.LookupITU, P::Box},
        {2, 4260, 660, l[2], P::Caption},
        {2, 4980, 1395, f.QTH, P::Box},
        {2, 6360, 510, l[34], P::Caption},
        {2, 6930, 885, f.LookupCont, P::Box},
        {2, 7860, 520, f.StopCmd, P::Box},
        {2, 8440, 830, m.qsoInfo().LogCmd, P::Box},
        {2, 9420, 255, f.AdjustQSOInfoCmd, P::Box},
        {3, 60, 375, l[21], P::Caption},
        {3, 510, 255, f.BuroCheck, P::Check},
        {3, 750, 450, l[8], P::Caption},
        {3, 1260, 855, f.GridSquare, P::Box},
        {3, 2085, 615, l[39], P::Caption},
        {3, 2760, 495, f.Award, P::Box},
        {3, 3300, 375, l[43], P::Caption},
        {3, 3720, 495, f.WPX, P::Box},
        {3, 4260, 660, l[30], P::Caption},
        {3, 4260, 660, l[31], P::Caption},
        {3, 4980, 1395, f.LookupState, P::Box},
        {3, 4980, 1395, f.LookupProvince, P::Box},
        {3, 4980, 1395, f.StateReplica, P::Box},
        {3, 6360, 510, l[28], P::Caption},
        {3, 6930, 2715, f.LookupCounty, P::Box},
        {4, 60, 375, l[35], P::Caption},
        {4, 510, 255, m.LotWMemberCheck, P::Check},
        {4, 780, 390, l[20], P::Caption},
        {4, 1260, 855, f.LookupIOTA, P::Box},
        {4, 2085, 615, l[37], P::Caption},
        {4, 2760, 495, m.RotorHeading, P::Box},
        {4, 3300, 375, l[38], P::Caption},
        {4, 3720, 495, f.AntPathCombo, P::Box},
        {4, 4260, 660, l[11], P::Caption},
        {4, 4260, 660, l[12], P::Caption},
        {4, 4980, 4320, f.Notes, P::Box},
        {4, 4980, 4320, f.QSLMsg, P::Box},
        {4, 9390, 255, f.NotesFlipCmd, P::Box},
        {5, 60, 405, l[36], P::Caption},
        {5, 510, 255, m.eQSLMemberCheck, P::Check},
        {5, 780, 390, l[15], P::Caption},
        {5, 1260, 855, f.TransmitPower, P::Box},
        {5, 2250, 450, l[7], P::Caption},
        {5, 2760, 495, f.TXSerialNumber, P::Box},
        {5, 3300, 375, l[14], P::Caption},
        {5, 3720, 495, m.RXSerialNumber, P::Box},
        {5, 4260, 660, l[18], P::Caption},
        {5, 4980, 4680, f.ContestName, P::Box},
        {6, 60, 375, l[25], P::Caption},
        {6, 510, 255, f.QSOContestCheck, P::Check},
        {6, 720, 450, l[44], P::Caption},
        {6, 1260, 855, f.GridSquare2, P::Box},
        {6, 2250, 450, l[45], P::Caption},
        {6, 2760, 855, f.GridSquare3, P::Box},
        {6, 4470, 450, l[46], P::Caption},
        {6, 4980, 855, f.GridSquare4, P::Box},
        {6, 6420, 450, l[47], P::Caption},
        {6, 6930, 2715, f.SOTA, P::Box},
        {7, 1215, 375, l[50], P::Caption},
        {7, 1680, 2535, f.SIG, P::Box},
        {7, 6015, 855, l[51], P::Caption},
        {7, 6930, 2715, f.SIG_INFO, P::Box},
        {12, 2130, 450, f.DupFlag, P::Caption},
        {12, 2760, 900, f.PrevQSOLabel, P::Caption},
        {12, 3720, 495, f.PrevQSOs, P::Box},
        {12, 4320, 660, f.LastQSOLabel, P::Caption},
        {12, 4980, 4680, f.LastQSOInfo, P::Box},
    };
    for (std::size_t k = 0; k < 4; ++k) {
        const int row = 8 + int(k);
        rows.push_back({row, 90, 1500, f.CaptureUDFLabel[k], P::Caption});
        rows.push_back({row, 1680, 2535, f.CaptureUDFBox[k], P::Box});
        rows.push_back({row, 1680, 2535, f.CaptureUDFCombo[k], P::Box});
        rows.push_back({row, 5370, 1500, f.CaptureUDFLabel[k + 4], P::Caption});
        rows.push_back({row, 6930, 2715, f.CaptureUDFBox[k + 4], P::Box});
        rows.push_back({row, 6930, 2700, f.CaptureUDFCombo[k + 4], P::Box});
    }
    std::vector<PanelControl> controls;
    controls.reserve(rows.size());
    for (const Designed &d : rows)
        controls.push_back({d.row, px(d.left), px(d.width), d.widget, d.part});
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

    for (const auto &c : kPanelCaptions)
        qsolabel[std::size_t(c.label)]->setText(QLatin1String(c.caption));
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

    // On the frame's top edge, beside its caption.
    m.QSOStatus->setParent(panel);
    m.QSOStatus->setGeometry(px(2500), 0, px(4000), 15);
    LocalTimeLabel->setGeometry(px(7440), 0, px(2175), 15);
}

} // namespace mainwindow
