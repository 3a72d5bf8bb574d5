// Test program entry: a QApplication (offscreen under CTest) whose event
// dispatch routes escaping exceptions as the program's does, then every
// GoogleTest case.
#include "platform/os/Application.h"
#include "platform/ui/QtApplication.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The machine's language must not leak into what the program shows.
    for (const char *variavel : {"LC_ALL", "LC_TIME", "LC_NUMERIC", "LC_MESSAGES", "LANGUAGE"})
        qunsetenv(variavel);
    qputenv("LANG", "C");
    TQtApplication app(argc, argv);
    // Closing a main window in a test must not end the test program.
    QApplication::setQuitOnLastWindowClosed(false);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
