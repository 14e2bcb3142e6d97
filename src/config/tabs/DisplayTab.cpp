// The Display tab: fonts and colours of the main window's panes and tuning
// display, applied at once through the display and the PSK transceiver.
#include "config/tabs/DisplayTab.h"

#include "common/Checks.h"
#include "common/Common.h"
#include "common/ErrorTrap.h"
#include "common/SettingsKeys.h"
#include "config/ConfigShellLinks.h"
#include "config/DoubleClick.h"
#include "config/tabs/TabWidgets.h"
#include "display/PSKDisplay.h"
#include "display/PaneColors.h"
#include "display/ReceivePanes.h"
#include "platform/ErrorNumbers.h"
#include "platform/Numbers.h"
#include "platform/PromptService.h"
#include "platform/Services.h"
#include "tuning/PictureBox.h"
#include "tuning/TuningPanel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>
#include <cmath>

namespace config {

namespace {

using display::backColor;
using display::setBackColor;
using display::setTextColor;
using display::textColor;
namespace PSKDisplay = display::PSKDisplay;

// These limits bound the sliders only. A size taken from the font dialog is applied in full, so 30
// points leaves the slider at 24 while the label shows 30 and the font really is 30 points.
constexpr int kMinFontPoints = 6;
constexpr int kMaxFontPoints = 24;

// The main window's parts the tab styles; the window is loaded for them.
display::ReceivePanes &panes()
{
    // The pointer is dereferenced without a test, so a caller has to know that the main window
    // exists. UpdateDisplayFontsColors checks mainLoaded before it gets here.
    return *shellLinks().panes();
}

QTextEdit *keyboard()
{
    return shellLinks().keyboard();
}

tuning::TuningPanel &tuning()
{
    return *shellLinks().tuning();
}

// Builds the horizontal slider shared by the receive panes, the transmit pane and the frequency
// scale, so that they all have the same range and steps. The owner connects it later, in
// connectSignals.
QSlider *sizeSlider(QWidget *parent, const QString &tip)
{
    auto *slider = new QSlider(Qt::Horizontal, parent);
    slider->setRange(kMinFontPoints, kMaxFontPoints);
    slider->setSingleStep(1);
    // A page step moves four points at once, for example from 10 to 14. From 22 it stops at 24,
    // because the range cuts it off.
    slider->setPageStep(4);
    slider->setTickInterval(1);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setToolTip(tip);
    return slider;
}

// The caption is read as Latin-1, so it has to stay within that character set. An ampersand in it
// would become a keyboard shortcut mark, and one meant to be seen must be doubled.
QPushButton *commandButton(const char *caption, const QString &tip, QWidget *parent)
{
    auto *b = new QPushButton(QString::fromLatin1(caption), parent);
    b->setToolTip(tip);
    return b;
}

// The slider's position while the operator moves it, before the value follows.
int scrolled(const QSlider *slider)
{
    // QSlider emits actionTriggered after the position has changed but before value() does. If the
    // operator goes from 10 to 14, value() still gives 10 inside the handler, and using it would
    // leave the font one move behind.
    return slider->sliderPosition();
}

// A widget hands out its font read-only, so the change is made on a copy and put back with
// setFont. Family, bold and italic stay as they were.
void setPointSize(QWidget *widget, double points)
{
    QFont font = widget->font();
    font.setPointSizeF(points);
    widget->setFont(font);
}

// The font arrives by value and only that copy is changed. A caller has to pass the result on to
// setPaneFont or setScaleFont, or nothing on screen changes.
QFont withPointSize(QFont font, double points)
{
    font.setPointSizeF(points);
    return font;
}

QString sizeText(double points)
{
    return QString::number(points);
}

} // namespace

// Only the controls exist after construction. They have no layout until page() runs and no
// handlers until connectSignals() runs, so starting values set before connectSignals() trigger
// none of the handlers here.
DisplayTab::DisplayTab(MorvaneSetup &setup) : TabBase(setup)
{
    createControls();
}

// Creates the controls with the window as a temporary parent; page() later moves them into its
// group boxes. The array positions chosen here are relied on by page(), connectSignals() and the
// handlers, so an order changed here must be changed there too.
void DisplayTab::createControls()
{
    KeyboardTrialTransmit = new QLineEdit(window());
    // This loop fills positions 0 to 2, one per receive pane. The longer arrays get their
    // remaining entries below: 3 for the frequency scale's font, and 3 and 4 for its two colour
    // buttons.
    for (int n = 0; n < 3; ++n) {
        const std::size_t i = std::size_t(n);
        const QString pane = QString::number(n);
        TrialReceive[i] = new QLineEdit(window());
        TrialReceive[i]->setToolTip(
            QStringLiteral("displays pane %1 font and colors for received text").arg(pane));
        TrialTransmit[i] = new QLineEdit(window());
        TrialTransmit[i]->setToolTip(
            n == 2 ? QStringLiteral("displays receive pane 2 font and colors for transmitted text")
                   : QStringLiteral("displays pane %1 font and colors for transmitted text")
                         .arg(pane));
        FontColorCmd[i] = commandButton(
            "Font Color",
            QStringLiteral("click to set receive pane %1 font color to that of color selector")
                .arg(pane),
            window());
        BackColorCmd[i] = commandButton(
            "Back Color",
            QStringLiteral(
                "click to set receive pane %1 background color to that of color selector")
                .arg(pane),
            window());
        FontSelector[i] = new QLabel(window());
        FontSelector[i]->setToolTip(
            QStringLiteral("font name for receive pane %1 -- double-click to select a new font "
                           "name")
                .arg(pane));
        SizeSlider[i] =
            sizeSlider(window(), QStringLiteral("click to select receive pane %1 font size").arg(pane));
        SizeLabel[i] = new QLabel(window());
        SizeLabel[i]->setToolTip(QStringLiteral("receive pane %1 font size").arg(pane));
    }
    // The scale has a font name, slider and size label like a pane, but no preview lines. Code
    // that handles index 3 must therefore never reach TrialReceive or TrialTransmit, which end at
    // 2.
    FontSelector[3] = new QLabel(window());
    FontSelector[3]->setToolTip(QStringLiteral(
        "font name for frequency scale-- double-click to select a new font name, set font size, "
        "change to/from bold, or change to/from italic"));
    SizeSlider[3] = sizeSlider(window(), QStringLiteral("click to select frequency scale font size"));
    SizeLabel[3] = new QLabel(window());
    FontColorCmd[3] = commandButton(
        "Sub-band Color",
        QStringLiteral("click to set color used to display frequencies in PSK & RTTY sub-bands"),
        window());
    FontColorCmd[4] = commandButton(
        "Out-of-sub-band Color",
        QStringLiteral(
            "click to set color used to display frequencies not in PSK & RTTY sub-bands"),
        window());
    // The order matches the colour buttons above: swatch 0 belongs to FontColorCmd 3 and swatch 1
    // to FontColorCmd 4.
    static const char *const swatchTips[] = {
        "color used to display frequencies in PSK & RTTY sub-bands",
        "color used to display frequencies not in PSK & RTTY sub-bands"};
    for (std::size_t k = 0; k < SubbandColorSwatch.size(); ++k) {
        SubbandColorSwatch[k] = new QFrame(window());
        // A frame without contents asks for almost no room, so without a minimum size the layout
        // could shrink the colour patch to little more than its border.
        SubbandColorSwatch[k]->setMinimumSize(24, 16);
        SubbandColorSwatch[k]->setFrameShape(QFrame::Box);
        SubbandColorSwatch[k]->setToolTip(QString::fromLatin1(swatchTips[k]));
    }
    // The doubled ampersand shows as a single one. In a check box caption a lone one would be
    // taken as a shortcut mark; the tooltip below is plain text and needs no doubling.
    BandSegmentCheckbox = new QCheckBox(QStringLiteral("highlight PSK && RTTY sub-bands"), window());
    BandSegmentCheckbox->setToolTip(
        QStringLiteral("if checked, highlight PSK & RTTY sub-bands in the tuning display's "
                       "frequency scale using colored font and tickmarks"));

    KeyboardColorCmd = commandButton(
        "Font Color",
        QStringLiteral("click to set transmit pane font color to that of color selector"), window());
    KeyboardBackColorCmd = commandButton(
        "Back Color",
        QStringLiteral("click to set transmit pane background color to that of color selector"),
        window());
    KeyboardFontSelector = new QLabel(window());
    KeyboardFontSelector->setToolTip(
        QStringLiteral("font name for the transmit pane -- double-click to select a new font "
                       "name"));
    KeyboardSizeSlider =
        sizeSlider(window(), QStringLiteral("click to select transmit pane font size"));
    KeyboardSizeLabel = new QLabel(window());
    KeyboardSizeLabel->setToolTip(QStringLiteral("transmit pane font size"));

    // A row's position is the index that SetColorCmd_Click switches on, and page() puts the
    // buttons under their captions by the same index. Reordering the rows alone would give buttons
    // a caption that does not match their action.
    static const char *const setColor[][2] = {
        {"Font Color", "click to set font color for transmitted text in all receive panes to "
                       "that of color selector"},
        {"Trace Color", "click to set the trace color for the spectrum display and vector "
                        "display"},
        {"Label Color", "click to set color that distinguishes the selected receive pane's "
                        "channel number"},
        {"Marker Color", "click to set the color of the triangular markers used to designate "
                         "each locked monitor channel's frequency"}};
    for (std::size_t k = 0; k < SetColorCmd.size(); ++k)
        SetColorCmd[k] = commandButton(setColor[k][0], QString::fromLatin1(setColor[k][1]), window());

    BackGroundColorOptimizationButton[0] =
        new QRadioButton(QStringLiteral("Light marker or trace colors on a dark background"), window());
    BackGroundColorOptimizationButton[0]->setToolTip(QStringLiteral(
        "when checked, tuning display markers are shown against a dark background and and "
        "tuning display traces have black borders"));
    BackGroundColorOptimizationButton[1] =
        new QRadioButton(QStringLiteral("Dark marker or trace colors on a light background"), window());
    BackGroundColorOptimizationButton[1]->setToolTip(QStringLiteral(
        "when checked, tuning display markers are shown against a white background and and "
        "tuning display traces have white borders"));
    // The group is exclusive by default, so checking one option clears the other. The ids 0 and 1
    // equal the array positions and are what idToggled reports in connectSignals.
    m_backgroundGroup = new QButtonGroup(this);
    m_backgroundGroup->addButton(BackGroundColorOptimizationButton[0], 0);
    m_backgroundGroup->addButton(BackGroundColorOptimizationButton[1], 1);

    DefaultColorCmd = commandButton(
        "Default Colors", QStringLiteral("set all colors to reasonable default values"), window());
    DefaultColorCmd->setObjectName(QStringLiteral("DefaultColorCmd"));
}

// Lays the existing controls out on a new widget that has no parent, so the caller must take it
// over. Adding a control to a layout moves it from the window to the box that holds it. A second
// call would pull the same controls out of the first page.
QWidget *DisplayTab::page()
{
    // Places a font name row and a size row starting at the given row. Pane boxes start at row 2,
    // below the preview and the buttons, and the scale box starts at row 0.
    const auto fontRows = [](QGridLayout *grid, int row, QLabel *selector, QSlider *slider,
                             QLabel *size) {
        grid->addWidget(new QLabel(QStringLiteral("Font Name")), row, 0);
        grid->addWidget(selector, row, 1, 1, 2);
        grid->addWidget(new QLabel(QStringLiteral("Font Size")), row + 1, 0);
        grid->addWidget(slider, row + 1, 1);
        grid->addWidget(size, row + 1, 2);
        // Reserves width for the number, so the slider's column does not stretch and shrink as the
        // size goes between one and two digits, such as 9 and 10.
        size->setMinimumWidth(28);
    };
    // Builds one pane's box: previews on top, then the two colour buttons, then the font rows. The
    // previews come as a list because a receive pane has two, received and transmitted text, while
    // the transmit pane has one.
    const auto paneFrame = [&](const char *caption, const std::vector<QLineEdit *> &previews,
                               QPushButton *fore, QPushButton *back, QLabel *selector,
                               QSlider *slider, QLabel *size) {
        auto *grid = new QGridLayout;
        auto *holder = new QFrame;
        holder->setFrameShape(QFrame::StyledPanel);
        auto *trial = new QVBoxLayout(holder);
        trial->setContentsMargins(2, 2, 2, 2);
        for (QLineEdit *preview : previews)
            trial->addWidget(preview);
        grid->addWidget(holder, 0, 0, 1, 3);
        auto *buttons = new QHBoxLayout;
        buttons->addWidget(fore);
        buttons->addWidget(back);
        grid->addLayout(buttons, 1, 0, 1, 3);
        fontRows(grid, 2, selector, slider, size);
        grid->setColumnStretch(1, 1);
        auto *box = new QGroupBox(QString::fromLatin1(caption));
        // Until this call the grid has no owner and its widgets keep their former parents.
        // Installing it gives the box both the grid and the widgets in it, including those in the
        // nested button row.
        box->setLayout(grid);
        return box;
    };
    const auto oneButton = [](const char *caption, QPushButton *button) {
        auto *box = new QGroupBox(QString::fromLatin1(caption));
        auto *layout = new QVBoxLayout(box);
        layout->addWidget(button);
        return box;
    };

    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    grid->setContentsMargins(0, 0, 0, 0);
    static const char *const paneCaptions[] = {"PSK Receive Pane 0, Soundcard RTTY",
                                               "PSK Receive Pane 1, RTTY Modem",
                                               "PSK Receive Pane 2"};
    // The division and remainder fill a grid two columns wide: pane 0 goes to row 0 column 0, pane
    // 1 to row 0 column 1, and pane 2 to row 1 column 0. The free cell at row 1 column 1 takes the
    // transmit pane.
    for (std::size_t n = 0; n < 3; ++n)
        grid->addWidget(paneFrame(paneCaptions[n], {TrialReceive[n], TrialTransmit[n]},
                                  FontColorCmd[n], BackColorCmd[n], FontSelector[n], SizeSlider[n],
                                  SizeLabel[n]),
                        int(n) / 2, int(n) % 2);
    grid->addWidget(paneFrame("Transmit Pane", {KeyboardTrialTransmit}, KeyboardColorCmd,
                              KeyboardBackColorCmd, KeyboardFontSelector, KeyboardSizeSlider,
                              KeyboardSizeLabel),
                    1, 1);

    auto *small = new QGridLayout;
    small->addWidget(oneButton("Transmitted Text", SetColorCmd[0]), 0, 0);
    small->addWidget(oneButton("Spectrum, Vector, XY", SetColorCmd[1]), 0, 1);
    small->addWidget(oneButton("Selected Channel", SetColorCmd[2]), 1, 0);
    small->addWidget(oneButton("Monitor Channel", SetColorCmd[3]), 1, 1);
    auto *optimize = new QGroupBox(QStringLiteral("Optimize tuning display for"));
    auto *options = new QVBoxLayout(optimize);
    options->addWidget(BackGroundColorOptimizationButton[0]);
    options->addWidget(BackGroundColorOptimizationButton[1]);
    small->addWidget(optimize, 2, 0, 1, 2);
    grid->addLayout(small, 2, 0);

    auto *scale = new QGridLayout;
    fontRows(scale, 0, FontSelector[3], SizeSlider[3], SizeLabel[3]);
    scale->addWidget(BandSegmentCheckbox, 2, 0, 1, 3);
    // The counter k serves as swatch index and, with 3 added, as both button index and grid row.
    // For k = 1 that puts FontColorCmd 4 and swatch 1 side by side in row 4.
    for (int k = 0; k < 2; ++k) {
        scale->addWidget(FontColorCmd[std::size_t(3 + k)], 3 + k, 0, 1, 2);
        scale->addWidget(SubbandColorSwatch[std::size_t(k)], 3 + k, 2);
    }
    scale->setColumnStretch(1, 1);
    auto *scaleBox = new QGroupBox(QStringLiteral("Tuning Display Frequency Scale"));
    scaleBox->setLayout(scale);
    grid->addWidget(scaleBox, 2, 1);
    return page;
}

// Call this once, after the controls exist. A second call would connect the lambdas again, and
// each click would then run its handler twice, opening the colour choice a second time.
void DisplayTab::connectSignals()
{
    // The index is captured by value, so each button keeps its own number after the loop has
    // ended. A capture by reference would refer to a variable that no longer exists.
    for (qint16 i = 0; i < 5; ++i)
        connect(FontColorCmd[std::size_t(i)], &QPushButton::clicked, this,
                [this, i] { FontColorCmd_Click(i); });
    for (qint16 i = 0; i < 3; ++i)
        connect(BackColorCmd[std::size_t(i)], &QPushButton::clicked, this,
                [this, i] { BackColorCmd_Click(i); });
    // These arrays share a loop only because they have the same length. For the font name and
    // slider the index means a pane or the scale; for SetColorCmd it selects a kind of colour.
    for (qint16 i = 0; i < 4; ++i) {
        connect(SetColorCmd[std::size_t(i)], &QPushButton::clicked, this,
                [this, i] { SetColorCmd_Click(i); });
        onDoubleClick(FontSelector[std::size_t(i)], [this, i] { FontSelector_DblClick(i); },
                      DoubleClickEvent::Consumed);
        // Moves by the operator only; a value set by code runs nothing.
        connect(SizeSlider[std::size_t(i)], &QSlider::actionTriggered, this,
                [this, i] { SizeSlider_Scroll(i); });
    }
    connect(KeyboardColorCmd, &QPushButton::clicked, this, &DisplayTab::KeyboardColorCmd_Click);
    connect(KeyboardBackColorCmd, &QPushButton::clicked, this,
            &DisplayTab::KeyboardBackColorCmd_Click);
    onDoubleClick(KeyboardFontSelector, [this] { KeyboardFontSelector_DblClick(); },
                  DoubleClickEvent::Consumed);
    connect(KeyboardSizeSlider, &QSlider::actionTriggered, this,
            &DisplayTab::KeyboardSizeSlider_Scroll);
    connect(DefaultColorCmd, &QPushButton::clicked, this, &DisplayTab::DefaultColorCmd_Click);
    // Changing the option emits two signals: going from 0 to 1 reports 0 as unchecked and 1 as
    // checked. The test lets only the second through, so the setting is saved once. Unlike
    // clicked, this signal also fires when code changes the option.
    connect(m_backgroundGroup, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked)
            BackGroundColorOptimizationButton_Click(qint16(id));
    });
    // The toggled signal also fires when code changes the check box, not just on a click. Its new
    // state is not passed on, since the handler takes no argument.
    connect(BandSegmentCheckbox, &QCheckBox::toggled, this,
            &DisplayTab::BandSegmentCheckbox_Click);
}

// Informs and nothing more. The colour handlers call it after the new colour has been applied, so
// dismissing the message does not bring the old colour back.
void DisplayTab::warn(const QString &text)
{
    platform::prompts().messageBox(QStringLiteral("Morvane"), text, platform::Msg::OkOnly);
}

// The colour is read from the preview, so a caller that changes the colour must set
// KeyboardTrialTransmit first. Any selection the operator had in the pane is lost, because the
// caret is replaced.
void DisplayTab::recolourKeyboard()
{
    QTextEdit *pane = keyboard();
    const QColor color = display::toQColor(textColor(KeyboardTrialTransmit));
    QTextCursor all(pane->document());
    all.setPosition(0);
    // Keeping the anchor at 0 while moving to the end selects the whole document. In an empty
    // document nothing is selected, and only the setTextColor call at the end has an effect.
    all.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    QTextCharFormat format;
    format.setForeground(color);
    // Merging changes only the foreground, the one property set in the format. Setting the format
    // outright would wipe the other character properties of text already typed.
    all.mergeCharFormat(format);
    QTextCursor end(pane->document());
    end.movePosition(QTextCursor::End);
    pane->setTextCursor(end);
    // This sets the colour for text typed next and has to follow setTextCursor. Moving the caret
    // makes the editor take its typing format from the new place, which would discard a colour set
    // earlier.
    pane->setTextColor(color);
}

// Updates only the controls; the caller applies the font itself. The slider takes whole points
// while the label keeps the fraction: 11.8 puts the slider at 12 and the label at "11.8". Setting
// the slider from code does not run the scroll handler, so the font is not rounded to 12.
void DisplayTab::showFontChoice(QLabel *selector, QSlider *slider, QLabel *label,
                                  const platform::FontChoice &font)
{
    selector->setText(font.name);
    // A size outside the slider's range puts it at the nearer end.
    slider->setValue(int(platform::roundHalfEven(font.sizePoints)));
    label->setText(sizeText(font.sizePoints));
}

// Works from the panes towards the controls, the reverse of the click handlers, so it changes no
// pane. It can be repeated whenever the panes have changed by another route, as
// DefaultColorCmd_Click does.
void DisplayTab::UpdateDisplayFontsColors()
{
    common::trapErrors(tabHandler("UpdateDisplayFontsColors"), [this] {
        // This comes before the mainLoaded test and so runs even without the main window. What
        // follows needs the panes and the keyboard and is skipped in that case.
        setup().DisplayColor();
        if (!answer(shellLinks().mainLoaded, false))
            return;
        const auto copyFont = [](const QFont &from, QLabel *selector, QSlider *slider,
                                 QLabel *label) {
            const double points = from.pointSizeF();
            selector->setText(from.family());
            slider->setValue(int(platform::roundHalfEven(points)));
            label->setText(sizeText(std::floor(points + 0.5)));
        };
        for (qint16 n = 0; n < 3; ++n) {
            const std::size_t i = std::size_t(n);
            const QFont font = panes().paneFont(n);
            // Both preview lines of a pane share its font and background. Only the text colour
            // differs: the received line has the pane's own colour, the transmitted line the one
            // colour common to all panes.
            for (QLineEdit *preview : {TrialReceive[i], TrialTransmit[i]}) {
                preview->setFont(font);
                setBackColor(preview, panes().paneBackColor(n));
            }
            setTextColor(TrialReceive[i], PSKDisplay::GetPaneColor(n));
            setTextColor(TrialTransmit[i], PSKDisplay::GetTransmittedTextColor());
            copyFont(font, FontSelector[i], SizeSlider[i], SizeLabel[i]);
        }
        // The local variable hides the function of the same name, so the call needs the config::
        // qualifier. Without it the name would refer to the variable being initialised.
        const QTextEdit *keyboard = config::keyboard();
        KeyboardTrialTransmit->setFont(keyboard->font());
        setTextColor(KeyboardTrialTransmit, display::colorValue(keyboard->textColor()));
        setBackColor(KeyboardTrialTransmit, backColor(keyboard));
        copyFont(keyboard->font(), KeyboardFontSelector, KeyboardSizeSlider, KeyboardSizeLabel);
    });
}

// Indexes 0 to 2 change a pane's text colour, 3 and 4 a colour of the frequency scale; other
// values do nothing.
void DisplayTab::FontColorCmd_Click(qint16 index)
{
    common::trapErrors(tabHandler("FontColorCmd_Click"), [this, index] {
        common::Common::DebugLog(tabHandler("FontColorCmd_Click"));
        if (index >= 0 && index < 3) {
            const std::size_t n = std::size_t(index);
            QLineEdit *received = TrialReceive[n];
            // The current colour goes in as the starting point, and the result comes back through
            // the shared member SelectedColor, not as a return value. It has to be read before
            // anything calls SelectColor again. The other colour handlers work the same way.
            setup().SelectColor(quint32(textColor(received)));
            const qint32 color = qint32(setup().SelectedColor);
            // The preview is coloured first because the two checks below read their colours back
            // from it. Checked earlier, they would judge the old colour.
            setTextColor(received, color);
            PSKDisplay::SetPaneColor(index, color);
            // The pane's number is drawn in reverse: the pane's text colour goes behind it, and
            // BackColorCmd_Click uses the pane's background as the number's text colour.
            panes().setPanelIDBackColor(index, color);
            PSKDisplay::UpdatePanelID(index);
            if (common::Common::CloseColors(textColor(received), backColor(received)))
                warn(QStringLiteral("Receive pane %1 font and background colors are very close "
                                    "-- received characters may be invisible")
                         .arg(index));
            // Only identical colours cause this warning. Two similar shades can still be told
            // apart, whereas text close to its background is already hard to read, which is why
            // the check above uses CloseColors.
            if (textColor(TrialTransmit[n]) == textColor(received))
                warn(QStringLiteral("Transmitted text font and receive pane %1 font colors are "
                                    "identical -- it will not be possible to distinguish "
                                    "between transmitted and received signals reports")
                         .arg(index));
        } else if (index == 3 || index == 4) {
            // Subtracting 3 turns the button index into the swatch index, so 3 gives swatch 0 and
            // 4 gives swatch 1. The swatch holds the current colour and is updated before the
            // scale is redrawn and its colours are saved, since neither call is given a colour.
            QFrame *swatch = SubbandColorSwatch[std::size_t(index - 3)];
            setup().SelectColor(quint32(backColor(swatch)));
            const qint32 color = qint32(setup().SelectedColor);
            setBackColor(swatch, color);
            tuning().setScaleTextColor(color);
            PSKDisplay::DrawFrequencyScale();
            PSKDisplay::SaveFrequencyDisplayFontColors();
        }
    });
}

void DisplayTab::BackColorCmd_Click(qint16 index)
{
    common::trapErrors(tabHandler("BackColorCmd_Click"), [this, index] {
        const std::size_t n = std::size_t(index);
        // The bounds-checked at() throws std::out_of_range for a bad index before any colour is
        // asked for. A negative index becomes a huge unsigned number and is caught too. The
        // unchecked accesses further down rely on this.
        QLineEdit *received = TrialReceive.at(n);
        setup().SelectColor(quint32(backColor(received)));
        const qint32 color = qint32(setup().SelectedColor);
        setBackColor(received, color);
        setBackColor(TrialTransmit[n], color);
        panes().setPaneBackColor(index, color);
        // The selected pane's number keeps the selected-channel colour.
        if (index != answer(shellLinks().activeChannel, qint16(0)))
            panes().setPanelIDTextColor(index, color);
        PSKDisplay::SavePaneBackColor(index, color);
        PSKDisplay::UpdatePanelID(index);
        if (common::Common::CloseColors(textColor(received), backColor(received)))
            warn(QStringLiteral("Receive pane %1 font and background colors are very close -- "
                                "received characters may be invisible")
                     .arg(index));
        // Received and transmitted text share this background, so each text colour is checked
        // against it. One choice can bring up both warnings.
        if (common::Common::CloseColors(PSKDisplay::GetTransmittedTextColor(), backColor(received)))
            warn(QStringLiteral("Transmitted text font and receive pane %1 background colors are "
                                "very close -- transmitted characters may be invisible")
                     .arg(index));
    });
}

void DisplayTab::TransmittedFontColorCmd_Click()
{
    common::trapErrors(tabHandler("TransmittedFontColorCmd_Click"), [this] {
        // The first pane's preview can stand for all three, because this colour is always written
        // to all of them together.
        setup().SelectColor(quint32(textColor(TrialTransmit[0])));
        const qint32 color = qint32(setup().SelectedColor);
        PSKDisplay::SetTransmittedTextColor(color);
        for (int n = 0; n < 3; ++n) {
            const std::size_t i = std::size_t(n);
            setTextColor(TrialTransmit[i], color);
            // The loop goes on after a warning, so each pane is checked against both its
            // background and its received text. One choice can therefore lead to as many as six
            // messages.
            if (common::Common::CloseColors(color, panes().paneBackColor(qint16(n))))
                warn(QStringLiteral("Transmitted text font and receive pane %1 background colors "
                                    "are very close -- transmitted characters may be invisible")
                         .arg(n));
            if (color == textColor(TrialReceive[i]))
                warn(QStringLiteral("Transmitted text font and receive pane %1 font colors are "
                                    "identical -- it will not be possible to distinguish "
                                    "between transmitted and received signals reports")
                         .arg(n));
        }
    });
}

void DisplayTab::SpectrumTraceColorCmd_Click()
{
    common::trapErrors(tabHandler("SpectrumTraceColorCmd_Click"), [this] {
        // The trace colour has no preview on this tab. It is read from and written to the main
        // window through shellLinks().
        setup().SelectColor(quint32(answer(shellLinks().spectrumColor, qint32(0))));
        follow(shellLinks().setSpectrumColor, qint32(setup().SelectedColor));
    });
}

void DisplayTab::SelectedChannelLabelColorCmd_Click()
{
    common::trapErrors(tabHandler("SelectedChannelLabelColorCmd_Click"), [this] {
        setup().SelectColor(quint32(PSKDisplay::GetSelectedPanelIDFontColor()));
        PSKDisplay::SetSelectedPanelIDFontColor(qint32(setup().SelectedColor));
    });
}

void DisplayTab::MonitorChannelColorCmd_Click()
{
    common::trapErrors(tabHandler("MonitorChannelColorCmd_Click"), [this] {
        setup().SelectColor(quint32(PSKDisplay::GetMonitorChannelColor()));
        PSKDisplay::SetMonitorChannelColor(qint32(setup().SelectedColor));
    });
}

void DisplayTab::SetColorCmd_Click(qint16 index)
{
    switch (index) {
    case 0:
        TransmittedFontColorCmd_Click();
        break;
    case 1:
        SpectrumTraceColorCmd_Click();
        break;
    case 2:
        SelectedChannelLabelColorCmd_Click();
        break;
    case 3:
        MonitorChannelColorCmd_Click();
        break;
    default:
        break;
    }
}

void DisplayTab::FontSelector_DblClick(qint16 index)
{
    // Checked before anything else because the index is used on arrays of four right away, while
    // the preset is still being built.
    if (index < 0 || index > 3)
        return;
    const std::size_t n = std::size_t(index);
    // The tuning display's scale (3) or a receive pane.
    const auto targetFont = [index] {
        return index == 3 ? tuning().scaleFont() : panes().paneFont(index);
    };
    const auto setTargetFont = [index](const QFont &font) {
        if (index == 3)
            tuning().setScaleFont(font);
        else
            panes().setPaneFont(index, font);
    };
    // The dialog starts from what the tab shows for name and size, and from the target's own font
    // for bold and italic, which have no control here.
    const platform::FontChoice preset{FontSelector[n]->text(), double(SizeSlider[n]->value()),
                                      targetFont().bold(), targetFont().italic()};
    // The lambda captures this function's locals by reference, so it may only run before this
    // function returns.
    runFontDialog(QStringLiteral("FontSelector_DblClick"), preset,
                  [&](const platform::FontChoice &font) {
                      showFontChoice(FontSelector[n], SizeSlider[n], SizeLabel[n], font);
                      // Starting from the target's present font keeps attributes the dialog does
                      // not offer here. Only family, bold, italic and size are replaced.
                      QFont chosen = targetFont();
                      chosen.setFamily(FontSelector[n]->text());
                      chosen.setBold(font.bold);
                      chosen.setItalic(font.italic);
                      if (index == 3) {
                          // The scale has no preview, so its font name label shows the chosen
                          // family, bold and italic itself. The label's own text size is left
                          // alone.
                          QFont face = FontSelector[3]->font();
                          face.setFamily(FontSelector[3]->text());
                          face.setBold(font.bold);
                          face.setItalic(font.italic);
                          FontSelector[3]->setFont(face);
                          // The size is read back from the label that showFontChoice has just
                          // filled, so that call must come first. A choice of 11.8 points returns
                          // as 11.8, not as the slider's 12.
                          chosen.setPointSizeF(SizeLabel[3]->text().toDouble());
                          setTargetFont(chosen);
                          PSKDisplay::DrawFrequencyScale();
                          PSKDisplay::SaveFrequencyScaleFontMetrics();
                          return;
                      }
                      chosen.setPointSizeF(font.sizePoints);
                      TrialReceive[n]->setFont(chosen);
                      TrialTransmit[n]->setFont(chosen);
                      // The pane gets its font before the two save calls, which receive only the
                      // pane's index and not the font.
                      setTargetFont(chosen);
                      PSKDisplay::SaveFontSize(index);
                      PSKDisplay::SaveFontMetrics(index);
                  });
}

// Runs on every step of a drag, so the font follows the slider at once and is saved each time. An
// index outside 0 to 3 throws at the at() call, before anything changes.
void DisplayTab::SizeSlider_Scroll(qint16 index)
{
    common::trapErrors(tabHandler("SizeSlider_Scroll"), [this, index] {
        const std::size_t n = std::size_t(index);
        const int points = scrolled(SizeSlider.at(n));
        SizeLabel[n]->setText(QString::number(points));
        if (index == 3) {
            tuning().setScaleFont(withPointSize(tuning().scaleFont(), points));
            PSKDisplay::SaveFrequencyScaleFontMetrics();
            PSKDisplay::DrawFrequencyScale();
            // Leaving here keeps index 3 away from the preview arrays below, which have only three
            // entries.
            return;
        }
        setPointSize(TrialReceive[n], points);
        setPointSize(TrialTransmit[n], points);
        panes().setPaneFont(index, withPointSize(panes().paneFont(index), points));
        PSKDisplay::SaveFontSize(index);
    });
}

void DisplayTab::KeyboardColorCmd_Click()
{
    common::trapErrors(tabHandler("KeyboardColorCmd_Click"), [this] {
        setup().SelectColor(quint32(textColor(KeyboardTrialTransmit)));
        const qint32 color = qint32(setup().SelectedColor);
        // The preview must change before recolourKeyboard runs, since that is where it takes the
        // colour from.
        setTextColor(KeyboardTrialTransmit, color);
        PSKDisplay::SaveKeyboardForeColor(color);
        recolourKeyboard();
        if (common::Common::CloseColors(textColor(KeyboardTrialTransmit),
                                        backColor(KeyboardTrialTransmit)))
            warn(QStringLiteral("Transmit pane font and background colors are very close -- "
                                "characters may be invisible"));
    });
}

void DisplayTab::KeyboardBackColorCmd_Click()
{
    common::trapErrors(tabHandler("KeyboardBackColorCmd_Click"), [this] {
        setup().SelectColor(quint32(backColor(KeyboardTrialTransmit)));
        const qint32 color = qint32(setup().SelectedColor);
        setBackColor(KeyboardTrialTransmit, color);
        PSKDisplay::SaveKeyboardBackColor(color);
        setBackColor(keyboard(), color);
        if (common::Common::CloseColors(textColor(KeyboardTrialTransmit),
                                        backColor(KeyboardTrialTransmit)))
            warn(QStringLiteral("Transmit pane font and background colors are very close -- "
                                "characters may be invisible"));
    });
}

void DisplayTab::KeyboardFontSelector_DblClick()
{
    QTextEdit *pane = keyboard();
    const platform::FontChoice preset{KeyboardFontSelector->text(),
                                      double(KeyboardSizeSlider->value()), pane->font().bold(),
                                      pane->font().italic()};
    runFontDialog(QStringLiteral("KeyboardFontSelector_DblClick"), preset,
                  [&](const platform::FontChoice &font) {
                      showFontChoice(KeyboardFontSelector, KeyboardSizeSlider, KeyboardSizeLabel,
                                     font);
                      QFont chosen = pane->font();
                      chosen.setFamily(KeyboardFontSelector->text());
                      chosen.setBold(font.bold);
                      chosen.setItalic(font.italic);
                      chosen.setPointSizeF(font.sizePoints);
                      KeyboardTrialTransmit->setFont(chosen);
                      pane->setFont(chosen);
                      // The colour has not changed here. The call applies it again to all the text
                      // and puts the caret after the end.
                      recolourKeyboard();
                      // -1 is no font size, so the height is always recomputed.
                      PSKDisplay::UpdateKeyboardHeight(-1);
                  });
}

void DisplayTab::KeyboardSizeSlider_Scroll()
{
    common::trapErrors(tabHandler("KeyboardSizeSlider_Scroll"), [this] {
        const int points = scrolled(KeyboardSizeSlider);
        KeyboardSizeLabel->setText(QString::number(points));
        setPointSize(KeyboardTrialTransmit, points);
        QTextEdit *pane = keyboard();
        // The old size has to be read before the next line overwrites it, because
        // UpdateKeyboardHeight is given the previous size. The font dialog's handler passes -1
        // instead.
        const qint32 previous = qint32(platform::roundHalfEven(pane->font().pointSizeF()));
        setPointSize(pane, points);
        PSKDisplay::UpdateKeyboardHeight(previous);
        recolourKeyboard();
    });
}

// Sets fixed colours without asking first and saves them as it goes. Values are 0x00BBGGRR, with
// red in the lowest byte: 255 is pure red and 16777215 is white. Fonts are not changed.
void DisplayTab::DefaultColorCmd_Click()
{
    common::trapErrors(tabHandler("DefaultColorCmd_Click"), [this] {
        setBackColor(keyboard(), 16777215);
        PSKDisplay::SaveKeyboardBackColor(backColor(keyboard()));
        setBackColor(KeyboardTrialTransmit, backColor(keyboard()));
        keyboard()->setTextColor(display::toQColor(0));
        PSKDisplay::SaveKeyboardForeColor(display::colorValue(keyboard()->textColor()));
        setTextColor(KeyboardTrialTransmit, display::colorValue(keyboard()->textColor()));
        // With red in the low byte, 65535 is 0x00FFFF, yellow; 65280 is 0x00FF00, green; and
        // 16776960 is 0xFFFF00, cyan. They are set before the loop, which reads them back for the
        // backgrounds of the pane numbers.
        PSKDisplay::SetPaneColor(0, 65535);
        PSKDisplay::SetPaneColor(1, 65280);
        PSKDisplay::SetPaneColor(2, 16776960);
        for (qint16 n = 0; n < 3; ++n) {
            panes().setPaneBackColor(n, 0);
            PSKDisplay::SavePaneBackColor(n, 0);
            panes().setPanelIDBackColor(n, PSKDisplay::GetPaneColor(n));
            PSKDisplay::UpdatePanelID(n);
        }
        PSKDisplay::SetTransmittedTextColor(16777215);
        PSKDisplay::SetSelectedPanelIDFontColor(255);
        // The swatches get their colours, dark green and red, before the scale is drawn and saved,
        // in the same order as in FontColorCmd_Click.
        setBackColor(SubbandColorSwatch[0], 32768);
        setBackColor(SubbandColorSwatch[1], 255);
        PSKDisplay::DrawFrequencyScale();
        PSKDisplay::SaveFrequencyDisplayFontColors();
        PSKDisplay::SetMonitorChannelColor(16777215);
        follow(shellLinks().setSpectrumColor, qint32(16777215));
        // Nothing above touches the receive panes' previews, so this final pass copies the new
        // colours into them. It has to stay last to pick up everything set before.
        UpdateDisplayFontsColors();
    });
}

void DisplayTab::BackGroundColorOptimizationButton_Click(qint16)
{
    common::trapErrors(tabHandler("BackGroundColorOptimizationButton_Click"), [this] {
        // Member 0 decides, whichever member was clicked.
        const bool dark = BackGroundColorOptimizationButton[0]->isChecked();
        // The dark option gives a black strip (0) and is stored as "0"; the light one gives white
        // (16777215) and is stored as "1". The strip changes before the save, so if saving fails
        // the error is reported and the new colour stays on screen.
        tuning().setMarkerStripBackColor(dark ? 0 : 16777215);
        if (!common::Common::SaveSetting(common::DisplayTabKeys::BackGroundColorOptimization,
                                         dark ? QStringLiteral("0") : QStringLiteral("1")))
            common::Common::ReportProgramError(
                platform::Err::PathFileAccessError,
                tabHandler("BackGroundColorOptimizationButton_Click"));
    });
}

// Hands the work to PSKDisplay without passing the check box's state, and saves nothing here
// itself.
void DisplayTab::BandSegmentCheckbox_Click()
{
    common::trapErrors(tabHandler("BandSegmentCheckbox_Click"),
                           [] { PSKDisplay::SetBandForFrequency(); });
}

} // namespace config
