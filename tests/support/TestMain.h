#pragma once
// Test entry point. VIMBREL_TEST_MAIN(Class) runs the test object under the fixture of Fixture.h: a
// QApplication (offscreen under CTest), en_US locale, a temporary preferences folder, the watchdog for
// unexpected modal windows, and a failure for every Qt warning a test does not expect. Helpers:
// MessageBoxScript.h (scripted message boxes), FakeSeams.h (clock and screens).

#include "support/Fixture.h"

#include <QApplication>
#include <QTest>

#define VIMBREL_TEST_MAIN(TestObject)                                                                          \
    int main(int argc, char* argv[])                                                                           \
    {                                                                                                          \
        int result = 0;                                                                                        \
        {                                                                                                      \
            QApplication app(argc, argv);                                                                      \
            testsupport::Fixture fixture;                                                                      \
            TestObject tc;                                                                                     \
            QTEST_SET_MAIN_SOURCE_PATH                                                                         \
            result = fixture.run(&tc, argc, argv);                                                             \
        }                                                                                                      \
        return testsupport::Fixture::exitCode(result);                                                         \
    }
