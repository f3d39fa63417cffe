// One main for every client test program: a Qt application on the offscreen platform (with
// widgets only for the programs that drive windows), the socket feeding the dispatcher, then
// GoogleTest.
#ifdef ORVANE_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif
#include <gtest/gtest.h>

#include "dispatch/dispatch.h"
#include "net/socket.h"
#include "platform/settings.h"

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    TestApplication app(argc, argv);
    TestApplication::setQuitOnLastWindowClosed(false);
    orv::SetMessageSink(&orv::HandleData);
    // A test never changes the player's own settings (chosen servers, trusted keys, sound).
    orv::KeepSettingsInMemoryForTests();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
