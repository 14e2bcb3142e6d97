// The main() of every GoogleTest executable: a Qt application under the
// offscreen platform, and a home of its own (TestHome) so no test touches the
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
#include "platform/testing/TestHome.h"

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    const platform::testing::TestHome home;
    int result = 0;
    {
        TestApplication app(argc, argv);
#ifdef MORVANE_TEST_WIDGETS
        platform::useWidgetPrompts();
#endif
        ::testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
        // The windows a test left loaded go with the application object.
    }
    return result;
}
