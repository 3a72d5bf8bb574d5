// Test program entry: a QApplication (offscreen under CTest) for the
// window and data tests, then every GoogleTest case.
#include "platform/os/Application.h"
#include "platform/ui/QtApplication.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TQtApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
