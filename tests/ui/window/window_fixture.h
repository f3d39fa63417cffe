// A shared fixture for the main window's tests: clean state, a recording link, the window
// shown with its panels closed and an empty chat log.
#pragma once

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include "core/state.h"
#include "platform/program_end.h"
#include "platform/keyboard.h"
#include "support/recording.h"
#include "ui/frm_orvane.h"
#include "support/window_views.h"

namespace orv::test {

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetAllState();
        ClearKeyOverrides();
        test::InstallWindowViews();
        SetExitForTests([this] { ++exits; });
        frmOrvane& w = window();
        w.picInv->hide();
        w.picPlayerSpells->hide();
        w.picMapEditor->hide();
        w.txtChat->clear();
        // The window lives for the whole program: put back what earlier tests changed.
        for (QLabel* vital : {w.lblHP, w.lblMP, w.lblSP}) vital->setText("0%");
        w.setWindowState(Qt::WindowNoState);
        w.resize(frmOrvane::DesignWidth, frmOrvane::DesignHeight);
        w.show();
        w.activateWindow();
        (void)QTest::qWaitForWindowActive(&w, 1000);
    }
    void TearDown() override { SetExitForTests(nullptr); }

    static frmOrvane& window() { return GameWindow(); }

    RecordingLink link;
    int exits = 0;
};

}  // namespace orv::test
