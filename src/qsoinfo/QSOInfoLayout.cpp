/*
 * Builds the window in which the operator picks the optional rows of the panel and keeps saved
 * layouts of them. The check boxes hold the state: a toggle raises the row handler, which saves
 * the setting, adjusts the main window's height and has the panel laid out again. The all-rows
 * buttons and the saved layouts work just by setting boxes. Form_Load fills the boxes from the
 * settings with that handler switched off, and PrevRowEnable remembers which rows the height
 * already counts. The operator's close hides the window until Form_Unload has run.
 */
#include "qsoinfo/QSOInfoLayout.h"

#include "common/Common.h"
#include "common/ErrorTrap.h"
#include "common/SettingsKeys.h"
#include "common/WindowPlacement.h"
#include "display/PSKDisplay.h"
#include "mainwindow/QSOFields.h"
#include "mainwindow/Twips.h"
#include "platform/AppFolders.h"
#include "platform/PromptService.h"
#include "platform/Services.h"
#include "qsoinfo/PanelGeometry.h"
#include "qsoinfo/QSOInfoShellLinks.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetrics>
#include <QIcon>
#include <QSet>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cstring>

namespace qsoinfo {

namespace {

using common::QSOInfoConfigurationSettings;
using mainwindow::toPixels;
using mainwindow::twipsRect;

// Rows 1 to 3 are always on: Form_Load checks and hides their boxes, and no layout records them.
constexpr int kFirstOptionalRow = 4;
constexpr int kLastRow = 12;
const QString kBoxTitle = QStringLiteral("Ledgerly 'QSO Info' panel Layout");

// Rows of the window: the row boxes and the panel's picture share them.
constexpr qint32 rowTop(int row)
{
    // In twips, with 360 from row to row: row 1 is at 600 and row 12 at 4560.
    return 600 + 360 * (row - 1);
}

void debugLine(const QString &text)
{
    common::Common::DebugLog(text);
}

// The picture's captions fit their designed widths as the panel's do.
void fitCaption(QLabel *label)
{
    QFont font = label->font();
    // Steps down by half a point until the caption fits or the size is 6 or less, so a very long
    // caption may still be cut. A font sized in pixels reports a point size of -1 and is left as
    // it is.
    qreal size = font.pointSizeF();
    while (size > 6.0 && QFontMetrics(font).horizontalAdvance(label->text()) > label->width()) {
        size -= 0.5;
        font.setPointSizeF(size);
    }
    label->setFont(font);
}

} // namespace

// Builds and wires the controls; the saved values come in with Form_Load. The boxes are connected
// from the start, so Form_Load has to silence the row handler while it sets them.
QSOInfoLayout::QSOInfoLayout()
{
    setObjectName(QStringLiteral("QSOInfoLayout"));
    setWindowTitle(QStringLiteral("QSO Info Layout"));
    resize(toPixels(17145), toPixels(5115));

    // Starts at 1 so that the index is the row number; no box is made for slot 0.
    for (std::size_t row = 1; row < QSOInfoRowEnable.size(); ++row) {
        QCheckBox *box = new QCheckBox(QStringLiteral("Enable row %1").arg(row), this);
        box->setObjectName(QStringLiteral("QSOInfoRowEnable%1").arg(row));
        // Designed 1335 wide; wide enough here for the caption of row 12.
        box->setGeometry(twipsRect(10200, rowTop(int(row)), 1700, 255));
        box->setToolTip(QStringLiteral("check to make the row of \"controls\" to the left "
                                       "visible in the Main window's \"QSO Info\" panel"));
        QSOInfoRowEnable[row] = box;
        // A change from the program raises the handler as the operator's does.
        connect(box, &QCheckBox::toggled, this, [this, row] { QSOInfoRowEnable_Click(qint16(row)); });
    }

    EnableAllCmd = new QPushButton(QStringLiteral("Enable All Rows"), this);
    EnableAllCmd->setGeometry(twipsRect(12000, 3360, 1455, 375));
    EnableAllCmd->setToolTip(QStringLiteral("click to enable all Capture window rows"));
    connect(EnableAllCmd, &QPushButton::clicked, this, [this] { EnableAllCmd_Click(); });
    DisableAllCmd = new QPushButton(QStringLiteral("Disable All Rows"), this);
    DisableAllCmd->setGeometry(twipsRect(12000, 3960, 1455, 375));
    // Both as wide as the longer caption needs in this font.
    const int captionRoom = std::max(DisableAllCmd->width(),
                                     DisableAllCmd->fontMetrics().horizontalAdvance(
                                         DisableAllCmd->text()) + 8);
    EnableAllCmd->resize(captionRoom, EnableAllCmd->height());
    DisableAllCmd->resize(captionRoom, DisableAllCmd->height());
    DisableAllCmd->setToolTip(QStringLiteral("click to disable all Capture window rows"));
    connect(DisableAllCmd, &QPushButton::clicked, this, [this] { DisableAllCmd_Click(); });

    SavedLayoutsFrame = new QGroupBox(QStringLiteral("Saved Layouts"), this);
    SavedLayoutsFrame->setGeometry(twipsRect(12000, 480, 5055, 2535));
    SavedLayoutsFrame->setStyleSheet(
        QStringLiteral("QGroupBox { font-weight: bold; color: blue; }"));
    const struct
    {
        const char *caption;
        qint32 left;
    } columns[] = {{"Select", 120}, {"Notes", 840}, {"Save", 4440}};
    for (const auto &c : columns) {
        auto *caption = new QLabel(QLatin1String(c.caption), SavedLayoutsFrame);
        caption->setGeometry(twipsRect(c.left, 480, 1200, 255));
        caption->setStyleSheet(QStringLiteral("font-weight: normal; color: black"));
    }
    for (std::size_t n = 0; n < SelectLayoutCmd.size(); ++n) {
        const qint32 top = 960 + 360 * qint32(n);
        const QString number = QString::number(n + 1);
        SelectLayoutCmd[n] = new QPushButton(number, SavedLayoutsFrame);
        SelectLayoutCmd[n]->setGeometry(twipsRect(120, top, 375, 255));
        SelectLayoutCmd[n]->setToolTip(QStringLiteral("Select Capture window layout #") + number);
        LayoutNotes[n] = new QLineEdit(SavedLayoutsFrame);
        LayoutNotes[n]->setGeometry(twipsRect(840, top, 3375, 285));
        LayoutNotes[n]->setToolTip(QStringLiteral("notes for Capture window layout #") + number);
        SaveLayoutCmd[n] = new QPushButton(number, SavedLayoutsFrame);
        SaveLayoutCmd[n]->setGeometry(twipsRect(4440, top, 375, 255));
        SaveLayoutCmd[n]->setToolTip(QStringLiteral("Save Capture window layout #") + number);
        for (QWidget *w : {static_cast<QWidget *>(SelectLayoutCmd[n]),
                           static_cast<QWidget *>(LayoutNotes[n]),
                           static_cast<QWidget *>(SaveLayoutCmd[n])})
            w->setStyleSheet(QStringLiteral("font-weight: normal; color: black"));
        const auto index = qint16(n);
        connect(SelectLayoutCmd[n], &QPushButton::clicked, this,
                [this, index] { SelectLayoutCmd_Click(index); });
        connect(SaveLayoutCmd[n], &QPushButton::clicked, this,
                [this, index] { SaveLayoutCmd_Click(index); });
        // textChanged also fires when the program sets the text, so the notes read in Form_Load
        // take this way to the main window too.
        connect(LayoutNotes[n], &QLineEdit::textChanged, this,
                [this, index] { LayoutNotes_Change(index); });
    }
    createPicture();
}

// A still picture of the panel: a copy of each row's captions and boxes from
// the panel's own design, ending left of the row's box.
void QSOInfoLayout::createPicture()
{
    auto *heading = new QLabel(QStringLiteral("Controls in the panel below are not functional"), this);
    heading->setGeometry(twipsRect(120, 60, 9855, 255));
    heading->setStyleSheet(QStringLiteral("font-weight: bold; color: blue"));
    auto *picture = new QGroupBox(this);
    picture->setObjectName(QStringLiteral("PanelPicture"));
    picture->setGeometry(twipsRect(120, 360, 9855, 4695));
    picture->setEnabled(false);
    // One control of each shared place; the state's caption stands for the
    // subdivision's.
    QSet<QPair<int, qint32>> places;
    // Controls that share a row and a left edge would cover each other in the picture, so the
    // first in the design's order gets the place.
    for (const PanelDesignControl &d : designedPanelControls()) {
        // Has to come before the place is noted, or the skipped caption would keep the other one
        // out.
        if (std::strcmp(d.name, "qsolabel") == 0 && d.index == 30)
            continue;
        if (places.contains({d.row, d.left}))
            continue;
        places.insert({d.row, d.left});
        // Tops inside the picture: the window's rows less the picture's top.
        const qint32 top = rowTop(d.row) - 360;
        // Each kind of control needs its case in the switch, because the pointer is used after it
        // without a check.
        QWidget *copy = nullptr;
        switch (d.kind) {
        case PanelKind::Label: {
            auto *label = new QLabel(QLatin1String(d.caption), picture);
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            label->setGeometry(twipsRect(d.left, top + 45, d.width, 255));
            // Must follow setGeometry, since the caption is measured against the label's width.
            fitCaption(label);
            if (std::strcmp(d.name, "DupFlag") == 0)
                label->setStyleSheet(QStringLiteral("color: red"));
            copy = label;
            break;
        }
        case PanelKind::Button: {
            auto *button = new QPushButton(QLatin1String(d.caption ? d.caption : ""), picture);
            // The picture buttons: the audio recorder's, and expand.
            if (!d.caption && std::strcmp(d.name, "AudioCmd") == 0)
                button->setText(QStringLiteral("\u25CF"));
            else if (!d.caption)
                button->setIcon(QIcon(
                    platform::joinPath(platform::shareFolder(), QStringLiteral("expand.ico"))));
            button->setGeometry(twipsRect(d.left, top, d.width, 315));
            copy = button;
            break;
        }
        case PanelKind::Check:
            copy = new QCheckBox(picture);
            // 30 down centres the box of 255 beside the fields of 315: 30 + 255 + 30.
            copy->setGeometry(twipsRect(d.left, top + 30, d.width, 255));
            break;
        case PanelKind::List:
            copy = new QComboBox(picture);
            copy->setGeometry(twipsRect(d.left, top, d.width, 315));
            break;
        case PanelKind::TextBox:
            copy = new QLineEdit(picture);
            copy->setGeometry(twipsRect(d.left, top, d.width, 315));
            break;
        }
        copy->setFocusPolicy(Qt::NoFocus);
    }
}

void QSOInfoLayout::CustomizeQSOInfo()
{
    common::trapErrors(QStringLiteral("QSOInfoLayout.CustomizeQSOInfo"), [] {
        QSOInfoLayout &window = instance();
        window.show();
        window.raise();
    });
}

void QSOInfoLayout::SetIgnoreQSORowEnableClick(bool value)
{
    // While this is set, a toggle changes the box alone: nothing is saved, the height stays and
    // PrevRowEnable is not brought up to date. Form_Load ends with it cleared, whatever it was
    // before.
    IgnoreQSORowEnableClick = value;
}

void QSOInfoLayout::Form_Load()
{
    const bool loaded = common::trapErrors(QStringLiteral("QSOInfoLayout.Form_Load"), [this] {
        common::Common::RestoreWindowPosition(this);
        const qint16 state = display::PSKDisplay::GetQSOInfoPanelState();
        // Read before the loop, because this method itself sets the mark further down; the next
        // load then finds it and uses a fallback of 0.
        const bool saved =
            common::Common::GetBooleanSetting(QSOInfoConfigurationSettings::QSOInfoRowEnablesSaved);
        // The boxes are about to take their stored values, which must not be saved again or change
        // the main window's height row by row.
        IgnoreQSORowEnableClick = true;
        for (int row = 1; row <= kLastRow; ++row) {
            QCheckBox *box = QSOInfoRowEnable[std::size_t(row)];
            if (row >= kFirstOptionalRow) {
                // Until row enables were ever saved, the panel state's first rows show.
                const int fallback = state != -1 && !saved && row <= state ? 1 : 0;
                box->setVisible(true);
                // With a state of 6 and nothing saved, the fallback is 1 for rows 4 to 6 and 0 for
                // rows 7 to 12. A state of -1 gives 0 for all of them.
                box->setChecked(common::Common::GetIntegerSetting(
                                    QSOInfoConfigurationSettings::QSOInfoRowEnable.at(row).orElse(
                                        QString::number(fallback)))
                                != 0);
            } else {
                box->setVisible(false);
                box->setChecked(true);
            }
            // The silenced handler would normally keep this. It must agree with the box, or the
            // next click would add or take a row's height wrongly.
            PrevRowEnable[std::size_t(row)] = box->isChecked() ? 1 : 0;
        }
        IgnoreQSORowEnableClick = false;
        common::Common::SaveSetting(QSOInfoConfigurationSettings::QSOInfoRowEnablesSaved,
                                    QStringLiteral("True"));
        for (std::size_t n = 0; n < LayoutNotes.size(); ++n) {
            LayoutNotes[n]->setText(common::Common::GetStringSetting(
                QSOInfoConfigurationSettings::QSOInfoLayoutNotes.at(qint64(n))));
            LayoutEnables[n] = common::Common::GetLongSetting(
                QSOInfoConfigurationSettings::QSOInfoLayoutEnables.at(qint64(n)));
            // -1 marks a layout that was never saved and cannot be selected. 0 is a real layout
            // with all the optional rows off.
            SelectLayoutCmd[n]->setEnabled(LayoutEnables[n] != -1);
        }
    });
    // An error part way through skips the reset above; without this the row boxes would stay dead.
    if (!loaded)
        IgnoreQSORowEnableClick = false;
}

// Does not close the window itself: it marks the program's unloading, so that a close event from
// now on is accepted instead of turned into a hide.
void QSOInfoLayout::Form_Unload()
{
    m_unloading = true;
    common::trapErrors(QStringLiteral("QSOInfoLayout.Form_QueryUnload"),
                       [this] { common::Common::SaveWindowPosition(this); });
}

void QSOInfoLayout::closeEvent(QCloseEvent *event)
{
    common::trapErrors(QStringLiteral("QSOInfoLayout.Form_QueryUnload"),
                       [this] { common::Common::SaveWindowPosition(this); });
    if (m_unloading) {
        event->accept();
        return;
    }
    // The operator's close only hides it: the row boxes live on.
    event->ignore();
    hide();
}

void QSOInfoLayout::QSOInfoRowEnable_Click(qint16 row)
{
    if (IgnoreQSORowEnableClick)
        return;
    common::trapErrors(QStringLiteral("QSOInfoLayout.QSOInfoRowEnable_Click"), [this, row] {
        const qint16 value = QSOInfoRowEnable.at(std::size_t(row))->isChecked() ? 1 : 0;
        const QSOInfoShellLinks &links = shellLinks();
        const bool main = links.windowLoaded();
        debugLine(QStringLiteral("QSOInfoLayout.QSOInfoRowEnable_Click, Index = %1, Value = %2")
                      .arg(row)
                      .arg(value));
        if (main)
            debugLine(QStringLiteral("MorvaneMain.Height = %1").arg(links.outerHeightTwips()));
        // Saved even when the main window is not loaded.
        common::Common::SaveSetting(QSOInfoConfigurationSettings::QSOInfoRowEnable.at(row),
                                    QString::number(value));
        qint16 &prev = PrevRowEnable.at(std::size_t(row));
        // Without a main window there is no height to change, so the new state is just remembered.
        if (!main) {
            prev = value;
            return;
        }
        // The height of one row, measured between two controls of the main window as it is laid
        // out now rather than taken from this window's own spacing.
        const qint32 pitch =
            mainwindow::twipsTop(links.qsoFields()->Via)
            - mainwindow::twipsTop(links.callsignBox());
        // A minimized or maximized window keeps its height; the row is recorded as it now stands.
        if (links.window()->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)) {
            prev = value;
        } else if (prev != 0 && value == 0) {
            // Height changes only when the row really changes state: 1 to 0 takes off one pitch, 0
            // to 1 adds one. If the box agrees with the remembered value, neither branch runs.
            prev = 0;
            links.setOuterHeightTwips(links.outerHeightTwips() - pitch);
        } else if (prev == 0 && value == 1) {
            prev = 1;
            links.setOuterHeightTwips(links.outerHeightTwips() + pitch);
        }
        // Comes after the height is set, and runs even if the height did not change, since the row
        // itself still has to appear or go.
        display::PSKDisplay::ResizeQSOInfoPanel();
        debugLine(QStringLiteral("QSOInfoLayout.QSOInfoRowEnable_Click complete"));
    });
}

// A box that already has the wanted state emits no toggle, so just the rows that change are saved
// and resize the window.
void QSOInfoLayout::setAllRows(bool on)
{
    // One row at a time: each change runs the row handler before the next.
    for (int row = kFirstOptionalRow; row <= kLastRow; ++row)
        QSOInfoRowEnable[std::size_t(row)]->setChecked(on);
}

void QSOInfoLayout::EnableAllCmd_Click()
{
    common::trapErrors(QStringLiteral("QSOInfoLayout.EnableAllCmd_Click"),
                       [this] { setAllRows(true); });
}

void QSOInfoLayout::DisableAllCmd_Click()
{
    common::trapErrors(QStringLiteral("QSOInfoLayout.DisableAllCmd_Click"),
                       [this] { setAllRows(false); });
}

void QSOInfoLayout::SaveLayoutCmd_Click(qint16 n)
{
    common::trapErrors(QStringLiteral("QSOInfoLayout.SaveLayoutCmd_Click"), [this, n] {
        const auto i = std::size_t(n);
        debugLine(QStringLiteral("QSOInfoLayout.SaveLayoutCmd_Click, # = %1, name = %2")
                      .arg(n)
                      .arg(LayoutNotes.at(i)->text()));
        // Asks only if the slot already holds a layout; the first save into it goes through
        // without a question.
        if (LayoutEnables.at(i) != -1
            && platform::prompts().messageBox(kBoxTitle, QStringLiteral("Update saved layout?"),
                                              platform::Msg::YesNo)
                   == platform::Msg::No) {
            platform::prompts().messageBox(kBoxTitle, QStringLiteral("Layout not updated"),
                                           platform::Msg::OkOnly);
            return;
        }
        qint32 enables = 0;
        for (int row = kFirstOptionalRow; row <= kLastRow; ++row) {
            // Row r is bit r of the mask: rows 4 and 6 give 16 + 64 = 80, all nine rows give 8176.
            // No choice of rows can give -1, the mark for an unsaved slot.
            if (QSOInfoRowEnable[std::size_t(row)]->isChecked())
                enables += qint32(1) << row;
        }
        LayoutEnables[i] = enables;
        common::Common::SaveSetting(QSOInfoConfigurationSettings::QSOInfoLayoutNotes.at(n),
                                    LayoutNotes[i]->text());
        common::Common::SaveSetting(QSOInfoConfigurationSettings::QSOInfoLayoutEnables.at(n),
                                    QString::number(enables));
        // The slot now holds a layout, so its select button, off since loading if the slot was
        // unsaved, can be used.
        SelectLayoutCmd[i]->setEnabled(true);
    });
}

void QSOInfoLayout::SelectLayoutCmd_Click(qint16 n)
{
    common::trapErrors(QStringLiteral("QSOInfoLayout.SelectLayoutCmd_Click"), [this, n] {
        const auto i = std::size_t(n);
        const qint32 enables = LayoutEnables.at(i);
        debugLine(QStringLiteral("QSOInfoLayout.SelectLayoutCmd_Click, # = %1, name = %2")
                      .arg(n)
                      .arg(LayoutNotes.at(i)->text()));
        for (int row = kFirstOptionalRow; row <= kLastRow; ++row) {
            // A mask of 80 turns on rows 4 and 6 and turns the others off, each change running the
            // row handler. An unsaved slot's -1 has every bit set and would turn on all rows; its
            // disabled button keeps it out.
            const bool on = (enables & (qint32(1) << row)) != 0;
            QSOInfoRowEnable[std::size_t(row)]->setChecked(on);
            debugLine(QStringLiteral("   QSO Info row %1 enabled = %2").arg(row).arg(on ? 1 : 0));
        }
    });
}

// Passes the text on to the main window's layout selector while the operator types. The note is
// stored in the settings only by SaveLayoutCmd_Click, so an edit without a save is gone at the
// next load.
void QSOInfoLayout::LayoutNotes_Change(qint16 n)
{
    common::trapErrors(QStringLiteral("QSOInfoLayout.LayoutNotes_Change"), [this, n] {
        if (shellLinks().windowLoaded())
            shellLinks().setLayoutSelectorNotes(n, LayoutNotes.at(std::size_t(n))->text());
    });
}

} // namespace qsoinfo
