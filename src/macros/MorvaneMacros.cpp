/*
 * Keeps the macros of the function keys and the startup macros, and turns a macro's text into what
 * is sent. The edit boxes hold the working copy, and their change handlers store it in the
 * settings. InitializeMacros fills the boxes at start, LoadMacroBank and SaveMacroBank exchange a
 * bank of sixteen with a file, and SelectBank decides which bank is visible. ExpandMacroContents
 * resets the state of the run, lets scanMacro find the commands and passes them by family to
 * methods that add to the output or act.
 */
#include "macros/MorvaneMacros.h"

#include "common/Common.h"
#include "common/ErrorTrap.h"
#include "common/SettingsKeys.h"
#include "common/SharedTypes.h"
#include "display/FontCheck.h"
#include "display/PSKDisplay.h"
#include "macros/MacroBankFile.h"
#include "macros/MacroColors.h"
#include "macros/MacroLanguage.h"
#include "macros/MacroPanel.h"
#include "macros/MacroShellLinks.h"
#include "macros/MorvaneMacroEditor.h"
#include "macros/MacroSlots.h"
#include "mainwindow/Twips.h"
#include "platform/AppFolders.h"
#include "platform/ErrorNumbers.h"
#include "platform/PromptService.h"
#include "platform/Services.h"
#include "platform/WholeFile.h"
#include "config/ConfigSelector.h"
#include "config/LiveSettings.h"
#include "common/CommonShell.h"
#include "cw/CWXcvr.h"
#include "cw/CwPanel.h"
#include "cw/WinKeyModule.h"
#include "logging/PSKMinilog.h"
#include "mainwindow/KeyActions.h"
#include "platform/Numbers.h"
#include "suitelinks/PSKDDEClient.h"
#include "phone/PhoneXcvr.h"
#include "psk/PSKXcvr.h"
#include "rtty/engine/MMTTYModule.h"
#include "rtty/modem/RTTYModemModule.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPushButton>
#include <QPalette>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>

#include <algorithm>
#include <limits>

namespace macros {

namespace {

using Keys = common::MacroSettings;
namespace Common = common::Common;
// 255 * 65536, which is blue in the 0x00BBGGRR form. A slot has this font colour until a stored
// one is read.
constexpr qint32 kBlue = 16711680;

// The title box serves as a sample of the macro button: its text takes the button's font colour
// and its background the button's colour.
void paintTitle(QLineEdit *box, qint32 fore, qint32 back)
{
    QPalette palette = box->palette();
    palette.setColor(QPalette::Text, macroColor(fore));
    palette.setColor(QPalette::Base, macroColor(back));
    box->setPalette(palette);
}

// A stored colour, error 380 when it is neither 0x00BBGGRR nor a system colour.
qint32 storedColor(const platform::SettingKey &key)
{
    bool ok = false;
    // Read as 64 bits, so that a number too large for 32 still reaches the colour check and raises
    // the error. A text that is no number gives the key's fallback without an error.
    const qint64 value = Common::GetStringSetting(key).trimmed().toLongLong(&ok);
    if (!ok)
        return key.fallback.toInt();
    if (!isStoredColor(value))
        throw int(platform::Err::InvalidPropertyValue);
    return qint32(value);
}

// Bank and font flags are stored as these words, the check boxes as 1 and 0; GetBooleanSetting is
// used to read both kinds.
QString flagText(bool flag)
{
    return flag ? QStringLiteral("True") : QStringLiteral("False");
}

} // namespace

// The font is set first because createControls copies font() into the controls, and placeControls
// then measures captions in that font. The boxes hold no macros until Form_Load runs.
MorvaneMacros::MorvaneMacros()
{
    setObjectName(QStringLiteral("MorvaneMacros"));
    setWindowTitle(QStringLiteral("Morvane Macros"));
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowTitleHint);
    QFont boxes = display::withStoredFace(font(), QLatin1String(display::kDefaultFaceName));
    boxes.setPointSizeF(8.25);
    setFont(boxes);
    createControls();
    placeControls();
    DelayedXcvrCommandTimer.setSingleShot(true);
    DelayedXcvrSequenceTimer.setSingleShot(true);
    // A coarse timer may be 5 % late: 25 ms of a 500 ms delay.
    DelayedXcvrCommandTimer.setTimerType(Qt::PreciseTimer);
    DelayedXcvrSequenceTimer.setTimerType(Qt::PreciseTimer);
    connect(&DelayedXcvrCommandTimer, &QTimer::timeout, this,
            [this] { DelayedXcvrCommandTimer_Timer(); });
    connect(&DelayedXcvrSequenceTimer, &QTimer::timeout, this,
            [this] { DelayedXcvrSequenceTimer_Timer(); });
}

void MorvaneMacros::createControls()
{
    MacroFrame = new QGroupBox(this);
    // Child widgets inherit the frame's bold font, which is why the captions made below are given
    // the window's font again.
    QFont bold = MacroFrame->font();
    bold.setBold(true);
    MacroFrame->setFont(bold);
    MacroFrame->setStyleSheet(QStringLiteral("QGroupBox { color: blue; }"));
    ButtonBackground = new QWidget(MacroFrame);
    ButtonBackground->setAutoFillBackground(true);
    QPalette grey = ButtonBackground->palette();
    grey.setColor(QPalette::Window, QColor(192, 192, 192));
    ButtonBackground->setPalette(grey);
    for (const char *heading : {"title", "contents", "explain", "font", "button", "color"}) {
        auto *label = new QLabel(QString::fromLatin1(heading), MacroFrame);
        // placeControls finds the heading again by this name.
        label->setObjectName(QStringLiteral("heading_") + QLatin1String(heading));
        label->setFont(font());
    }
    for (std::size_t row = 0; row < Flabel.size(); ++row) {
        Flabel[row] = new QLabel(MacroFrame);
        Flabel[row]->setFont(font());
    }

    BankSel[1] = new QRadioButton(QStringLiteral("Bank 1"), MacroFrame);
    BankSel[2] = new QRadioButton(QStringLiteral("Bank 2"), MacroFrame);
    for (int bank = 1; bank <= 2; ++bank) {
        BankSel[bank]->setFont(font());
        BankSel[bank]->setToolTip(QStringLiteral("click to select macro bank %1").arg(bank));
    }
    m_bankGroup = new QButtonGroup(this);
    m_bankGroup->addButton(BankSel[1], 1);
    m_bankGroup->addButton(BankSel[2], 2);
    // The signal comes for the button that goes off as well; only the one going on selects its
    // bank. SelectBank checks the same button itself, but a button that is already on sends
    // nothing, so the two don't call each other without end.
    connect(m_bankGroup, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked)
            common::trapErrors(QStringLiteral("MorvaneMacros.BankSel_Click"),
                                   [&] { SelectBank(qint16(id)); });
    });
    SaveColorsCheck = new QCheckBox(QStringLiteral("Save colors"), MacroFrame);
    SaveColorsCheck->setFont(font());
    SaveColorsCheck->setToolTip(QStringLiteral(
        "when checked, macro font and button colors are saved in the specified file when the "
        "Save button is clicked; Loading from this file will restore the saved font and button "
        "colors"));
    connect(SaveColorsCheck, &QCheckBox::toggled, this, [](bool on) {
        Common::SaveSetting(Keys::SaveColors, on ? QStringLiteral("1") : QStringLiteral("0"));
    });
    const auto button = [this](QWidget *parent, const char *caption, const char *tip,
                               void (MorvaneMacros::*handler)()) {
        auto *b = new QPushButton(QString::fromLatin1(caption), parent);
        b->setFont(font());
        b->setToolTip(QString::fromLatin1(tip));
        connect(b, &QPushButton::clicked, this, handler);
        return b;
    };
    LoadCmd = button(MacroFrame, "Load", "Load macro bank from selected file",
                     &MorvaneMacros::LoadCmd_Click);
    SaveCmd = button(MacroFrame, "Save", "Save macro bank to selected file",
                     &MorvaneMacros::SaveCmd_Click);
    MacroFontCmd = button(this, "Font", "click to specify the font used on Macro buttons",
                          &MorvaneMacros::MacroFontCmd_Click);
    HelpCmd = button(this, "Help", "display online help", &MorvaneMacros::HelpCmd_Click);

    // One validator serves the title boxes and keeps < and > from being typed into them.
    const auto *noBrackets =
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^<>]*")), this);
    for (int slot = 0; slot < common::MacroSlot::kCount; ++slot) {
        const auto n = qint16(slot);
        // Startup slots get no explain box and no colour buttons, and their title box stays
        // hidden. Code that uses those controls must therefore keep to slots below kFirstStartup.
        const bool keyBound = slot < common::MacroSlot::kFirstStartup;
        QWidget *parent = keyBound ? static_cast<QWidget *>(MacroFrame) : this;
        MacroTitle[slot] = new QLineEdit(parent);
        MacroContents[slot] = new QLineEdit(parent);
        // Stored texts may be longer than a box's default limit; never cut them.
        MacroTitle[slot]->setMaxLength(std::numeric_limits<int>::max());
        MacroContents[slot]->setMaxLength(std::numeric_limits<int>::max());
        MacroTitle[slot]->setValidator(noBrackets);
        // eventFilter recognises a contents box by this property and takes the slot from it; the
        // colour buttons carry no such property.
        MacroContents[slot]->setProperty("slot", slot);
        MacroContents[slot]->installEventFilter(this);
        m_fontColor[slot] = kBlue;
        m_buttonColor[slot] = kButtonFaceColor;
        // textChanged also comes when code sets the text, so a loaded bank, a dropped file and the
        // multi-line editor are stored by the same handlers as typing.
        connect(MacroTitle[slot], &QLineEdit::textChanged, this, [this, n] { MacroTitle_Change(n); });
        connect(MacroContents[slot], &QLineEdit::textChanged, this,
                [this, n] { MacroContents_Change(n); });
        if (!keyBound) {
            MacroTitle[slot]->hide();
            continue;
        }
        MacroExplainCheck[slot] = new QCheckBox(MacroFrame);
        connect(MacroExplainCheck[slot], &QCheckBox::toggled, this,
                [this, n] { MacroExplainCheck_Click(n); });
        SetFontColorCmd[slot] = new QPushButton(QStringLiteral("set"), MacroFrame);
        SetFontColorCmd[slot]->setToolTip(QStringLiteral(
            "Click to display a color selector with which set the macro button's font color; "
            "CTRL-click to to set the macro button's font color to black"));
        SetButtonColorCmd[slot] = new QPushButton(QStringLiteral("set"), MacroFrame);
        SetButtonColorCmd[slot]->setToolTip(QStringLiteral(
            "Click to display a color selector with which to set the macro button's background "
            "color; CTRL-click to set the macro button's background color to the current color "
            "scheme's button background color"));
        // The clicked signal carries no modifier keys, so the event filter records them at the
        // mouse press before it.
        for (QPushButton *set : {SetFontColorCmd[slot], SetButtonColorCmd[slot]}) {
            set->setFont(font());
            set->installEventFilter(this);
        }
        connect(SetFontColorCmd[slot], &QPushButton::clicked, this,
                [this, n] { SetFontColorCmd_Click(n); });
        connect(SetButtonColorCmd[slot], &QPushButton::clicked, this,
                [this, n] { SetButtonColorCmd_Click(n); });
    }

    const auto startupBox = [this](const char *caption, const char *mode,
                                   const platform::SettingKey &key) {
        auto *box = new QCheckBox(QString::fromLatin1(caption), this);
        box->setFont(font());
        box->setToolTip(QStringLiteral("check to enable execution of the %1 startup macro")
                            .arg(QLatin1String(mode)));
        // The key is captured by reference and used for as long as the box lives, so callers must
        // pass a lasting object, as the members of Keys are.
        connect(box, &QCheckBox::toggled, this, [&key](bool on) {
            Common::SaveSetting(key, on ? QStringLiteral("1") : QStringLiteral("0"));
        });
        return box;
    };
    PSKStartupMacroCheck = startupBox("PSK startup macro", "PSK", Keys::PSKStartup);
    RTTYStartupMacroCheck = startupBox("RTTY startup macro", "RTTY", Keys::RTTYStartup);
    CWStartupMacroCheck = startupBox("CW startup macro", "CW", Keys::CWStartupMacro);
    PhoneStartupMacroCheck = startupBox("Phone startup macro", "Phone", Keys::PhoneStartupMacro);
}

namespace {

// The window's design, in twips; rows are within the frame.
constexpr int kRowHeight = 285;
constexpr int kFlabelLeft = 120;
constexpr int kTitleLeft = 840;
constexpr int kTitleWidth = 852;
constexpr int kContentsLeft = 1800;
constexpr int kContentsWidth = 6972;
constexpr int kExplainLeft = 8940;
constexpr int kFontSetLeft = 9420;
constexpr int kButtonSetLeft = 9960;
constexpr int kSetWidth = 480;

// Rows are 360 twips apart, also across the two groups: row 0 is at 480, row 7 at 3000, row 8 at
// 3360 and row 15 at 5880. With a row height of 285 this leaves 75 between boxes.
int rowTop(int row)
{
    return row < 8 ? 480 + 360 * row : 3360 + 360 * (row - 8);
}

void placeTwips(QWidget *w, int left, int top, int width, int height)
{
    w->setGeometry(mainwindow::twipsRect(left, top, width, height));
}

} // namespace

void MorvaneMacros::placeControls()
{
    setFixedSize(mainwindow::toPixels(11250), mainwindow::toPixels(8235));
    placeTwips(MacroFrame, 120, 60, 10560, 6660);
    placeTwips(ButtonBackground, kFontSetLeft - 60, 200, 2 * kSetWidth + 180, 5980);
    const struct
    {
        const char *name;
        int left;
        int top;
    } headings[] = {{"title", kTitleLeft, 240},      {"contents", kContentsLeft, 240},
                    {"explain", kExplainLeft - 180, 240}, {"font", kFontSetLeft, 240},
                    {"button", kButtonSetLeft, 240}, {"color", kFontSetLeft + 300, 6200}};
    // The designed places assume a narrower font than the desktop's: a
    // heading takes the width its text needs, "explain" centred over its boxes.
    for (const auto &heading : headings) {
        auto *label = MacroFrame->findChild<QLabel *>(QStringLiteral("heading_")
                                                      + QLatin1String(heading.name));
        placeTwips(label, heading.left, heading.top, 600, 220);
        // The width only grows: a heading shorter than its 600 twips keeps them.
        label->resize(std::max(label->width(), label->sizeHint().width()), label->height());
    }
    for (int slot = 0; slot < common::MacroSlot::kFirstStartup; ++slot) {
        // Both banks use the same sixteen rows: slots 0 and 8 lie on row 0, 16 and 24 on row 8, 15
        // on row 7 and 31 on row 15. The boxes overlap, and SelectBank shows one bank's and hides
        // the other's.
        const int row = slot < 8 ? slot : slot < 16 ? slot - 8 : slot < 24 ? slot - 8 : slot - 16;
        const int top = rowTop(row);
        placeTwips(MacroTitle[slot], kTitleLeft, top, kTitleWidth, kRowHeight);
        placeTwips(MacroContents[slot], kContentsLeft, top, kContentsWidth, kRowHeight);
        placeTwips(MacroExplainCheck[slot], kExplainLeft, top, 300, kRowHeight);
        placeTwips(SetFontColorCmd[slot], kFontSetLeft, top, kSetWidth, kRowHeight);
        placeTwips(SetButtonColorCmd[slot], kButtonSetLeft, top, kSetWidth, kRowHeight);
    }
    for (int row = 0; row < 16; ++row)
        placeTwips(Flabel[row], kFlabelLeft, rowTop(row) + 30, 700, 225);
    // The grey area lies behind the colour buttons; above them it would cover them.
    ButtonBackground->lower();
    const int bottom = 6240;
    placeTwips(BankSel[1], 240, bottom, 1000, kRowHeight);
    placeTwips(BankSel[2], 1320, bottom, 1000, kRowHeight);
    placeTwips(LoadCmd, 2520, bottom - 30, 840, 345);
    placeTwips(SaveCmd, 3480, bottom - 30, 840, 345);
    placeTwips(SaveColorsCheck, 4560, bottom, 1500, kRowHeight);
    // The order must be that of the startup slots, since check box i is paired with the contents
    // box of slot kFirstStartup + i.
    const QCheckBox *startup[] = {PSKStartupMacroCheck, RTTYStartupMacroCheck,
                                  CWStartupMacroCheck, PhoneStartupMacroCheck};
    for (int i = 0; i < 4; ++i) {
        const int top = 6840 + 345 * i;
        auto *check = const_cast<QCheckBox *>(startup[i]);
        placeTwips(check, 240, top, 2200, kRowHeight);
        check->resize(std::max(check->width(), check->sizeHint().width()), check->height());
        QLineEdit *box = MacroContents[common::MacroSlot::kFirstStartup + i];
        placeTwips(box, kContentsLeft, top, kContentsWidth, kRowHeight);
        // The box gives way to its caption and keeps its right edge.
        const int left = std::max(box->x(), check->geometry().right() + 4);
        // right() is the last pixel inside, one less than x plus width, hence the + 1. A box from
        // pixel 120 to 584 that has to start at 160 gets the width 584 + 1 - 160 = 425 and still
        // ends at 584.
        box->setGeometry(left, box->y(), box->geometry().right() + 1 - left, box->height());
    }
    placeTwips(MacroFontCmd, 9720, 6900, 960, 375);
    placeTwips(HelpCmd, 9720, 7500, 960, 375);
}

// Puts the run state at its start values before the table is filled: both delay timers are stopped
// and their pending texts emptied together, so no command from before can still go out.
void MorvaneMacros::Form_Load()
{
    ClearTuneOnMacroExecution = true;
    DelayedXcvrCommandTimer.stop();
    DelayedXcvrSequenceTimer.stop();
    PendingXcvrCommand.clear();
    PendingXcvrSequence.clear();
    ButtonBackground->lower();
    MacroCommandBank = 1;
    // The start-up macros load these banks by name from the operator's folder.
    for (const char *sample : {"psk", "rtty", "cw"})
        platform::userFile(QStringLiteral("Scripts/%1 sample.txt").arg(QLatin1String(sample)));
    InitializeMacros();
}

// Fills the table from the settings and brings the main window's sixteen buttons in line with bank
// 1. The order counts: colours get a default before they are read, startup slots come after the
// key slots, and the banks' names and flags are read before SelectBank stores them again.
void MorvaneMacros::InitializeMacros()
{
    const QString procedure = QStringLiteral("MorvaneMacros.InitializeMacros");
    // Every step stands alone: one bad value must not blank the rest of the
    // table, which a later save would then store.
    const auto step = [&procedure](auto &&body) { common::trapErrors(procedure, body); };

    Common::DebugLog(procedure);
    // While this is set, markChanged does nothing, so filling the boxes doesn't count as an edit.
    // The change handlers still store the texts they are given.
    InitializingMacros = true;
    // One font for all sixteen buttons; only its first application logs.
    display::StoredFont stored;
    step([&] {
        stored.name = Common::GetStringSetting(Keys::MacroFontName);
        stored.sizePoints = Common::GetIntegerSetting(Keys::MacroFontSize);
        stored.bold = Common::GetBooleanSetting(Keys::MacroFontBold);
        stored.italic = Common::GetBooleanSetting(Keys::MacroFontItalic);
    });
    MacroPanel *panel = shellLinks().panel();
    // Without a panel the table is filled all the same; the font and the buttons are left out.
    if (panel) {
        step([&] {
            const QByteArray sizeLine =
                (QStringLiteral("Missing Macro font size: ") + stored.name + QLatin1Char(' '))
                    .toUtf8();
            panel->setButtonFont(display::applyStoredFont(
                panel->buttonFont(), stored,
                {"Missing Macro font: ", sizeLine.constData()}));
        });
    }
    // Stays true as long as the key slots read so far are blank. The startup slots come last in
    // the loop, so they get a default from startupDefault only if no key slot holds a macro.
    bool allBlank = true;
    for (int slot = 0; slot < common::MacroSlot::kCount; ++slot) {
        const auto n = qint16(slot);
        const QString name = MacroName(slot);
        {
            // Clearing saves nothing: the stored text is read next.
            const QSignalBlocker title(MacroTitle[slot]);
            const QSignalBlocker contents(MacroContents[slot]);
            MacroTitle[slot]->clear();
            MacroContents[slot]->clear();
        }
        // The defaults are set before the reads below, so a colour that can't be read leaves a
        // usable value instead of the slot's earlier one.
        m_fontColor[slot] = kBlue;
        m_buttonColor[slot] = kButtonFaceColor;
        step([&] { MacroTitle[slot]->setText(Common::GetStringSetting(Keys::Title.at(slot))); });
        step([&] {
            // This is a copy, so the changed fallback holds for this one read. When a default is
            // used, setText makes MacroContents_Change store it like a typed text.
            platform::SettingKey key = Keys::Content.at(slot);
            if (allBlank)
                key.fallback = startupDefault(slot);
            MacroContents[slot]->setText(Common::GetStringSetting(key));
            if (slot < common::MacroSlot::kFirstStartup &&
                !MacroContents[slot]->text().trimmed().isEmpty())
                allBlank = false;
        });
        // When storedColor throws, the assignment doesn't take place and the default above
        // remains.
        step([&] { m_fontColor[slot] = storedColor(Keys::FontColor.at(slot)); });
        step([&] { m_buttonColor[slot] = storedColor(Keys::ButtonColor.at(slot)); });
        // Painted after both reads, since the box shows the two colours together.
        paintTitle(MacroTitle[slot], m_fontColor[slot], m_buttonColor[slot]);
        MacroTitle[slot]->setToolTip(QStringLiteral("title for the %1 macro (appears on macro buttons)").arg(name));
        MacroContents[slot]->setToolTip(
            QStringLiteral("specification of the %1 macro; double-click for multiline editor").arg(name));
        if (slot < common::MacroSlot::kFirstStartup) {
            step([&] {
                MacroExplainCheck[slot]->setChecked(Common::GetBooleanSetting(Keys::Explanation.at(n)));
            });
            MacroExplainCheck[slot]->setToolTip(
                QStringLiteral("check to enable the explanatory popup window for this macro"));
        }
        // The main window shows bank 1 at start.
        const qint16 button = slot < 8 ? n : slot >= 16 && slot < 24 ? qint16(slot - 8) : -1;
        // Slots 0 to 7 belong to buttons 0 to 7 and slots 16 to 23 to buttons 8 to 15, so slot 18
        // sets button 10. For the other slots button is -1.
        if (panel && button >= 0) {
            step([&] {
                panel->setButtonTitle(button, MacroTitle[slot]->text());
                panel->MacroCmd[std::size_t(button)]->setToolTip(QString());
                panel->setButtonForeColor(button, m_fontColor[slot]);
                panel->setButtonBackColor(button, m_buttonColor[slot]);
            });
        }
    }
    step([&] { SaveColorsCheck->setChecked(Common::GetBooleanSetting(Keys::SaveColors)); });
    // The handlers of the startup boxes only store their setting, so they don't need the guard.
    // Left set, the flag would keep later edits from marking a bank.
    InitializingMacros = false;
    step([&] { PSKStartupMacroCheck->setChecked(Common::GetBooleanSetting(Keys::PSKStartup)); });
    step([&] { RTTYStartupMacroCheck->setChecked(Common::GetBooleanSetting(Keys::RTTYStartup)); });
    step([&] { CWStartupMacroCheck->setChecked(Common::GetBooleanSetting(Keys::CWStartupMacro)); });
    step([&] {
        PhoneStartupMacroCheck->setChecked(Common::GetBooleanSetting(Keys::PhoneStartupMacro));
    });
    for (int bank = 1; bank <= 2; ++bank) {
        BankCaption[bank] = QStringLiteral("Macro bank ") + QString::number(bank);
        // Cleared first, so that a setting that can't be read leaves an empty name and an
        // unmodified bank.
        BankFilename[bank].clear();
        BankModified[bank] = false;
        step([&] { BankFilename[bank] = Common::GetStringSetting(Keys::BankFilename.at(bank)); });
        step([&] { BankModified[bank] = Common::GetBooleanSetting(Keys::BankModified.at(bank)); });
    }
    // Must come after the names and flags are read: it ends in UpdateBankCaption, which writes
    // bank 1's name and flag to the settings and would store blank ones in their place.
    SelectBank(1);
    Common::DebugLog(procedure + QStringLiteral(": complete"));
}

qint16 MorvaneMacros::selectedBank() const
{
    // Bank 1 is also the answer while neither button is checked; callers that care test for that
    // first.
    return BankSel[2]->isChecked() ? 2 : 1;
}

// Both ends are included: 0 and 7 mean eight slots. The range must stay below the startup slots,
// which have no explain box or colour buttons.
void MorvaneMacros::SelectSubBank(int first, int last, bool visible)
{
    for (int slot = first; slot <= last; ++slot) {
        MacroTitle[slot]->setVisible(visible);
        MacroContents[slot]->setVisible(visible);
        MacroExplainCheck[slot]->setVisible(visible);
        SetFontColorCmd[slot]->setVisible(visible);
        SetButtonColorCmd[slot]->setVisible(visible);
    }
}

// Shows the bank's two groups of eight slots, hides the other bank's and renames the key labels. A
// number other than 1 and 2 changes nothing. The choice concerns this window: which bank the main
// window's buttons show depends on the Alt state asked from PSKDisplay.
void MorvaneMacros::SelectBank(qint16 bank)
{
    if (bank != 1 && bank != 2)
        return;
    const bool alt = bank == 2;
    SelectSubBank(0, 7, !alt);
    SelectSubBank(16, 23, !alt);
    SelectSubBank(8, 15, alt);
    SelectSubBank(24, 31, alt);
    const QString prefix = alt ? QStringLiteral("alt ") : QString();
    for (int row = 0; row < 16; ++row) {
        QLabel *label = Flabel[row];
        // Row 0 is F5 and row 7 is F12; row 8 starts again with shift F5, since 8 - 3 = 5, and row
        // 15 is shift F12. Bank 2 puts "alt " before the name.
        label->setText(row < 8 ? prefix + QStringLiteral("F%1").arg(row + 5)
                               : prefix + QStringLiteral("shift F%1").arg(row - 3));
        // A key name wider than its place would run under the title box.
        QFont fitted = font();
        // Shrinks in half points from the window's 8.25. The last step can start at 6.25, so 5.75
        // is the smallest size reached, even if the name is still too wide.
        while (fitted.pointSizeF() > 6
               && QFontMetrics(fitted).horizontalAdvance(label->text()) > label->width() - 4)
            fitted.setPointSizeF(fitted.pointSizeF() - 0.5);
        label->setFont(fitted);
    }
    // If this changes the checked button, idToggled calls this method again for the same bank;
    // that inner call finds the button on and ends.
    BankSel[bank]->setChecked(true);
    UpdateBankCaption(bank);
}

void MorvaneMacros::UpdateBankCaption(qint16 bank)
{
    if (bank != 1 && bank != 2)
        return;
    // The caption follows the bank selected in this window, but the name and flag are stored for
    // the other bank too. Callers change BankFilename and BankModified first and then call this.
    if (BankSel[bank]->isChecked()) {
        MacroFrame->setTitle(bankFrameCaption(bank, BankFilename[bank], BankModified[bank]));
        UpdateMacroFrameCaption(bank);
    }
    Common::SaveSetting(Keys::BankFilename.at(bank), BankFilename[bank]);
    Common::SaveSetting(Keys::BankModified.at(bank), flagText(BankModified[bank]));
}

// Writes the bank's file name over the main window's macro buttons. It does so when the main
// window shows this bank, that is bank 2 with Alt on or bank 1 with Alt off. A bank without a file
// name leaves the caption as it stands.
void MorvaneMacros::UpdateMacroFrameCaption(qint16 bank)
{
    common::trapErrors(QStringLiteral("MorvaneMacros.UpdateMacroFrameCaption"), [&] {
        if (bank != 1 && bank != 2)
            return;
        if (BankFilename[bank].isEmpty())
            return;
        if ((bank == 2) != display::PSKDisplay::AltChecked())
            return;
        if (MacroPanel *panel = shellLinks().panel())
            panel->MacroFrame->setTitle(
                macroFrameCaption(BankFilename[bank], BankModified[bank]));
    });
}

// Finds the main window button that shows the slot at this moment. The answer is -1 without a main
// window, when Alt shows the other bank, or for a bank number other than 1 and 2; callers then
// leave the buttons alone.
qint16 MorvaneMacros::shownButton(qint16 slot, qint16 bank)
{
    if (!shellLinks().window())
        return -1;
    const bool alt = display::PSKDisplay::AltChecked();
    if ((bank == 2) != alt || (bank != 1 && bank != 2))
        return -1;
    return qint16(buttonForSlot(slot, alt));
}

void MorvaneMacros::markChanged()
{
    // InitializeMacros sets texts and check boxes through the same handlers as the operator, and
    // that must not count as an edit.
    if (InitializingMacros)
        return;
    const qint16 bank = selectedBank();
    BankModified[bank] = true;
    UpdateBankCaption(bank);
}

void MorvaneMacros::MacroTitle_Change(qint16 slot)
{
    common::trapErrors(QStringLiteral("MorvaneMacros.MacroTitle_Change"), [&] {
        // A slot that isn't on the main window gives -1. Its title is still stored, but no button
        // is renamed. A button number of 0 or more implies a main window, which is why the panel
        // is used below without a test.
        const qint16 button = shownButton(slot, qint16(bankOfSlot(slot)));
        if (button >= 0)
            shellLinks().builtPanel()->setButtonTitle(button, MacroTitle[slot]->text());
        Common::SaveSetting(Keys::Title.at(slot), MacroTitle[slot]->text());
        markChanged();
    });
}

void MorvaneMacros::MacroContents_Change(qint16 slot)
{
    common::trapErrors(QStringLiteral("MorvaneMacros.MacroContents_Change"), [&] {
        Common::SaveSetting(Keys::Content.at(slot), MacroContents[slot]->text());
        markChanged();
    });
}

void MorvaneMacros::MacroExplainCheck_Click(qint16 slot)
{
    common::trapErrors(QStringLiteral("MorvaneMacros.MacroExplainCheck_Click"), [&] {
        // Stored before markChanged, which returns early during InitializeMacros; the setting is
        // written in both cases.
        Common::SaveSetting(Keys::Explanation.at(slot),
                            MacroExplainCheck[slot]->isChecked() ? QStringLiteral("1")
                                                                 : QStringLiteral("0"));
        markChanged();
    });
}

namespace {

// The button is chosen from the caller's bank and the slot alone.
qint16 buttonOf(qint16 slot, qint16 bank)
{
    // The slot has to belong to the bank: in bank 1 slot 18 gives button 10, in bank 2 slot 10
    // gives 2 and slot 26 gives 10. Slot 3 with bank 2 would give -5, which the callers' range
    // test drops.
    if (bank == 1)
        return slot < 8 ? slot : qint16(slot - 8);
    return slot < 16 ? qint16(slot - 8) : qint16(slot - 16);
}

} // namespace

// Takes the colour into the table, the title box, the settings and, if the bank is the one the
// main window shows, its button. at() throws for a slot outside the table before anything is
// changed. The bank isn't marked as modified here.
void MorvaneMacros::SetFontColor(qint32 color, qint16 slot, qint16 bank)
{
    m_fontColor.at(std::size_t(slot)) = color;
    paintTitle(MacroTitle[slot], color, m_buttonColor[slot]);
    Common::SaveSetting(Keys::FontColor.at(slot), QString::number(m_fontColor[slot]));
    if (MacroPanel *panel = shellLinks().panel();
        panel && (bank == 1 || bank == 2) && (bank == 2) == display::PSKDisplay::AltChecked()) {
        const qint16 button = buttonOf(slot, bank);
        if (button >= 0 && button < 16)
            panel->setButtonForeColor(button, color);
    }
}

// The counterpart of SetFontColor for the background. The title box is repainted with the slot's
// present font colour, since paintTitle sets both at once.
void MorvaneMacros::SetButtonColor(qint32 color, qint16 slot, qint16 bank)
{
    m_buttonColor.at(std::size_t(slot)) = color;
    paintTitle(MacroTitle[slot], m_fontColor[slot], color);
    Common::SaveSetting(Keys::ButtonColor.at(slot), QString::number(m_buttonColor[slot]));
    if (MacroPanel *panel = shellLinks().panel();
        panel && (bank == 1 || bank == 2) && (bank == 2) == display::PSKDisplay::AltChecked()) {
        const qint16 button = buttonOf(slot, bank);
        if (button >= 0 && button < 16)
            panel->setButtonBackColor(button, color);
    }
}

void MorvaneMacros::SetExplanation(bool flag, qint16 slot, qint16 /*bank*/)
{
    // Startup slots have no explain box, so they are turned away before the pointer is used.
    if (slot < 0 || slot >= common::MacroSlot::kFirstStartup)
        return;
    MacroExplainCheck[slot]->setChecked(flag);
    // setChecked runs the handler that stores the flag only when the state changes. Storing it
    // here as well covers a flag that equals the present one.
    Common::SaveSetting(Keys::Explanation.at(slot), MacroExplainCheck[slot]->isChecked()
                                                        ? QStringLiteral("1")
                                                        : QStringLiteral("0"));
}

// Replaces a bank with the contents of a file. A file that can't be opened is logged without a
// message box, since startup macros also load banks by name; one that isn't a bank is logged and
// shown. In both cases the slots keep what they had.
void MorvaneMacros::LoadMacroBank(const QString &MacroFilename, qint16 Bank)
{
    Common::DebugLog(QStringLiteral("MorvaneMacros.LoadMacroBank, MacroFilename = %1, Bank = %2")
                         .arg(MacroFilename)
                         .arg(Bank));
    if (Bank != 1 && Bank != 2)
        return;
    // Only a regular file: a FIFO or a device would block the window.
    QFile file(MacroFilename);
    const QFileInfo info(MacroFilename);
    QString failure;
    // A folder exists but isn't a file, so it is reported as not regular, while a missing name is
    // reported as not found. open() is tried only when both tests pass.
    if (!info.isFile())
        failure = info.exists() ? QStringLiteral("not a regular file")
                                : QStringLiteral("file not found");
    else if (!file.open(QIODevice::ReadOnly))
        failure = file.errorString();
    if (!failure.isEmpty()) {
        Common::WriteLogLine(
            QStringLiteral("Unable to open macro file %1 : %2").arg(MacroFilename, failure));
        return;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    // The whole content is judged before the first box is changed, so a refused file can't leave
    // the bank half replaced.
    if (const std::optional<QString> problem = notABank(bytes)) {
        const QString line = QStringLiteral("The file %1 is not a macro bank: %2; macro bank %3 "
                                            "was left as it was")
                                 .arg(MacroFilename, *problem)
                                 .arg(Bank);
        Common::WriteLogLine(line);
        platform::prompts().messageBox(QStringLiteral("Morvane"), line,
                                       platform::Msg::OkOnly | platform::Msg::Exclamation);
        return;
    }
    const std::vector<SlotRecord> records = readBank(bytes);
    // Record i of the file belongs to slot order[i]. The order has sixteen places and isn't tested
    // against the number of records, so readBank must not return more than that. With fewer, the
    // remaining slots keep their macros.
    const std::array<int, 16> order = bankFileOrder(Bank);
    for (std::size_t i = 0; i < records.size(); ++i) {
        const auto slot = qint16(order[i]);
        const SlotRecord &record = records[i];
        MacroTitle[slot]->setText(record.title.title);
        // A colour or explain flag that the record doesn't carry leaves the slot's present one.
        if (record.title.fontColor)
            SetFontColor(*record.title.fontColor, slot, Bank);
        if (record.title.buttonColor)
            SetButtonColor(*record.title.buttonColor, slot, Bank);
        if (record.title.explain)
            SetExplanation(*record.title.explain, slot, Bank);
        MacroContents[slot]->setText(record.contents);
    }
    // Comes after the slots are filled: changed texts have run the change handlers, which mark the
    // selected bank as modified. Clearing the flag earlier would show a bank just loaded as
    // changed.
    BankFilename[Bank] = MacroFilename;
    BankModified[Bank] = false;
    UpdateBankCaption(Bank);
    Common::DebugLog(QStringLiteral("MorvaneMacros.LoadMacroBank complete"));
}

// Writes the bank's sixteen slots to a file. It returns true only after the file is written, and
// the bank's name and modified flag change at that point alone; after a refusal or a failed write
// the bank still counts as before.
bool MorvaneMacros::SaveMacroBank(const QString &MacroFilename, qint16 Bank)
{
    if (Bank != 1 && Bank != 2)
        return false;
    std::vector<SlotToWrite> records;
    // The records are gathered in file order, the same order LoadMacroBank uses for reading. One
    // slot over the limit ends the save before the file is touched.
    for (const int slot : bankFileOrder(Bank)) {
        if (MacroContents[slot]->text().size() > kMaxContentsLength) {
            platform::prompts().messageBox(
                QStringLiteral("Morvane"),
                QStringLiteral("Macro %1 is longer than 32,767 characters; bank not saved")
                    .arg(MacroName(slot)),
                platform::Msg::OkOnly | platform::Msg::Exclamation);
            return false;
        }
        records.push_back({MacroTitle[slot]->text(), MacroContents[slot]->text(),
                           MacroExplainCheck[slot]->isChecked(), m_fontColor[slot],
                           m_buttonColor[slot]});
    }
    // writeBank builds the complete content first. The check box decides whether the colours go
    // into it.
    if (!platform::writeWholeFile(MacroFilename,
                                  writeBank(records, SaveColorsCheck->isChecked()))) {
        const QString line =
            QStringLiteral("Error while writing macro file %1 : the file could not be replaced")
                .arg(MacroFilename);
        Common::WriteLogLine(line);
        platform::prompts().messageBox(QStringLiteral("Morvane"), line,
                                       platform::Msg::OkOnly | platform::Msg::Critical);
        return false;
    }
    BankFilename[Bank] = MacroFilename;
    BankModified[Bank] = false;
    UpdateBankCaption(Bank);
    return true;
}

namespace {

// The callers pass either a file or the Scripts folder as fileName.
platform::FileDialogRequest bankFileRequest(bool save, qint16 bank, const QString &fileName)
{
    platform::FileDialogRequest request;
    request.save = save;
    request.title = (save ? QStringLiteral("Save macro bank %1 to file")
                          : QStringLiteral("Load macro bank %1 from file"))
                        .arg(bank);
    request.filters = {QStringLiteral("Text (*.txt)"), QStringLiteral("*.txt")};
    request.defaultExtension = QStringLiteral("txt");
    request.fileName = fileName;
    return request;
}

} // namespace

void MorvaneMacros::LoadCmd_Click()
{
    common::trapErrors(QStringLiteral("MorvaneMacros.LoadCmd_Click"), [&] {
        // The bank is taken before the dialog opens, so the title of the dialog and the load
        // concern the same bank.
        const qint16 bank = selectedBank();
        const platform::FileDialogAnswer answer = platform::prompts().fileDialog(
            this, bankFileRequest(false, bank, platform::userFile(QStringLiteral("Scripts"))));
        // Only result 1 together with a name leads to a load; another answer leaves the table
        // alone.
        if (answer.result == 1 && !answer.fileName.isEmpty())
            LoadMacroBank(answer.fileName, bank);
    });
}

void MorvaneMacros::SaveCmd_Click()
{
    common::trapErrors(QStringLiteral("MorvaneMacros.SaveCmd_Click"), [&] {
        const qint16 bank = selectedBank();
        const QString recorded = BankFilename[bank];
        // Starts from the bank's own file if that still exists, otherwise from the Scripts folder.
        const QString start = !recorded.isEmpty() && QFileInfo(recorded).isFile()
                                  ? recorded
                                  : platform::userFile(QStringLiteral("Scripts"));
        const platform::FileDialogAnswer answer =
            platform::prompts().fileDialog(this, bankFileRequest(true, bank, start));
        if (answer.result == 1 && !answer.fileName.isEmpty())
            SaveMacroBank(answer.fileName, bank);
    });
}

namespace {

// 1 Shift, 2 Ctrl, 4 Alt, as the "set" buttons' presses record them.
qint16 shiftState(Qt::KeyboardModifiers modifiers)
{
    // The parts add up: Ctrl with Shift gives 3, so a caller that tests for 2 means Ctrl alone.
    return qint16((modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0)
                  | (modifiers & Qt::AltModifier ? 4 : 0));
}

} // namespace

void MorvaneMacros::SetFontColorCmd_Click(qint16 slot)
{
    common::trapErrors(QStringLiteral("MorvaneMacros.SetFontColorCmd_Click"), [&] {
        // selectedBank would answer 1 with neither button checked, so that case is ruled out
        // first.
        if (!BankSel[1]->isChecked() && !BankSel[2]->isChecked())
            return;
        const qint16 bank = selectedBank();
        // eventFilter recorded these keys at the mouse press. 0 is black in the 0x00BBGGRR form
        // and is set without opening the colour selector.
        if (ColorButtonShift == 2) {
            SetFontColor(0, slot, bank);
            return;
        }
        SetFontColor(qint32(config::chooseColor(quint32(m_fontColor.at(std::size_t(slot))))), slot,
                     bank);
    });
}

void MorvaneMacros::SetButtonColorCmd_Click(qint16 slot)
{
    common::trapErrors(QStringLiteral("MorvaneMacros.SetButtonColorCmd_Click"), [&] {
        if (!BankSel[1]->isChecked() && !BankSel[2]->isChecked())
            return;
        const qint16 bank = selectedBank();
        // With Ctrl alone the slot goes back to the colour InitializeMacros gives it by default,
        // again without the colour selector.
        if (ColorButtonShift == 2) {
            // The Load button's background: the system button face.
            SetButtonColor(kButtonFaceColor, slot, bank);
            return;
        }
        SetButtonColor(qint32(config::chooseColor(quint32(m_buttonColor.at(std::size_t(slot))))),
                       slot, bank);
    });
}

void MorvaneMacros::MacroFontCmd_Click()
{
    common::trapErrors(QStringLiteral("MorvaneMacros.MacroFontCmd_Click"), [&] {
        MacroPanel &panel = *shellLinks().builtPanel();
        const QFont current = panel.buttonFont();
        // The dialog starts from the font the buttons have now, not from the stored settings.
        platform::FontChoice preset;
        preset.name = current.family();
        preset.sizePoints = current.pointSizeF();
        preset.bold = current.bold();
        preset.italic = current.italic();
        const platform::Result<platform::FontChoice> chosen =
            config::ConfigSelector(this).ShowFont(preset);
        if (!chosen) {
            // A cancelled dialog is no error and leaves the font as it is; another error number is
            // thrown to the trap around this handler.
            if (chosen.error() != config::ConfigSelector::kCancelError)
                throw int(chosen.error());
            return;
        }
        QFont font = display::withStoredFace(current, chosen.value().name);
        // Qt takes only sizes above zero, so without a usable size the present one stays.
        if (chosen.value().sizePoints > 0)
            font.setPointSizeF(chosen.value().sizePoints);
        font.setBold(chosen.value().bold);
        font.setItalic(chosen.value().italic);
        // The buttons change before the settings are written. InitializeMacros reads the same four
        // settings at the next start, the size as a number and the two flags as words.
        panel.setButtonFont(font);
        Common::SaveSetting(Keys::MacroFontName, chosen.value().name);
        Common::SaveSetting(Keys::MacroFontSize, QString::number(chosen.value().sizePoints));
        Common::SaveSetting(Keys::MacroFontBold, flagText(chosen.value().bold));
        Common::SaveSetting(Keys::MacroFontItalic, flagText(chosen.value().italic));
    });
}

void MorvaneMacros::HelpCmd_Click()
{
    common::trapErrors(QStringLiteral("MorvaneMacros.HelpCmd_Click"),
                           [] { common::Common::InvokeHelp(QStringLiteral("Macros.htm")); });
}

void MorvaneMacros::MacroContents_DblClick(qint16 index)
{
    common::trapErrors(QStringLiteral("MorvaneMacros.MacroContents_DblClick"), [&] {
        // Asking for instance() would create the editor, so the index is tested first.
        if (index >= 0 && index < common::MacroSlot::kCount)
            MorvaneMacroEditor::instance().EditMacro(index);
    });
}

void MorvaneMacros::MacroContents_DragDrop(qint16 index, const QString &fileName)
{
    common::trapErrors(QStringLiteral("MorvaneMacros.MacroContents_DragDrop"), [&] {
        if (index < 0 || index >= common::MacroSlot::kCount)
            return;
        QLineEdit *box = MacroContents[std::size_t(index)];
        const QString command = QStringLiteral("<file: ") + fileName + QLatin1Char('>');
        QString text = box->text();
        const int caret = box->cursorPosition();
        if (caret == 0)
            text += command;
        else
            text.insert(caret, command);
        // Set through the box, so that MacroContents_Change stores the new text as it does for
        // typing.
        box->setText(text);
    });
}

// Watches the contents boxes and the colour buttons. Returning true keeps an event from the
// widget, which is done for double clicks, drags and drops on a contents box. A mouse press is
// just noted and goes on, or the button would send no click.
bool MorvaneMacros::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // Of the watched widgets only the colour buttons are push buttons, so a press in a
        // contents box leaves the recorded keys alone.
        if (qobject_cast<QPushButton *>(watched))
            ColorButtonShift = shiftState(static_cast<QMouseEvent *>(event)->modifiers());
        break;
    case QEvent::MouseButtonDblClick:
        if (watched->property("slot").isValid()) {
            MacroContents_DblClick(qint16(watched->property("slot").toInt()));
            return true;
        }
        break;
    case QEvent::DragEnter:
    case QEvent::DragMove:
        // The box's own handling would move the caret that decides where the
        // command goes.
        if (watched->property("slot").isValid()) {
            auto *drag = static_cast<QDropEvent *>(event);
            if (drag->mimeData()->hasUrls() || drag->mimeData()->hasText())
                drag->acceptProposedAction();
            else
                drag->ignore();
            return true;
        }
        break;
    case QEvent::Drop:
        if (watched->property("slot").isValid()) {
            auto *drop = static_cast<QDropEvent *>(event);
            const QMimeData *data = drop->mimeData();
            QString name;
            // The first URL counts if it names a local file; further ones are ignored. Otherwise
            // the dropped text is taken as the name, unchecked.
            if (data->hasUrls() && !data->urls().isEmpty() && data->urls().first().isLocalFile())
                name = data->urls().first().toLocalFile();
            else if (data->hasText())
                name = data->text();
            // Without a name the drop isn't accepted, but it is still kept from the box, whose own
            // handling would insert the text as it is.
            if (!name.isEmpty()) {
                MacroContents_DragDrop(qint16(watched->property("slot").toInt()), name);
                drop->acceptProposedAction();
            }
            return true;
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// Asks the transmitter that belongs to the current mode; the others aren't looked at. Without a
// main window there is no mode to ask about, and the answer is false. closeEvent uses this to
// refuse a close.
bool MorvaneMacros::currentModeTransmitting() const
{
    if (!shellLinks().window())
        return false;
    switch (common::familyOf(shellLinks().currentMode())) {
    case common::ModeFamily::PSK: return psk::PSKXcvr::Transmitting();
    case common::ModeFamily::RTTY:
        // In RTTY either the external modem or the engine can be the one that sends, so both are
        // asked.
        return rtty::RTTYModemModule::Transmitting() || rtty::MMTTYModule::Transmitting();
    case common::ModeFamily::CW: return cw::CWXcvr::CWTransmitting();
    case common::ModeFamily::Phone: return phone::PhoneXcvr::PhoneTransmitting();
    default: return false;
    }
}

void MorvaneMacros::savePlace()
{
    // The position is measured in the normal window state, since a minimised window's frame says
    // nothing about its usual place. The earlier state is put back afterwards.
    const Qt::WindowStates remembered = windowState();
    setWindowState(Qt::WindowNoState);
    const QRect frame = frameGeometry();
    using common::GeneralSettings;
    // Stored in twips under the window's object name, the same keys showAtSavedPlace reads.
    Common::SaveSetting(GeneralSettings::WindowLeft.of(objectName()),
                        QString::number(mainwindow::toTwips(frame.x())));
    Common::SaveSetting(GeneralSettings::WindowTop.of(objectName()),
                        QString::number(mainwindow::toTwips(frame.y())));
    setWindowState(remembered);
}

// Only the operator closes the window (the program's end destroys it through
// unload()), so a close hides it.
void MorvaneMacros::closeEvent(QCloseEvent *event)
{
    // Ignored at once, because this method hides the window itself or keeps it open; an accepted
    // event would hide it in both cases.
    event->ignore();
    bool refused = false;
    common::trapErrors(QStringLiteral("MorvaneMacros.Form_QueryUnload"), [&] {
        if (currentModeTransmitting()) {
            // The reason is shown in the title, without a message box during a transmission. It
            // stays there until a later close succeeds and sets the plain title again.
            setWindowTitle(QStringLiteral("Morvane Macros (can't close while transmitting)"));
            refused = true;
            return;
        }
        setWindowTitle(QStringLiteral("Morvane Macros"));
        savePlace();
    });
    // refused is set inside the trap and tested outside. An error while the place is saved leaves
    // it false, so the window still hides.
    if (refused)
        return;
    hide();
    shellLinks().restoreFocus();
}

void MorvaneMacros::Form_Unload()
{
    // No test for a transmission here: unlike closeEvent, this can't keep the window open, and
    // just the place is stored.
    common::trapErrors(QStringLiteral("MorvaneMacros.Form_QueryUnload"), [this] { savePlace(); });
}

void MorvaneMacros::showAtSavedPlace()
{
    using common::GeneralSettings;
    const qint32 left = Common::GetLongSetting(GeneralSettings::WindowLeft.of(objectName()));
    const qint32 top = Common::GetLongSetting(GeneralSettings::WindowTop.of(objectName()));
    // Starts from the present position, so a stored -1 leaves that coordinate as it is. The two
    // are judged apart: one may be stored without the other.
    QPoint place = pos();
    if (left != -1)
        place.setX(mainwindow::toPixels(left));
    if (top != -1)
        place.setY(mainwindow::toPixels(top));
    // move() places the frame, title bar included, which matches the frameGeometry that savePlace
    // stored. It comes before show(), so the window doesn't jump.
    move(place);
    show();
}

void MorvaneMacros::MacroError(qint16 MacroNumber, const QString &ErrorText)
{
    // For some errors macroErrorMessage may give no message, and then nothing is shown.
    if (const std::optional<QString> message = macroErrorMessage(MacroNumber, ErrorText))
        platform::prompts().messageBox(QStringLiteral("Morvane"), *message, platform::Msg::OkOnly);
}

namespace {

QString echoOf(const QString &cmd)
{
    return QLatin1Char('<') + cmd + QLatin1Char('>');
}

} // namespace

// Carries out the commands around sending: QSO start and end, transmit control, line ends,
// clearing the pane, the keyer's port and the focus. In a run they act or add control text; in a
// preview they add at most a readable form. The branches that need the main window do nothing
// without it, and the outcome is done in either case.
CommandOutcome MorvaneMacros::transmitControl(const ScannedCommand &command, bool run,
                                              QString &output)
{
    const QString &cmd = command.cmd;
    const QLatin1String keyword(commandTable()[std::size_t(command.entry)].keyword);
    const MacroShellLinks &links = shellLinks();
    const bool main = links.window() != nullptr;
    if (keyword == QLatin1String("beginqso") || keyword == QLatin1String("endqso")) {
        const bool begin = keyword == QLatin1String("beginqso");
        if (!run) {
            output += begin ? QStringLiteral("<BeginQSO>") : QStringLiteral("<EndQSO>");
        } else if (begin) {
            logging::PSKMinilog::StartQSO(display::PSKDisplay::GetCurrentPane());
        } else {
            logging::PSKMinilog::StopQSO(display::PSKDisplay::GetCurrentPane());
        }
    } else if (keyword == QLatin1String("start") || keyword == QLatin1String("stop")
               || keyword == QLatin1String("cwid")) {
        // In a run the number goes into the output through controlTriple, so it takes effect at
        // its place in the text. A preview shows the keyword in brackets.
        const int value = keyword == QLatin1String("start") ? 19
                          : keyword == QLatin1String("stop") ? 17
                                                             : 18;
        output += run ? controlTriple(value) : echoOf(QString(keyword));
    } else if (keyword == QLatin1String("enter")) {
        // A run adds CR alone, while a preview adds CR LF, the program's line break.
        output += run ? QStringLiteral("\r") : QStringLiteral("\r\n");
    } else if (keyword == QLatin1String("newline")) {
        // Nothing shows for it in a preview.
        if (run)
            output += QLatin1Char('\n');
    } else if (keyword == QLatin1String("clear_transmit_pane")) {
        if (!run) {
            output += echoOf(cmd);
        } else if (main) {
            // The visible text goes first, then what the transceiver still has buffered. Phone is
            // left out, and for the other families TransceiverFor may give null, which is tested.
            links.clearTransmitPaneText();
            const mainwindow::keys::Family family = links.family();
            if (family != mainwindow::keys::Family::Phone) {
                if (common::Transceiver *transceiver = mainwindow::keys::TransceiverFor(family))
                    transceiver->ClearTXBuffer();
            }
        }
    } else if (keyword == QLatin1String("comment:")) {
        // A run adds nothing for a comment, so it is seen in a preview alone.
        if (!run)
            output += echoOf(cmd);
    } else if (keyword == QLatin1String("winkeyoutport: ")) {
        // 15 is the length of the keyword with its colon and blank; the rest, trimmed, names the
        // port.
        if (run)
            cw::WinKeyModule::SetOutputPort(cmd.mid(15).trimmed());
        else
            output += echoOf(cmd);
    } else if (keyword == QLatin1String("repeat:")) {
        // Read by the runner before the expansion.
    } else if (keyword == QLatin1String("focus: ")) {
        if (!run) {
            output += echoOf(cmd);
        } else if (main) {
            // 7 is the length of the keyword with its colon and blank. The target isn't trimmed,
            // so further blanks count as part of the name.
            const QString target = cmd.mid(7);
            // focusMacroTarget tells whether the name is known. An unknown name leaves no record
            // of a focus change on the panel.
            bool known = false;
            // A field that cannot take the focus is skipped; the record stays.
            try {
                known = links.focusMacroTarget(target);
            } catch (...) {
                known = true;
            }
            if (known)
                links.panel()->SetMacroFocusChange(true, target);
        }
    }
    return CommandOutcome::done();
}

// Expands one macro and returns the text to send or show; ExecuteActions separates a run from a
// preview. State that belongs to one expansion is reset first, then scanMacro calls the handler
// for the commands it finds. An empty result can mean an empty macro or an ending other than Done.
QString MorvaneMacros::ExpandMacroContents(bool ExecuteActions, qint16 MacroNumber,
                                          const QString &theInput)
{
    const QString procedure = QStringLiteral("MorvaneMacros.ExpandMacroContents");
    Common::DebugLog(procedure + QStringLiteral(", ExecuteActions = ") + flagText(ExecuteActions)
                     + QStringLiteral(", theInput = ") + theInput);
    const MacroShellLinks &links = shellLinks();
    // A focus change recorded by an earlier macro must not count for this one, so the record is
    // cleared before the scan.
    if (MacroPanel *panel = links.panel())
        panel->SetMacroFocusChange(false, QString());
    // 15 is the speed that holds without a CW panel or with a speed box that isn't a number. The
    // two members start anew with each expansion.
    m_cwSpeed = 15;
    m_loggingFailed = false;
    if (cw::CwPanel *cw = links.cw()) {
        // Only a run puts 15 into a speed box that holds no number: a
        // preview (a mouse resting on a button) must change nothing.
        common::trapErrors(procedure, [&] {
            const platform::Result<qint16> speed = platform::textToInt16(cw->wpmText());
            if (speed) {
                m_cwSpeed = *speed;
            } else if (ExecuteActions) {
                suitelinks::PSKDDEClient::SuppressDDECWSpeedUpdate(false);
                cw->setWpmText(QStringLiteral("15"));
            }
        });
    }
    // The one place where a command meets its method: the entry found by the scanner is an index
    // into commandTable, and the family there picks the method. Output passes by reference, so a
    // method can add to the text so far or replace it.
    const CommandHandler handler = [&](const ScannedCommand &command, QString &output) {
        Common::DebugLog(procedure + QStringLiteral(", Cmd = ") + command.cmd);
        // No exception leaves the handler. A thrown int is taken as the error number, and anything
        // else becomes InvalidProcedureCall, so that the scan ends with a Failed outcome instead
        // of being torn off.
        try {
            switch (commandTable()[std::size_t(command.entry)].family) {
            case CommandFamily::TransmitControl:
                return transmitControl(command, ExecuteActions, output);
            case CommandFamily::QsoStation:
                return qsoStation(command, ExecuteActions, output);
            case CommandFamily::StationCall:
                return stationCall(command, ExecuteActions, output);
            case CommandFamily::LoggingQso:
                return loggingQso(command, ExecuteActions, output);
            case CommandFamily::StationContest:
                return stationContest(command, ExecuteActions, output);
            case CommandFamily::PreviousQso:
                return previousQsoCommand(command, ExecuteActions, output);
            case CommandFamily::ModeBandFrequency:
                return modeBandFrequency(command, ExecuteActions, output);
            case CommandFamily::Spot:
                return spotCommand(command, ExecuteActions, output);
            case CommandFamily::TuneSpeed:
                return tuneSpeed(command, ExecuteActions, output);
            case CommandFamily::ModeSetting:
                return modeSetting(command, ExecuteActions, output);
            case CommandFamily::FileInsertion:
                // The only family that also gets the macro's number.
                return fileInsertion(command, ExecuteActions, MacroNumber, output);
            case CommandFamily::BankArchiveChannel:
                return bankArchiveChannel(command, ExecuteActions, output);
            case CommandFamily::XcvrSequence:
                return xcvrSequence(command, ExecuteActions, output);
            case CommandFamily::XcvrFrequency:
                return xcvrFrequency(command, ExecuteActions, output);
            case CommandFamily::PhoneSound:
                return phoneSound(command, ExecuteActions, output);
            }
            return CommandOutcome::done();
        } catch (int number) {
            return CommandOutcome::failed(number);
        } catch (...) {
            return CommandOutcome::failed(int(platform::Err::InvalidProcedureCall));
        }
    };
    // Commands act while the text is scanned, in the order in which they stand. What an earlier
    // one has done stays done if a later one fails.
    const ScanResult result = scanMacro(theInput, ExecuteActions, handler);
    switch (result.ending) {
    case CommandOutcome::Done:
        Common::DebugLog(procedure + QStringLiteral(" complete"));
        return result.output;
    case CommandOutcome::Fatal:
        // A fatal outcome is an error in the macro itself: the operator gets a message with its
        // number, and the text expanded so far is dropped.
        MacroError(MacroNumber, result.errorText);
        Common::DebugLog(procedure + QStringLiteral(" terminating, ") + result.errorText);
        return {};
    case CommandOutcome::Failed:
        // A failed outcome is reported as a program error, together with the part of the macro
        // that was still to be expanded, which shows where it stopped.
        Common::ReportProgramError(result.errorNumber,
                                   procedure + QStringLiteral(": ") + result.remaining);
        // Back to the value Form_Load gives it, so that a macro that broke off doesn't leave its
        // own setting to the next one.
        ClearTuneOnMacroExecution = true;
        return {};
    }
    return {};
}

bool MorvaneMacros::GetClearTuneOnMacroExecution() const
{
    return ClearTuneOnMacroExecution;
}

QString MorvaneMacros::CWCutNumbers(const QString &text) const
{
    // Outside CW, or with the check box for cut numbers in macros off, the text comes back
    // unchanged.
    if (!shellLinks().isMode(common::OperatingMode::CW)
        || !config::cwCheck(config::CwCheck::CutMacros))
        return text;
    // The second argument chooses between the two ways to write a zero; it is true when the
    // setting is 0.
    return cutNumbers(text, config::cwCutZero() == 0);
}

} // namespace macros
