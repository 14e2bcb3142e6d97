// Where the configuration window's controls stand: each tab a grid of its
// captioned frames, its Help button at the bottom right. Frames that a later
// tab's work fills stand empty with their captions.
#include "config/MorvaneSetup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace config {

namespace {

QLabel *label(const char *caption)
{
    return new QLabel(QString::fromLatin1(caption));
}

QGroupBox *group(const char *caption, QLayout *content = nullptr)
{
    auto *box = new QGroupBox(QString::fromLatin1(caption));
    box->setLayout(content ? content : new QVBoxLayout);
    return box;
}

QVBoxLayout *column(std::initializer_list<QWidget *> widgets)
{
    auto *layout = new QVBoxLayout;
    for (QWidget *w : widgets)
        layout->addWidget(w);
    layout->addStretch(1);
    return layout;
}

template <std::size_t N> QVBoxLayout *column(const std::array<QRadioButton *, N> &buttons)
{
    auto *layout = new QVBoxLayout;
    for (QRadioButton *b : buttons) {
        if (b)
            layout->addWidget(b);
    }
    layout->addStretch(1);
    return layout;
}

QFormLayout *form(std::initializer_list<std::pair<const char *, QWidget *>> rows)
{
    auto *layout = new QFormLayout;
    for (const auto &[caption, field] : rows)
        layout->addRow(label(caption), field);
    return layout;
}

QPushButton *button(const char *caption, const char *name)
{
    auto *b = new QPushButton(QString::fromLatin1(caption));
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// A tab page: frames placed on a grid, then a row of loose controls with the
// Help button at its right end.
struct Page
{
    QWidget *widget = new QWidget;
    QGridLayout *grid = new QGridLayout;
    QHBoxLayout *bottom = new QHBoxLayout;

    Page()
    {
        auto *layout = new QVBoxLayout(widget);
        layout->addLayout(grid);
        layout->addStretch(1);
        layout->addLayout(bottom);
    }
    void add(QWidget *w, int row, int col, int rows = 1, int cols = 1)
    {
        grid->addWidget(w, row, col, rows, cols);
    }
    void finish(QPushButton *help)
    {
        bottom->addStretch(1);
        bottom->addWidget(help);
    }
};

} // namespace

void MorvaneSetup::layoutTabs()
{
    std::array<Page, kTabs> pages;

    // 0 General.
    {
        Page &p = pages[0];
        p.add(generalPage(), 0, 0);
        for (QPushButton *b : ConfigCmd)
            p.bottom->addWidget(b);
    }
    // 1 Display.
    {
        Page &p = pages[1];
        p.add(displayPage(), 0, 0);
        p.bottom->addWidget(DefaultColorCmd);
    }
    // 2 PTT, 3 Soundcard, 4 Phone, 5 PSK, 6 Broadband Decode.
    pages[2].add(pttPage(), 0, 0);
    pages[3].add(soundcardPage(), 0, 0);
    pages[4].add(phonePage(), 0, 0);
    pages[5].add(pskPage(), 0, 0);
    pages[6].add(broadbandPage(), 0, 0);
    // 7 RTTY.
    {
        Page &p = pages[7];
        p.add(MMTTYEnabled, 0, 0);
        auto *modulation = new QGridLayout;
        modulation->addWidget(label("AFSK"), 0, 0);
        modulation->addWidget(MMTTYModeButton[0], 0, 1);
        modulation->addWidget(MMTTYModeButton[2], 0, 2);
        modulation->addWidget(label("FSK"), 1, 0);
        modulation->addWidget(MMTTYModeButton[1], 1, 1);
        modulation->addWidget(MMTTYModeButton[3], 1, 2);
        modulation->addWidget(label("FSK port"), 2, 0);
        modulation->addWidget(FSKPortCombo, 2, 1, 1, 2);
        auto *format = new QVBoxLayout;
        format->addWidget(MMTTYAutoFormatEnableCheck);
        format->addLayout(
            form({{"initial", MMTTYAutoFormatChars[0]}, {"final", MMTTYAutoFormatChars[1]}}));
        QGroupBox *frames[] = {
            group("Model"),
            group("Modulation and transceiver mode", modulation),
            group("Keyboard mode"),
            group("Speed"),
            group("Shift"),
            group("Reverse"),
            group("Tuning display"),
            group("Auto format", format),
            group("MMTTY Engine window",
                  column({MMTTYEngineWindowEnabled, MMTTYAutoMinimizeCheck})),
            group("Sorrelin", column({SorrelinEnabled})),
            group("Default TxPwr", column({ModeTransmitPower[1]})),
            group("Markers",
                  form({{"marker 1", RTTYMarkerFreq[0]}, {"marker 2", RTTYMarkerFreq[1]}})),
        };
        int i = 3;
        for (QGroupBox *box : frames) {
            p.add(box, i / 3, i % 3);
            ++i;
        }
        p.bottom->addWidget(button("MMTTY Setup", "MMTTYConfigCmd0"));
        p.bottom->addWidget(button("MMTTY Profiles", "MMTTYConfigCmd1"));
    }
    // 8 External Modem.
    {
        Page &p = pages[8];
        p.add(group("Serial port", column({ModemPortSel})), 0, 0);
        p.add(group("Model"), 0, 1);
        p.add(group("RTTY", column({RTTYModemEnabled})), 1, 0);
        p.add(TransmitPaneControlChars, 2, 0, 1, 2);
        p.bottom->addWidget(button("Reset", "RTTYModemResetCmd"));
    }
    // 9 CW.
    pages[9].add(cwPage(), 0, 0);
    // 10 Log.
    pages[10].add(logPage(), 0, 0);
    // 11 Contest.
    pages[11].add(contestPage(), 0, 0);

    static const char *const captions[kTabs] = {
        "General", "Display",        "PTT", "Soundcard", "Phone",  "PSK", "Broadband Decode",
        "RTTY",    "External Modem", "CW",  "Log",       "Contest"};
    for (std::size_t i = 0; i < pages.size(); ++i) {
        pages[i].finish(SetupHelpCmd[i]);
        SetupTab->addTab(pages[i].widget, QString::fromLatin1(captions[i]));
    }
    // Every tab's caption in sight: the window is as wide as the twelve.
    SetupTab->setUsesScrollButtons(false);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(SetupTab);
}

} // namespace config
