#include "macros/MorvaneMacros.h"

#include "common/Common.h"
#include "common/SettingsKeys.h"
#include "common/SharedTypes.h"
#include "macros/MacroBankFile.h"
#include "macros/MacroSlots.h"
#include "mainwindow/ErrorTrap.h"
#include "platform/CallJournal.h"
#include "platform/AppFolders.h"
#include "platform/ErrorNumbers.h"
#include "platform/PromptService.h"
#include "platform/Services.h"
#include "platform/WholeFile.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QPalette>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>

#include <limits>

namespace macros {

namespace {

using Keys = common::MacroSettings;
namespace Common = common::Common;
constexpr qint32 kBlue = 16711680;
constexpr qint32 kButtonFace = std::numeric_limits<qint32>::min() + 0x0F;

// A system colour is the platform palette's; the rest are 0x00BBGGRR.
QColor toColor(qint32 value)
{
    if (value < 0) {
        const QPalette palette = QApplication::palette();
        switch (value - std::numeric_limits<qint32>::min()) {
        case 5: return palette.color(QPalette::Base);
        case 8: return palette.color(QPalette::Text);
        case 18: return palette.color(QPalette::ButtonText);
        default: return palette.color(QPalette::Button);
        }
    }
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

void paintTitle(QLineEdit *box, qint32 fore, qint32 back)
{
    QPalette palette = box->palette();
    palette.setColor(QPalette::Text, toColor(fore));
    palette.setColor(QPalette::Base, toColor(back));
    box->setPalette(palette);
}

// A stored colour, error 380 when it is neither 0x00BBGGRR nor a system colour.
qint32 storedColor(const platform::SettingKey &key)
{
    bool ok = false;
    const qint64 value = Common::GetStringSetting(key).trimmed().toLongLong(&ok);
    if (!ok)
        return key.fallback.toInt();
    if (!isStoredColor(value))
        throw int(platform::Err::InvalidPropertyValue);
    return qint32(value);
}

QString flagText(bool flag)
{
    return flag ? QStringLiteral("True") : QStringLiteral("False");
}

} // namespace

MorvaneMacros::MorvaneMacros()
{
    setObjectName(QStringLiteral("MorvaneMacros"));
    setWindowTitle(QStringLiteral("Morvane Macros"));
    MacroFrame = new QGroupBox(this);
    BankSel[1] = new QRadioButton(QStringLiteral("Bank 1"), MacroFrame);
    BankSel[2] = new QRadioButton(QStringLiteral("Bank 2"), MacroFrame);
    m_bankGroup = new QButtonGroup(this);
    m_bankGroup->addButton(BankSel[1], 1);
    m_bankGroup->addButton(BankSel[2], 2);
    connect(m_bankGroup, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked)
            mainwindow::trapErrors(QStringLiteral("MorvaneMacros.BankSel_Click"),
                                   [&] { SelectBank(qint16(id)); });
    });
    SaveColorsCheck = new QCheckBox(QStringLiteral("Save colors"), MacroFrame);
    connect(SaveColorsCheck, &QCheckBox::toggled, this, [](bool on) {
        Common::SaveSetting(Keys::SaveColors, on ? QStringLiteral("1") : QStringLiteral("0"));
    });

    const auto *noBrackets =
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^<>]*")), this);
    for (int slot = 0; slot < common::MacroSlot::kCount; ++slot) {
        const auto n = qint16(slot);
        QWidget *parent = slot < common::MacroSlot::kFirstStartup ? static_cast<QWidget *>(MacroFrame) : this;
        MacroTitle[slot] = new QLineEdit(parent);
        MacroContents[slot] = new QLineEdit(parent);
        // Stored texts may be longer than a box's default limit; never cut them.
        MacroTitle[slot]->setMaxLength(std::numeric_limits<int>::max());
        MacroContents[slot]->setMaxLength(std::numeric_limits<int>::max());
        MacroTitle[slot]->setValidator(noBrackets);
        m_fontColor[slot] = kBlue;
        m_buttonColor[slot] = kButtonFace;
        connect(MacroTitle[slot], &QLineEdit::textChanged, this, [this, n] { MacroTitle_Change(n); });
        connect(MacroContents[slot], &QLineEdit::textChanged, this,
                [this, n] { MacroContents_Change(n); });
        if (slot < common::MacroSlot::kFirstStartup) {
            MacroExplainCheck[slot] = new QCheckBox(MacroFrame);
            connect(MacroExplainCheck[slot], &QCheckBox::toggled, this,
                    [this, n] { MacroExplainCheck_Click(n); });
        } else {
            MacroTitle[slot]->hide();
        }
    }

    const auto startupBox = [this](const char *caption, const platform::SettingKey &key) {
        auto *box = new QCheckBox(QString::fromLatin1(caption), this);
        connect(box, &QCheckBox::toggled, this, [&key](bool on) {
            Common::SaveSetting(key, on ? QStringLiteral("1") : QStringLiteral("0"));
        });
        return box;
    };
    PSKStartupMacroCheck = startupBox("PSK startup macro", Keys::PSKStartup);
    RTTYStartupMacroCheck = startupBox("RTTY startup macro", Keys::RTTYStartup);
    CWStartupMacroCheck = startupBox("CW startup macro", Keys::CWStartupMacro);
    PhoneStartupMacroCheck = startupBox("Phone startup macro", Keys::PhoneStartupMacro);

    DelayedXcvrCommandTimer.setSingleShot(true);
    DelayedXcvrSequenceTimer.setSingleShot(true);
}

void MorvaneMacros::Form_Load()
{
    // The start-up macros load these banks by name from the operator's folder.
    for (const char *sample : {"psk", "rtty", "cw"})
        platform::userFile(QStringLiteral("Scripts/%1 sample.txt").arg(QLatin1String(sample)));
    InitializeMacros();
}

void MorvaneMacros::InitializeMacros()
{
    const QString procedure = QStringLiteral("MorvaneMacros.InitializeMacros");
    // Every step stands alone: one bad value must not blank the rest of the
    // table, which a later save would then store.
    const auto step = [&procedure](auto &&body) { mainwindow::trapErrors(procedure, body); };

    Common::DebugLog(procedure);
    InitializingMacros = true;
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
        m_fontColor[slot] = kBlue;
        m_buttonColor[slot] = kButtonFace;
        step([&] { MacroTitle[slot]->setText(Common::GetStringSetting(Keys::Title.at(slot))); });
        step([&] {
            platform::SettingKey key = Keys::Content.at(slot);
            if (allBlank)
                key.fallback = startupDefault(slot);
            MacroContents[slot]->setText(Common::GetStringSetting(key));
            if (slot < common::MacroSlot::kFirstStartup &&
                !MacroContents[slot]->text().trimmed().isEmpty())
                allBlank = false;
        });
        step([&] { m_fontColor[slot] = storedColor(Keys::FontColor.at(slot)); });
        step([&] { m_buttonColor[slot] = storedColor(Keys::ButtonColor.at(slot)); });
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
    }
    step([&] { SaveColorsCheck->setChecked(Common::GetBooleanSetting(Keys::SaveColors)); });
    InitializingMacros = false;
    step([&] { PSKStartupMacroCheck->setChecked(Common::GetBooleanSetting(Keys::PSKStartup)); });
    step([&] { RTTYStartupMacroCheck->setChecked(Common::GetBooleanSetting(Keys::RTTYStartup)); });
    step([&] { CWStartupMacroCheck->setChecked(Common::GetBooleanSetting(Keys::CWStartupMacro)); });
    step([&] {
        PhoneStartupMacroCheck->setChecked(Common::GetBooleanSetting(Keys::PhoneStartupMacro));
    });
    for (int bank = 1; bank <= 2; ++bank) {
        BankCaption[bank] = QStringLiteral("Macro bank ") + QString::number(bank);
        BankFilename[bank].clear();
        BankModified[bank] = false;
        step([&] { BankFilename[bank] = Common::GetStringSetting(Keys::BankFilename.at(bank)); });
        step([&] { BankModified[bank] = Common::GetBooleanSetting(Keys::BankModified.at(bank)); });
    }
    SelectBank(1);
    Common::DebugLog(procedure + QStringLiteral(": complete"));
}

qint16 MorvaneMacros::selectedBank() const
{
    return BankSel[2]->isChecked() ? 2 : 1;
}

void MorvaneMacros::SelectSubBank(int first, int last, bool visible)
{
    for (int slot = first; slot <= last; ++slot) {
        MacroTitle[slot]->setVisible(visible);
        MacroContents[slot]->setVisible(visible);
        MacroExplainCheck[slot]->setVisible(visible);
    }
}

void MorvaneMacros::SelectBank(qint16 bank)
{
    if (bank != 1 && bank != 2)
        return;
    const bool alt = bank == 2;
    SelectSubBank(0, 7, !alt);
    SelectSubBank(16, 23, !alt);
    SelectSubBank(8, 15, alt);
    SelectSubBank(24, 31, alt);
    BankSel[bank]->setChecked(true);
    UpdateBankCaption(bank);
}

void MorvaneMacros::UpdateBankCaption(qint16 bank)
{
    if (bank != 1 && bank != 2)
        return;
    if (BankSel[bank]->isChecked()) {
        MacroFrame->setTitle(bankFrameCaption(bank, BankFilename[bank], BankModified[bank]));
        UpdateMacroFrameCaption(bank);
    }
    Common::SaveSetting(Keys::BankFilename.at(bank), BankFilename[bank]);
    Common::SaveSetting(Keys::BankModified.at(bank), flagText(BankModified[bank]));
}

void MorvaneMacros::UpdateMacroFrameCaption(qint16 bank)
{
    platform::CallJournal::Record("MorvaneMacros.UpdateMacroFrameCaption", {QString::number(bank)});
}

void MorvaneMacros::markChanged()
{
    if (InitializingMacros)
        return;
    const qint16 bank = selectedBank();
    BankModified[bank] = true;
    UpdateBankCaption(bank);
}

void MorvaneMacros::MacroTitle_Change(qint16 slot)
{
    mainwindow::trapErrors(QStringLiteral("MorvaneMacros.MacroTitle_Change"), [&] {
        Common::SaveSetting(Keys::Title.at(slot), MacroTitle[slot]->text());
        markChanged();
    });
}

void MorvaneMacros::MacroContents_Change(qint16 slot)
{
    mainwindow::trapErrors(QStringLiteral("MorvaneMacros.MacroContents_Change"), [&] {
        Common::SaveSetting(Keys::Content.at(slot), MacroContents[slot]->text());
        markChanged();
    });
}

void MorvaneMacros::MacroExplainCheck_Click(qint16 slot)
{
    mainwindow::trapErrors(QStringLiteral("MorvaneMacros.MacroExplainCheck_Click"), [&] {
        Common::SaveSetting(Keys::Explanation.at(slot),
                            MacroExplainCheck[slot]->isChecked() ? QStringLiteral("1")
                                                                 : QStringLiteral("0"));
        markChanged();
    });
}

void MorvaneMacros::SetFontColor(qint32 color, qint16 slot, qint16 /*bank*/)
{
    m_fontColor.at(std::size_t(slot)) = color;
    paintTitle(MacroTitle[slot], color, m_buttonColor[slot]);
    Common::SaveSetting(Keys::FontColor.at(slot), QString::number(color));
}

void MorvaneMacros::SetButtonColor(qint32 color, qint16 slot, qint16 /*bank*/)
{
    m_buttonColor.at(std::size_t(slot)) = color;
    paintTitle(MacroTitle[slot], m_fontColor[slot], color);
    Common::SaveSetting(Keys::ButtonColor.at(slot), QString::number(color));
}

void MorvaneMacros::SetExplanation(bool flag, qint16 slot, qint16 /*bank*/)
{
    if (slot >= 0 && slot < common::MacroSlot::kFirstStartup)
        MacroExplainCheck[slot]->setChecked(flag);
}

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
    const std::vector<SlotRecord> records = readBank(file.readAll());
    file.close();
    const std::array<int, 16> order = bankFileOrder(Bank);
    for (std::size_t i = 0; i < records.size(); ++i) {
        const auto slot = qint16(order[i]);
        const SlotRecord &record = records[i];
        MacroTitle[slot]->setText(record.title.title);
        if (record.title.fontColor)
            SetFontColor(*record.title.fontColor, slot, Bank);
        if (record.title.buttonColor)
            SetButtonColor(*record.title.buttonColor, slot, Bank);
        if (record.title.explain)
            SetExplanation(*record.title.explain, slot, Bank);
        MacroContents[slot]->setText(record.contents);
    }
    BankFilename[Bank] = MacroFilename;
    BankModified[Bank] = false;
    UpdateBankCaption(Bank);
    Common::DebugLog(QStringLiteral("MorvaneMacros.LoadMacroBank complete"));
}

bool MorvaneMacros::SaveMacroBank(const QString &MacroFilename, qint16 Bank)
{
    if (Bank != 1 && Bank != 2)
        return false;
    std::vector<SlotToWrite> records;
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
    mainwindow::trapErrors(QStringLiteral("MorvaneMacros.LoadCmd_Click"), [&] {
        const qint16 bank = selectedBank();
        const platform::FileDialogAnswer answer = platform::prompts().fileDialog(
            this, bankFileRequest(false, bank, platform::userFile(QStringLiteral("Scripts"))));
        if (answer.result == 1 && !answer.fileName.isEmpty())
            LoadMacroBank(answer.fileName, bank);
    });
}

void MorvaneMacros::SaveCmd_Click()
{
    mainwindow::trapErrors(QStringLiteral("MorvaneMacros.SaveCmd_Click"), [&] {
        const qint16 bank = selectedBank();
        const QString recorded = BankFilename[bank];
        const QString start = !recorded.isEmpty() && QFileInfo(recorded).isFile()
                                  ? recorded
                                  : platform::userFile(QStringLiteral("Scripts"));
        const platform::FileDialogAnswer answer =
            platform::prompts().fileDialog(this, bankFileRequest(true, bank, start));
        if (answer.result == 1 && !answer.fileName.isEmpty())
            SaveMacroBank(answer.fileName, bank);
    });
}

QString MorvaneMacros::ExpandMacroContents(bool ExecuteActions, qint16 MacroNumber,
                                          const QString &theInput)
{
    platform::CallJournal::Record("MorvaneMacros.ExpandMacroContents",
                                  {platform::CallJournal::Flag(ExecuteActions),
                                   QString::number(MacroNumber),
                                   platform::CallJournal::Quote(theInput)});
    return {};
}

} // namespace macros
