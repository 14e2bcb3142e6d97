/*
 * Builds the position and GPS configuration window and turns what the operator does there into
 * settings, port actions and position updates. The constructor creates the controls, makes the
 * first selections and connects the handlers last; Form_Load then restores the placement and the
 * distance unit. A port option goes to the GPSComm window if that is loaded and otherwise straight
 * to the settings. The enable box opens the port, or closes it and unloads GPSComm, and Enter in a
 * position box passes the new value to PositionModule. Handlers run their work inside trapErrors
 * under their own procedure name.
 */
#include "position/GPSSetup.h"

#include "common/Common.h"
#include "common/CommonShell.h"
#include "common/ErrorTrap.h"
#include "common/SettingsKeys.h"
#include "common/WindowPlacement.h"
#include "mainwindow/Twips.h"
#include "platform/ErrorNumbers.h"
#include "platform/KeyAdapter.h"
#include "position/GPSComm.h"
#include "position/PositionModules.h"
#include "position/PositionShellLinks.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace position {

namespace {

using mainwindow::toPixels;
using common::trapErrors;

// Character codes as the key handlers receive them in KeyAscii.
constexpr qint16 kEnter = 13;
constexpr qint16 kBackspace = 8;

// Places a control in twips within its parent.
void place(QWidget *w, int left, int top, int width, int height)
{
    w->setGeometry(toPixels(left), toPixels(top), toPixels(width), toPixels(height));
}

QGroupBox *frame(QWidget *parent, const char *caption, int left, int top, int width, int height)
{
    auto *box = new QGroupBox(QString::fromLatin1(caption), parent);
    place(box, left, top, width, height);
    return box;
}

// Creates the buttons from index first upwards and gives each its array index as group id, so the
// id in a toggle signal is the very number that is stored. With first = 1, entry 0 stays null and
// must not be used. The group is exclusive, so checking one button unchecks the one before.
template <std::size_t N>
QButtonGroup *optionArray(QWidget *owner, std::array<QRadioButton *, N> &buttons, const char *name,
                          std::size_t first)
{
    auto *group = new QButtonGroup(owner);
    group->setExclusive(true);
    for (std::size_t i = first; i < N; ++i) {
        buttons[i] = new QRadioButton(owner);
        buttons[i]->setObjectName(QString::fromLatin1(name) + QString::number(i));
        group->addButton(buttons[i], int(i));
    }
    return group;
}

// The label starts 30 twips lower and is 30 shorter than the box, so both end on the same line:
// with top 240, the box covers 240 to 555 and the label 270 to 555.
QLineEdit *positionBox(QWidget *parent, const char *name, const char *label, const char *tip,
                       int top)
{
    auto *caption = new QLabel(QString::fromLatin1(label), parent);
    place(caption, 120, top + 30, 1100, 285);
    auto *box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setToolTip(QString::fromLatin1(tip));
    place(box, 1260, top, 2000, 315);
    return box;
}

} // namespace

// All controls are children of the window or of its frames, so Qt deletes them with it and the
// pointers are never freed here.
GPSSetup::GPSSetup()
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                           Qt::WindowMinimizeButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("GPSSetup"));
    setWindowTitle(QStringLiteral("Position and Vector Configuration"));
    setFixedSize(toPixels(8715), toPixels(5430));

    GPSEnabledCheck = new QCheckBox(QStringLiteral("Enable GPS"), this);
    GPSEnabledCheck->setObjectName(QStringLiteral("GPSEnabledCheck"));
    GPSEnabledCheck->setToolTip(QStringLiteral("check to enable GPS position and vector updates"));
    place(GPSEnabledCheck, 120, 120, 1400, 285);
    const QString satTip = QStringLiteral("# GPS satellites used");
    GPSsatcount = new QLabel(this);
    GPSsatcount->setObjectName(QStringLiteral("GPSsatcount"));
    GPSsatcount->setToolTip(satTip);
    GPSsatcount->setStyleSheet(QStringLiteral("font-weight: bold; color: #000080"));
    place(GPSsatcount, 1600, 150, 400, 255);
    GPSsatlabel = new QLabel(QStringLiteral("sats"), this);
    GPSsatlabel->setObjectName(QStringLiteral("GPSsatlabel"));
    GPSsatlabel->setToolTip(satTip);
    place(GPSsatlabel, 2040, 150, 500, 255);

    createPortControls();
    createPositionControls();
    HelpCmd = new QPushButton(QStringLiteral("Help"), this);
    HelpCmd->setObjectName(QStringLiteral("HelpCmd"));
    HelpCmd->setToolTip(QStringLiteral("Click to display online documentation"));
    place(HelpCmd, 7560, 4920, 1000, 375);

    // The designed selections, made before the handlers listen.
    GPSPortButton[1]->setChecked(true);
    // These match the initial indexes in GPSComm; its InitializePort moves the selection to the
    // stored ones. No unit is selected here, as Form_Load does that with the handlers connected.
    GPSSpeedButton[3]->setChecked(true);
    GPSWordlenButton[1]->setChecked(true);
    GPSStopBitsButton[1]->setChecked(true);
    GPSParityButton[1]->setChecked(true);
    // Has to come last: it needs the groups and boxes to exist, and with handlers connected
    // earlier the selections above would be saved over the operator's stored choices.
    connectSignals();
}

// The frames nest, so button positions count from the inner frame, not from the window. Captions
// come from the tables in GPSComm.h that LineSettingsText also uses, which keeps the button text
// and the port setting in step.
void GPSSetup::createPortControls()
{
    QGroupBox *serial = frame(this, "GPS serial port", 120, 480, 6060, 3000);
    QGroupBox *ports = frame(serial, "Port", 120, 240, 2280, 2640);
    m_ports = optionArray(ports, GPSPortButton, "GPSPortButton", 1);
    // Two columns of eight, filled downwards: port 10 gives column 1 and row 1, so it stands at
    // left 1180, top 525.
    for (std::size_t i = 1; i <= 16; ++i) {
        const int column = i <= 8 ? 0 : 1;
        const int row = int((i - 1) % 8);
        GPSPortButton[i]->setText(QStringLiteral("com ") + QString::number(i));
        GPSPortButton[i]->setToolTip(QStringLiteral("select com port ") + QString::number(i));
        place(GPSPortButton[i], 120 + column * 1060, 240 + row * 285, 1040, 285);
    }
    // Indexed like the buttons, so entry 0 is a filler. Entry 6, the 600 baud button, has no text
    // and is passed over below.
    static const char *const speedTips[] = {nullptr,
                                            "Select 19200 Baud",
                                            "Select 9600 Baud",
                                            "Select 4800 Baud",
                                            "Select 2400 Baud",
                                            "Select 1200 Baud",
                                            nullptr,
                                            "Select 300 Baud"};
    QGroupBox *speeds = frame(serial, "Baud rate", 2520, 240, 1100, 2640);
    m_speeds = optionArray(speeds, GPSSpeedButton, "GPSSpeedButton", 1);
    for (std::size_t i = 1; i < GPSSpeedButton.size(); ++i) {
        GPSSpeedButton[i]->setText(QString::fromLatin1(kGPSSpeedCaptions[i]));
        if (speedTips[i])
            GPSSpeedButton[i]->setToolTip(QString::fromLatin1(speedTips[i]));
        place(GPSSpeedButton[i], 120, 240 + int(i - 1) * 330, 960, 285);
    }
    static const char *const wordTips[] = {nullptr, "select 8-bit words", "select 7-bit words",
                                           "select 6-bit words"};
    QGroupBox *words = frame(serial, "Word length", 3720, 240, 1100, 1260);
    m_wordLengths = optionArray(words, GPSWordlenButton, "GPSWordlenButton", 1);
    static const char *const stopTips[] = {nullptr, "select 1 stop bit", "select 1.5 stop bits",
                                           "select 2 stop bits"};
    QGroupBox *stops = frame(serial, "Stop bits", 3720, 1620, 1100, 1260);
    m_stopBits = optionArray(stops, GPSStopBitsButton, "GPSStopBitsButton", 1);
    // Word lengths and stop bits share this loop because both arrays hold buttons 1 to 3 in the
    // same layout; a further button in one of them would need a loop of its own.
    for (std::size_t i = 1; i < 4; ++i) {
        GPSWordlenButton[i]->setText(QString::fromLatin1(kGPSWordLenCaptions[i]));
        GPSWordlenButton[i]->setToolTip(QString::fromLatin1(wordTips[i]));
        place(GPSWordlenButton[i], 120, 240 + int(i - 1) * 300, 900, 285);
        GPSStopBitsButton[i]->setText(QString::fromLatin1(kGPSStopBitsCaptions[i]));
        GPSStopBitsButton[i]->setToolTip(QString::fromLatin1(stopTips[i]));
        place(GPSStopBitsButton[i], 120, 240 + int(i - 1) * 300, 900, 285);
    }
    // The order has to follow kGPSParityCaptions and kGPSParityLetters: index 3 is even in all
    // three.
    static const char *const parityTips[] = {nullptr,
                                             "select no parity",
                                             "select odd parity",
                                             "select even parity",
                                             "select mark parity",
                                             "select space parity"};
    QGroupBox *parities = frame(serial, "Parity", 4920, 240, 1020, 2000);
    m_parities = optionArray(parities, GPSParityButton, "GPSParityButton", 1);
    for (std::size_t i = 1; i < GPSParityButton.size(); ++i) {
        GPSParityButton[i]->setText(QString::fromLatin1(kGPSParityCaptions[i]));
        GPSParityButton[i]->setToolTip(QString::fromLatin1(parityTips[i]));
        place(GPSParityButton[i], 120, 240 + int(i - 1) * 330, 880, 285);
    }

    QGroupBox *units = frame(this, "DX units", 6300, 480, 2280, 1000);
    // This array starts at 0, unlike the port options, because 0 is a real choice here: miles.
    m_units = optionArray(units, DXUnits, "DXUnits", 0);
    DXUnits[0]->setText(QStringLiteral("Miles"));
    DXUnits[0]->setToolTip(
        QStringLiteral("Display distances in miles and speeds in miles per hour"));
    DXUnits[1]->setText(QStringLiteral("Kilometers"));
    DXUnits[1]->setToolTip(
        QStringLiteral("Display distances in kilometers and speeds in kilometers per hour"));
    place(DXUnits[0], 120, 240, 2000, 285);
    place(DXUnits[1], 120, 570, 2000, 285);
}

// Rows are 390 twips apart and boxes 315 high, which leaves a gap of 75 between them.
void GPSSetup::createPositionControls()
{
    QGroupBox *position = frame(this, "Position", 120, 3600, 3400, 1500);
    MyLatitude = positionBox(
        position, "MyLatitude", "latitude",
        "current latitude; after making a change, strike the Enter key to update the grid square",
        240);
    MyLongitude = positionBox(
        position, "MyLongitude", "longitude",
        "current longitude; after making a change, strike the Enter key to update the grid square",
        630);
    MyGridSquare = positionBox(position, "MyGridSquare", "grid square",
                               "current gridsquare; after making a change, strike the Enter key "
                               "to update the latitude and longitude",
                               1020);
    QGroupBox *vector = frame(this, "Vector", 3640, 3600, 3400, 1110);
    MyCourse = positionBox(vector, "MyCourse", "course", "current course", 240);
    MySpeed = positionBox(vector, "MySpeed", "speed", "current speed", 630);
    // Narrowed from 2000 so that the box ends at 2760 and leaves room for the unit label at 2880.
    MySpeed->setFixedWidth(toPixels(1500));
    // Stays without text until DXUnits_Click fills in the unit.
    SpeedLabel = new QLabel(vector);
    SpeedLabel->setObjectName(QStringLiteral("SpeedLabel"));
    place(SpeedLabel, 2880, 660, 480, 285);
}

void GPSSetup::connectSignals()
{
    connect(GPSEnabledCheck, &QCheckBox::toggled, this, [this] { GPSEnabledCheck_Click(); });
    // One connection pattern for the five port groups. The inner lambda outlives this call and
    // holds the setting key by reference, so a key passed here must live as long as the
    // connection; the procedure name is held as a bare pointer and needs the same.
    const auto onSelect = [this](QButtonGroup *group, const char *procedure,
                                 void (GPSComm::*setter)(qint16), const platform::SettingKey &key) {
        connect(group, &QButtonGroup::idToggled, this,
                [procedure, setter, &key](int id, bool checked) {
                    // A change of choice signals twice, once for the button going off and once for
                    // the one coming on. Going from speed 3 to 2, only the signal for 2 may act,
                    // or the old index would be saved too.
                    if (!checked)
                        return;
                    trapErrors(QString::fromLatin1(procedure), [&] {
                        // Without the port window (GPS off) the choice is only saved.
                        if (GPSComm *comm = GPSComm::loaded())
                            (comm->*setter)(qint16(id));
                        else
                            common::Common::SaveSetting(key, QString::number(id));
                    });
                });
    };
    using common::GPSSettings;
    onSelect(m_ports, "GPSSetup.GPSPortButton_Click", &GPSComm::SetGPSPort, GPSSettings::GPSPort);
    onSelect(m_speeds, "GPSSetup.GPSSpeedButton_Click", &GPSComm::SetGPSSpeed,
             GPSSettings::GPSSpeed);
    onSelect(m_wordLengths, "GPSSetup.GPSWordlenButton_Click", &GPSComm::SetGPSWordLen,
             GPSSettings::GPSWordLen);
    onSelect(m_stopBits, "GPSSetup.GPSStopBitsButton_Click", &GPSComm::SetGPSStopBits,
             GPSSettings::GPSStopBits);
    onSelect(m_parities, "GPSSetup.GPSParityButton_Click", &GPSComm::SetGPSParity,
             GPSSettings::GPSParity);
    connect(m_units, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked)
            DXUnits_Click(id);
    });
    connect(HelpCmd, &QPushButton::clicked, this, [this] { HelpCmd_Click(); });
    // textChanged also fires when code sets or clears the box, so positions written by the program
    // reach the handler as well as typed ones.
    connect(MyGridSquare, &QLineEdit::textChanged, this, [this] { MyGridSquare_Change(); });
    // The handlers take the key by reference, so a code they set to 0 gets back to the adapter.
    platform::KeyAdapter::attach(MyLatitude,
                                 {{}, [this](qint16 &k) { MyLatitude_KeyPress(k); }, {}});
    platform::KeyAdapter::attach(MyLongitude,
                                 {{}, [this](qint16 &k) { MyLongitude_KeyPress(k); }, {}});
    platform::KeyAdapter::attach(MyGridSquare,
                                 {{}, [this](qint16 &k) { MyGridSquare_KeyPress(k); }, {}});
}

void GPSSetup::Form_Load()
{
    trapErrors(QStringLiteral("GPSSetup.Form_Load"), [this] {
        common::Common::RestoreWindowPosition(this);
        // Only 0 and 1 have a button. The range is tested before the value is used as an array
        // index, and the window is already in place by then, so a bad unit does not cost the
        // stored placement.
        const qint16 unit = common::Common::GetIntegerSetting(common::GPSSettings::DXUnit);
        if (unit < 0 || std::size_t(unit) >= DXUnits.size())
            throw int(platform::Err::SubscriptOutOfRange);
        // No unit is checked after construction, so the first load always toggles a button and
        // runs DXUnits_Click, which sets the speed label and writes the same unit back.
        DXUnits[std::size_t(unit)]->setChecked(true);
    });
}

void GPSSetup::Form_Unload()
{
    trapErrors(QStringLiteral("GPSSetup.Form_Unload"),
               [this] { common::Common::SaveWindowPosition(this); });
}

// The close box hides; GPS goes on. Only the program's unload destroys it.
void GPSSetup::closeEvent(QCloseEvent *event)
{
    trapErrors(QStringLiteral("GPSSetup.Form_QueryUnload"),
               [this] { common::Common::SaveWindowPosition(this); });
    // Ignoring the event keeps Qt from closing the window, so hiding it has to be done by hand.
    event->ignore();
    hide();
}

// Tells the state of the check box, not of the port: a failed OpenPort leaves the box checked. Ask
// GPSComm::PortOpened about the port itself.
bool GPSSetup::gpsEnabled() const
{
    return GPSEnabledCheck->isChecked();
}

// False also while no unit has been selected yet, so miles are the fallback.
bool GPSSetup::distancesInKilometres() const
{
    return DXUnits[1]->isChecked();
}

// Reacts to the new state of the box, whether the operator or code changed it. Switching on opens
// the port and empties the position boxes, so no earlier position stays on show as if the receiver
// had sent it. Switching off gives up the port window before the position is updated.
void GPSSetup::GPSEnabledCheck_Click()
{
    trapErrors(QStringLiteral("GPSSetup.GPSEnabledCheck_Click"), [this] {
        if (GPSEnabledCheck->isChecked()) {
            GPSComm::instance().OpenPort();
            GPSsatcount->clear();
            GPSsatcount->hide();
            GPSsatlabel->show();
            shellLinks().stopSatelliteTimer();
            MyLatitude->clear();
            MyLongitude->clear();
            MyGridSquare->clear();
            return;
        }
        // loaded() is asked instead of instance(), so switching off has nothing to do when no port
        // window exists. The port is closed before the unload, after which comm must not be used
        // again.
        if (GPSComm *comm = GPSComm::loaded()) {
            comm->ClosePort();
            GPSComm::unload();
        }
        GPSsatcount->clear();
        GPSsatcount->hide();
        GPSsatlabel->hide();
        shellLinks().stopSatelliteTimer();
        GPSModule::UpdateMyLocation();
    });
}

// The speed box is emptied because its number was in the former unit and is not converted. Index 1
// gives "kph", any other "mph".
void GPSSetup::DXUnits_Click(int index)
{
    trapErrors(QStringLiteral("GPSSetup.DXUnits_Click"), [&] {
        SpeedLabel->setText(index == 1 ? QStringLiteral("kph") : QStringLiteral("mph"));
        MySpeed->clear();
        common::Common::SaveSetting(common::GPSSettings::DXUnit, QString::number(index));
    });
}

void GPSSetup::HelpCmd_Click()
{
    trapErrors(QStringLiteral("GPSSetup.HelpCmd_Click"),
               [] { common::Common::InvokeHelp(QStringLiteral("PositionVector.htm")); });
}

void GPSSetup::MyGridSquare_Change()
{
    trapErrors(QStringLiteral("GPSSetup.MyGridSquare_Change"), [] {
        shellLinks().updateOutgoingSpot();
    });
}

// Enter is taken out by setting the code to 0 before the new grid square is processed. Other keys
// pass unchanged, so this box has no character filter, unlike latitude and longitude.
void GPSSetup::MyGridSquare_KeyPress(qint16 &KeyAscii)
{
    trapErrors(QStringLiteral("GPSSetup.MyGridSquare_KeyPress"), [&] {
        if (KeyAscii != kEnter)
            return;
        KeyAscii = 0;
        PositionModule::NewGrid();
    });
}

// Shared filter for latitude and longitude; the two letters are the hemisphere signs allowed in
// the box, and longitude passes E and W in place of north and south. A code that is not allowed
// becomes 0.
void GPSSetup::positionKeyPress(qint16 &KeyAscii, char north, char south)
{
    // Enter is handled before the filter, which does not list code 13 and would just set it to 0.
    if (KeyAscii == kEnter) {
        KeyAscii = 0;
        PositionModule::NewLatLon();
        return;
    }
    const bool digit = KeyAscii >= '0' && KeyAscii <= '9';
    // Backspace arrives as a character code too, so it must be listed or the operator could not
    // delete.
    const bool mark = KeyAscii == '.' || KeyAscii == ' ' || KeyAscii == '\'' || KeyAscii == '"' ||
                      KeyAscii == kBackspace;
    // Adding 32 gives the small letter in ASCII: N is 78 and n is 110, so both are accepted for
    // latitude, while e, 101, becomes 0 there.
    const bool letter =
        KeyAscii == north || KeyAscii == south || KeyAscii == north + 32 || KeyAscii == south + 32;
    if (!digit && !mark && !letter)
        KeyAscii = 0;
}

void GPSSetup::MyLatitude_KeyPress(qint16 &KeyAscii)
{
    trapErrors(QStringLiteral("GPSSetup.MyLatitude_KeyPress"),
               [&] { positionKeyPress(KeyAscii, 'N', 'S'); });
}

void GPSSetup::MyLongitude_KeyPress(qint16 &KeyAscii)
{
    trapErrors(QStringLiteral("GPSSetup.MyLongitude_KeyPress"),
               [&] { positionKeyPress(KeyAscii, 'E', 'W'); });
}

} // namespace position
