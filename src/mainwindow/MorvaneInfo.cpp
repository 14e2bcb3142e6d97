/*
 * Shows a fixed-size box with the versions of the program and its two engines, and remembers where
 * the box stood. The constructor lays out empty value labels, and painting fills them through
 * Form_Paint. Closing only queues the unload, while Form_Unload saves the position and hands the
 * focus back, so it must run while the widget still exists.
 */
#include "mainwindow/MorvaneInfo.h"

#include "common/Common.h"
#include "common/ErrorTrap.h"
#include "common/SettingsKeys.h"
#include "common/Version.h"
#include "mainwindow/MorvaneMain.h"
#include "mainwindow/Twips.h"
#include "platform/Numbers.h"
#include "psk/PSKCore.h"
#include "rtty/engine/MMTTYModule.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QCoreApplication>
#include <QMetaObject>

namespace mainwindow {

MorvaneInfo::MorvaneInfo()
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                           | Qt::MSWindowsFixedSizeDialogHint)
{
    // Form_Unload builds its settings keys from this name; a changed name would leave the saved
    // position behind.
    setObjectName(QStringLiteral("MorvaneInfo"));
    setWindowTitle(QStringLiteral("Morvane Information"));
    auto *grid = new QGridLayout(this);
    // Takes the member pointer by reference, so one call both makes the value label and stores it
    // for Form_Paint.
    const auto row = [&](int at, const char *caption, QLabel *&value) {
        grid->addWidget(new QLabel(QString::fromLatin1(caption), this), at, 0);
        value = new QLabel(this);
        grid->addWidget(value, at, 1);
    };
    row(0, "Morvane version:", MorvaneVersionLabel);
    row(1, "PSKCore.DLL version:", PSKCoreVersionLabel);
    row(2, "MMTTY version:", MMTTYVersionLabel);
    grid->addWidget(new QLabel(QStringLiteral("Author:"), this), 3, 0);
    grid->addWidget(new QLabel(QStringLiteral("The Morvane developers"), this), 3, 1);
    for (const char *credit : {"With thanks to the author of the PSK engine library",
                               "With thanks to the author of the MMTTY engine"}) {
        auto *line = new QLabel(QString::fromLatin1(credit), this);
        line->setStyleSheet(QStringLiteral("color: blue"));
        // rowCount() is the next free row: 4 for the first credit after rows 0 to 3, then 5. Each
        // credit spans both columns.
        grid->addWidget(line, grid->rowCount(), 0, 1, 2);
    }
    // A fixed border: the size the contents need, no maximising.
    grid->setSizeConstraint(QLayout::SetFixedSize);
}

void MorvaneInfo::Form_Paint()
{
    common::trapErrors(QStringLiteral("MorvaneInfo.Form_Paint"), [this] {
        MorvaneVersionLabel->setText(QStringLiteral("%1.%2.%3")
                                         .arg(common::kVersionMajor)
                                         .arg(common::kVersionMinor)
                                         .arg(common::kVersionRevision));
        // On failure the program's own version is already shown, while the two engine labels keep
        // their earlier text. As this runs at each paint, a lasting failure is reported again each
        // time.
        const platform::Result<qint32> version = psk::PSKCore::fnGetDLLVersion();
        if (!version) {
            common::Common::ReportProgramError(version.error(),
                                               QStringLiteral("MorvaneInfo.Form_Paint"));
            return;
        }
        // The library gives its version in hundredths: 140 becomes 1.4 and is formatted with two
        // decimals.
        const float hundredths = float(*version) / 100.0f;
        PSKCoreVersionLabel->setText(platform::formatNumber(hundredths, QStringLiteral("0.00")));
        MMTTYVersionLabel->setText(rtty::MMTTYModule::GetMMTTYVersion());
    });
}

void MorvaneInfo::Form_Unload()
{
    common::trapErrors(QStringLiteral("MorvaneInfo.Form_Unload"), [this] {
        // The frame's corner, title bar and border included, is what QWidget::move() takes for a
        // window; geometry() would give the contents' corner and shift the box when restored.
        const QPoint corner = frameGeometry().topLeft();
        // Positions are stored in twips, not pixels, so whatever reads them must convert back.
        common::Common::SaveSetting(common::GeneralSettings::WindowLeft.of(objectName()),
                                    QString::number(toTwips(corner.x())));
        common::Common::SaveSetting(common::GeneralSettings::WindowTop.of(objectName()),
                                    QString::number(toTwips(corner.y())));
        // Without a main window the pointer is null and the focus is left alone.
        if (MorvaneMain *main = MorvaneMain::loaded())
            main->RestoreFocus();
    });
}

void MorvaneInfo::paintEvent(QPaintEvent *event)
{
    Form_Paint();
    QWidget::paintEvent(event);
}

// Closing unloads the box; the unload waits until the close has finished.
void MorvaneInfo::closeEvent(QCloseEvent *event)
{
    event->accept();
    // The application is the context, not this box, so the queued call does not depend on the box
    // still being there.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [] { MorvaneInfo::unload(); }, Qt::QueuedConnection);
}

} // namespace mainwindow
