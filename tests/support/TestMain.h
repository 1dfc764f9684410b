#pragma once
// Test entry point. VIMBREL_TEST_MAIN(Class) runs the test object under the fixture of Fixture.h: a
// QApplication (offscreen under CTest), en_US locale, a temporary preferences folder and the watchdog for
// unexpected modal windows. Helpers: MessageBoxScript.h (scripted message boxes), FakeSeams.h (clock and
// screens).

#include "support/Fixture.h"

#include <QApplication>
#include <QTest>

#define VIMBREL_TEST_MAIN(TestObject)                                                                          \
    int main(int argc, char* argv[])                                                                           \
    {                                                                                                          \
        QApplication app(argc, argv);                                                                          \
        testsupport::Fixture fixture;                                                                          \
        TestObject tc;                                                                                         \
        QTEST_SET_MAIN_SOURCE_PATH                                                                             \
        return fixture.exitCode(QTest::qExec(&tc, argc, argv));                                                \
    }
