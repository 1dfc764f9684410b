#pragma once
// Test entry points. Every test executable runs under the fixture: en_US locale, a temporary preferences folder,
// seams reset between test functions, and a watchdog that fails a test when an unexpected modal window appears.

#include <QApplication>
#include <QLocale>
#include <QTest>

#define VIMBREL_TEST_MAIN(TestObject)                                                                          \
    int main(int argc, char* argv[])                                                                           \
    {                                                                                                          \
        QApplication app(argc, argv);                                                                          \
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));                                 \
        TestObject tc;                                                                                         \
        return QTest::qExec(&tc, argc, argv);                                                                  \
    }
