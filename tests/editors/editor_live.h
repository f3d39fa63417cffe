// Fixture for the editor windows against the scripted server: the real socket, dispatcher
// and windows; a test sends what the server would and drives the window that opens.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

#include "core/state.h"
#include "core/views.h"
#include "net/socket.h"
#include "support/modal.h"
#include "support/script_server.h"
#include "support/feed.h"
#include "support/window_views.h"

namespace orv::test {

class EditorLive : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetAllState();
        InstallWindowViews();
        ASSERT_TRUE(ConnectClientSocket(server));
    }
    void TearDown() override
    {
        Socket().Close();
        views::Install({});
        ResetAllState();
    }

    // Sends the message that opens an editor of window type W, runs drive on the window once
    // it is up, and answers once it has closed. Every control is driven as the user would.
    template <class W>
    bool Edit(const std::vector<std::string>& message, const std::function<void(W&)>& drive)
    {
        bool closed = false;
        int others = 0;
        ModalDriver driver([&](QWidget* w) {
            auto* window = qobject_cast<W*>(w);
            if (!window) {
                ++others;
                w->close();
                return;
            }
            QObject::connect(window, &QDialog::finished, [&] { closed = true; });
            drive(*window);
        });
        server.Send(message);
        const bool done = QTest::qWaitFor([&] { return closed; }, 5000);
        EXPECT_EQ(others, 0);
        EXPECT_EQ(driver.Stuck(), 0);
        return done;
    }

    // What the client sent, once count messages arrived (or the wait ran out).
    std::vector<std::string> Requests(std::size_t count)
    {
        server.WaitForMessages(count, 2000);
        return server.TakeReceived();
    }
    // Gives a request that should not come the time to arrive.
    std::vector<std::string> RequestsAfterAWhile()
    {
        QTest::qWait(150);
        return server.TakeReceived();
    }

    ScriptServer server;
};

}  // namespace orv::test
