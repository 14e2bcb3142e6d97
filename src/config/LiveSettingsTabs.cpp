// The Display and General tabs' controls as the display and the PSK
// transceiver load and save them.
#include "config/LiveSettings.h"
#include "config/MorvaneSetup.h"
#include "display/PaneColors.h"
#include "platform/Numbers.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>

namespace config {

namespace {

MorvaneSetup &tabsWindow()
{
    return MorvaneSetup::instance();
}

QCheckBox *box(SetupCheck which)
{
    MorvaneSetup &s = tabsWindow();
    switch (which) {
    case SetupCheck::SplitEnabled:
        return s.SplitEnabledCheckbox;
    case SetupCheck::SlashZero:
        return s.SlashZeroCheckbox;
    case SetupCheck::AutoArchive:
        return s.AutoArchiveCheckbox[0];
    case SetupCheck::AutoArchiveTimestamp:
        return s.AutoArchiveCheckbox[1];
    case SetupCheck::SpotSplit:
        return s.SpotSplitCheckbox;
    case SetupCheck::SpotIOTAPOTASOTAWWFF:
        return s.SpotIOTAPOTASOTAWWFFCheck;
    case SetupCheck::WaterfallRightClickMode:
        return s.WaterfallRightclickModeCheck;
    case SetupCheck::Tooltips:
        return s.TooltipsCheckbox;
    case SetupCheck::BandSegment:
        return s.BandSegmentCheckbox;
    }
    return s.SplitEnabledCheckbox;
}

QLineEdit *textBox(SetupText which)
{
    return which == SetupText::HelpBrowser ? tabsWindow().BrowserPathname
                                           : tabsWindow().ArchiveFoldername;
}

} // namespace

qint16 setupCheck(SetupCheck which)
{
    switch (box(which)->checkState()) {
    case Qt::Checked:
        return 1;
    case Qt::PartiallyChecked:
        return 2;
    case Qt::Unchecked:
        break;
    }
    return 0;
}

void setSetupCheck(SetupCheck which, qint16 value)
{
    QCheckBox *b = box(which);
    if (value == 2)
        b->setTristate(true);
    b->setCheckState(value == 1 ? Qt::Checked : value == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
}

QString setupText(SetupText which)
{
    return textBox(which)->text();
}

void setSetupText(SetupText which, const QString &text)
{
    textBox(which)->setText(text);
}

QString autoArchiveCaption()
{
    return tabsWindow().AutoArchiveFrame->title();
}

void setAutoArchiveCaption(const QString &caption)
{
    tabsWindow().AutoArchiveFrame->setTitle(caption);
}

void clearAutoArchiveQuietly()
{
    QCheckBox *enable = box(SetupCheck::AutoArchive);
    const QSignalBlocker quiet(enable);
    enable->setCheckState(Qt::Unchecked);
}

QString modeTransmitPower(qint16 mode)
{
    return tabsWindow().ModeTransmitPower.at(std::size_t(mode))->text();
}

void setModeTransmitPower(qint16 mode, const QString &text)
{
    tabsWindow().ModeTransmitPower.at(std::size_t(mode))->setText(text);
}

void setSpotGridsFormat(qint16 member)
{
    tabsWindow().SpotGridsFormat.at(std::size_t(member))->setChecked(true);
}

void setBackgroundOptimization(qint16 member)
{
    tabsWindow().BackGroundColorOptimizationButton.at(std::size_t(member))->setChecked(true);
}

void UpdateDisplayFontsColors()
{
    tabsWindow().UpdateDisplayFontsColors();
}

void setScaleFontControls(const QString &name, double sizePoints, bool bold, bool italic)
{
    MorvaneSetup &s = tabsWindow();
    s.SizeLabel[3]->setText(QString::number(sizePoints));
    s.SizeSlider[3]->setValue(int(platform::roundHalfEven(sizePoints)));
    s.FontSelector[3]->setText(name);
    QFont face = s.FontSelector[3]->font();
    face.setFamily(name);
    face.setBold(bold);
    face.setItalic(italic);
    s.FontSelector[3]->setFont(face);
}

qint32 subbandColor(qint16 which)
{
    return display::backColor(tabsWindow().SubbandColorSwatch.at(std::size_t(which)));
}

void setSubbandColor(qint16 which, qint32 color)
{
    display::setBackColor(tabsWindow().SubbandColorSwatch.at(std::size_t(which)), color);
}

QString sizeLabel(qint16 index)
{
    return tabsWindow().SizeLabel.at(std::size_t(index))->text();
}

QString keyboardSizeLabel()
{
    return tabsWindow().KeyboardSizeLabel->text();
}

QString myCallsign(qint16 index)
{
    return tabsWindow().MyCallsign.at(std::size_t(index))->text();
}

void setMyCallsign(qint16 index, const QString &text)
{
    tabsWindow().MyCallsign.at(std::size_t(index))->setText(text);
}

void setTrialTexts(const QString &received, const QString &transmitted)
{
    MorvaneSetup &s = tabsWindow();
    for (std::size_t n = 0; n < s.TrialReceive.size(); ++n) {
        s.TrialReceive[n]->setText(received);
        s.TrialTransmit[n]->setText(transmitted);
    }
    s.KeyboardTrialTransmit->setText(transmitted);
}

} // namespace config
