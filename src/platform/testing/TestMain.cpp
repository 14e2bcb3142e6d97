// The main() of every GoogleTest executable: a Qt application under the
// offscreen platform, and XDG folders of its own so no test touches the
// user's files. Tests of the window layer get a widget application with the
// real prompts as the default; tests of pure logic link no widgets.
#ifdef MORVANE_TEST_WIDGETS
#include "platform/QtPromptService.h"

#include <QApplication>
using TestApplication = QApplication;
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif
#include "platform/SettingsStore.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", (home.path() + "/runtime").toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TestApplication app(argc, argv);
#ifdef MORVANE_TEST_WIDGETS
    platform::useWidgetPrompts();
#endif
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // Written now, while their folder exists: at exit they would make it anew.
    platform::flushSettings();
    return result;
}
