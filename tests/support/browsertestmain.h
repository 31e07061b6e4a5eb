#pragma once

#include "browserengine.h"

#include <QGuiApplication>
#include <QTest>

// QTEST_MAIN, except that the browser engine is prepared before the application exists,
// as every program of the project does.
#define KVARELIN_BROWSER_TEST_MAIN(TestClass)                                                      \
    int main(int argc, char* argv[])                                                               \
    {                                                                                              \
        prepareBrowserEngine();                                                                    \
        QGuiApplication app(argc, argv);                                                           \
        TestClass test;                                                                            \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
