// Loads and shows the main window and the windows an operator opens beside
// it, then returns from main without unloading any, as a test or a tool that
// never tears down does. The windows must go with the application object;
// under the sanitizers a window outliving it ends the run with a report and
// a status other than 0.
#include "config/LiveSettings.h"
#include "macros/MorvaneMacros.h"
#include "mainwindow/MorvaneMain.h"
#include "monitor/HeardForm.h"
#include "monitor/MonitorForm.h"
#include "platform/testing/TestHome.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    const platform::testing::TestHome home;
    QApplication app(argc, argv);
    mainwindow::MorvaneMain::instance().show();
    config::window().show();
    macros::MorvaneMacros::instance().show();
    monitor::MonitorForm::instance().show();
    monitor::HeardForm::instance().show();
    QCoreApplication::processEvents();
    return 0;
}
