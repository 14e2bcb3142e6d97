#pragma once

#include "platform/testing/TestHome.h"

#include <QtTest>

// QTEST_MAIN with a home of the program's own (TestHome): no test touches the
// user's files or leaves anything in TMPDIR, and the test object and the
// windows go before the application object.
#define MORVANE_QTEST_MAIN(TestObject)                                                   \
    int main(int argc, char *argv[])                                                     \
    {                                                                                    \
        const platform::testing::TestHome home;                                          \
        int result = 0;                                                                  \
        {                                                                                \
            QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();           \
            QTEST_MAIN_SETUP()                                                           \
            TestObject tc;                                                               \
            QTEST_SET_MAIN_SOURCE_PATH                                                   \
            result = QTest::qExec(&tc, argc, argv);                                      \
        }                                                                                \
        return result;                                                                   \
    }
