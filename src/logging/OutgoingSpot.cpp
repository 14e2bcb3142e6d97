/*
 * Builds the spot window, asks the shell to update the spot as the operator types, and hands the
 * result to PSKDisplay. The notes and propagation boxes trigger that update; the two buttons send
 * what the widgets hold at the moment of the click. The constructor makes and connects the widgets
 * before it runs Form_Load, which restores the window's place and the stored propagation
 * indicator. Closing only hides the window, so its fields keep their contents.
 */
#include "logging/OutgoingSpot.h"

#include "common/ErrorTrap.h"
#include "common/WindowPlacement.h"
#include "config/LiveSettings.h"
#include "display/PSKDisplay.h"
#include "logging/LoggingPanel.h"
#include "logging/LoggingShellLinks.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QSignalBlocker>

namespace logging {

namespace {

QLineEdit *boldBox(QWidget *parent, const char *name, const char *tip)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    QFont font = box->font();
    font.setBold(true);
    box->setFont(font);
    box->setToolTip(QLatin1String(tip));
    return box;
}

} // namespace

OutgoingSpot::OutgoingSpot()
{
    setObjectName(QStringLiteral("OutgoingSpot"));
    setWindowTitle(QStringLiteral("Morvane Outgoing Spot"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    SpotCall = boldBox(this, "SpotCall", "spot callsign");
    Freq = new QLabel(this);
    Mode = new QLabel(this);
    SpotPropagation = boldBox(this, "SpotPropagation",
                              "propagation indicator for spots on frequencies above 50 MHz");
    SpotNotes = boldBox(this, "SpotNotes", "your notes to be included in the outgoing spot notes");
    SpotNotesClear = new QPushButton(QStringLiteral("X"), this);
    SpotNotesClear->setToolTip(QStringLiteral("click to clear the spot notes"));
    OutgoingModeAndNotes = new QLabel(this);
    OutgoingModeAndNotes->setStyleSheet(QStringLiteral("color: blue"));
    // The notes are free text: left to detect the format itself, the label could take typed angle
    // brackets for markup.
    OutgoingModeAndNotes->setTextFormat(Qt::PlainText);
    OutgoingNotes = new QLabel(this);
    OutgoingNotes->setTextFormat(Qt::PlainText);
    OutgoingNotes->setVisible(false);
    SpotCluster = new QPushButton(QStringLiteral("Cluster"), this);
    SpotCluster->setToolTip(QStringLiteral("click to generate a spot via the DX Cluster"));
    SpotLocal = new QPushButton(QStringLiteral("Local"), this);
    SpotLocal->setToolTip(QStringLiteral("click to generate a local spot"));
    CursorTrap = new QLineEdit(this);
    // One pixel instead of hidden, because a hidden widget cannot take the focus that send gives
    // it.
    CursorTrap->setFixedSize(1, 1);

    auto *grid = new QGridLayout(this);
    // Captions and fields pair up by index, which is also the grid row. Notes is row 4, so its
    // clear button goes to row 4 below; a new field moves the fixed rows after it.
    const char *captions[] = {"Call", "Freq", "Mode", "Propagation", "Notes"};
    QWidget *fields[] = {SpotCall, Freq, Mode, SpotPropagation, SpotNotes};
    for (int row = 0; row < 5; ++row) {
        grid->addWidget(new QLabel(QLatin1String(captions[row]), this), row, 0);
        grid->addWidget(fields[row], row, 1);
    }
    grid->addWidget(SpotNotesClear, 4, 2);
    grid->addWidget(OutgoingModeAndNotes, 5, 0, 1, 3);
    grid->addWidget(SpotCluster, 6, 1);
    grid->addWidget(SpotLocal, 6, 2);
    // Measured once the grid is filled but while the preview is still empty, so a long preview
    // does not widen the window.
    setFixedSize(sizeHint());

    connect(SpotCluster, &QPushButton::clicked, this, [this] { SpotCluster_Click(); });
    connect(SpotLocal, &QPushButton::clicked, this, [this] { SpotLocal_Click(); });
    connect(SpotNotesClear, &QPushButton::clicked, this, [this] { SpotNotesClear_Click(); });
    connect(SpotNotes, &QLineEdit::textChanged, this, [this] { SpotNotes_Change(); });
    connect(SpotPropagation, &QLineEdit::textChanged, this, [this] { SpotPropagation_Change(); });
    Form_Load();
}

void OutgoingSpot::Form_Load()
{
    common::trapErrors(QStringLiteral("OutgoingSpot.Form_Load"), [this] {
        common::Common::RestoreWindowPosition(this);
        CursorTrap->lower();
        // The signals are already connected, so without the blocker this setText would run
        // SpotPropagation_Change, update the spot and write the value just read back to the
        // configuration.
        const QSignalBlocker quiet(SpotPropagation);
        SpotPropagation->setText(config::spotPropagation());
    });
}

void OutgoingSpot::Form_QueryUnload(qint16 &Cancel)
{
    common::Common::SaveWindowPosition(this);
    // closeEvent ignores the close when it finds 1 here.
    Cancel = 1;
    hide();
}

void OutgoingSpot::closeEvent(QCloseEvent *event)
{
    qint16 Cancel = 0;
    Form_QueryUnload(Cancel);
    if (Cancel == 1)
        event->ignore();
    else
        event->accept();
}

void OutgoingSpot::send(qint16 kind)
{
    // Kind is 0 for a cluster spot and 1 for a local one. The frequency comes from the shell, not
    // from the Freq label, and the notes come from the hidden label, so text typed in SpotNotes
    // goes out only as the last update put it there.
    display::PSKDisplay::Spot(SpotCall->text(), shellLinks().spotFrequency(), Mode->text(),
                              kind,
                              OutgoingNotes->text());
    CursorTrap->setFocus();
}

void OutgoingSpot::SpotCluster_Click()
{
    common::trapErrors(QStringLiteral("OutgoingSpot.SpotCluster_Click"), [this] { send(0); });
}

void OutgoingSpot::SpotLocal_Click()
{
    common::trapErrors(QStringLiteral("OutgoingSpot.SpotLocal_Click"), [this] { send(1); });
}

void OutgoingSpot::SpotNotes_Change()
{
    shellLinks().updateOutgoingSpot();
}

void OutgoingSpot::SpotNotesClear_Click()
{
    SpotNotes->clear();
    // Clearing a filled box already updates the spot through SpotNotes_Change; this call also
    // covers a box that was empty, where no change is signalled.
    shellLinks().updateOutgoingSpot();
}

// Typed letters become upper case; the indicator is kept by the configuration.
void OutgoingSpot::SpotPropagation_Change()
{
    common::trapErrors(QStringLiteral("OutgoingSpot.SpotPropagation_Change"), [this] {
        const QString upper = SpotPropagation->text().toUpper();
        if (upper != SpotPropagation->text()) {
            const int caret = SpotPropagation->cursorPosition();
            // Blocked so that setText does not enter this handler again. setText also moves the
            // caret to the end, hence the saved position: "s" typed inside "EP" gives "EsP" with
            // the caret at 2, and "ESP" keeps it at 2.
            const QSignalBlocker quiet(SpotPropagation);
            SpotPropagation->setText(upper);
            SpotPropagation->setCursorPosition(caret);
        }
        shellLinks().updateOutgoingSpot();
        config::setSpotPropagation(upper);
    });
}

} // namespace logging
