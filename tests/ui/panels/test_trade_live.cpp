// The trade dialog opened by the server's "trade" message, with messages still handled while it is open.
#include <gtest/gtest.h>

#include <QTest>

#include <string>
#include <vector>

#include "core/state.h"
#include "core/views.h"
#include "net/socket.h"
#include "support/modal.h"
#include "support/script_server.h"
#include "ui/frm_orvane.h"
#include "ui/frm_trade.h"
#include "ui/panels.h"
#include "support/window_views.h"

namespace orv {
namespace {

// Builds a "trade" message for shop 7 with repair flag 0, padded with "0" to 35 pieces: the name,
// two head fields and 8 offers of 4 fields.
std::vector<std::string> Trade(const std::vector<std::string>& offers)
{
    std::vector<std::string> pieces = {"trade", "7", "0"};
    pieces.insert(pieces.end(), offers.begin(), offers.end());
    pieces.resize(35, "0");
    return pieces;
}

// Player 1 holds the sword in slot 1; the real window views are installed so the message opens the
// real trade dialog, and the client is connected to a scripted server.
class TradeLive : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetAllState();
        session.LocalIndex = 1;
        session.Shops[7].Name = "Smithy";
        session.Items[1].Name = "Sword";
        session.Items[2].Name = "Gold";
        session.Items[2].Type = ItemTypeCurrency;
        session.Players[1].Inv[1] = {1, 0, 0};
        test::InstallWindowViews();
        ASSERT_TRUE(ConnectClientSocket(server));
    }
    void TearDown() override
    {
        // The socket is closed before the views and state that its incoming messages would reach
        // are removed.
        Socket().Close();
        views::Install({});
        ResetAllState();
    }
    static std::string FirstInventoryLine() { return GameWindow().lstInv->item(0)->text().toStdString(); }

    test::ScriptServer server;
};

// The deal from row 1, which holds the third slot's offer, sends list position 2, and an inventory
// update sent back while the dialog is modal must still redraw the list behind it.
TEST_F(TradeLive, InventoryUpdateArrivesWhileTheDialogIsOpen)
{
    FillInventoryList();
    std::vector<std::string> offers, inventory;
    bool closed = false;
    test::ModalDriver driver([&](QWidget* w) {
        auto* trade = qobject_cast<frmTrade*>(w);
        if (!trade) {
            w->close();
            return;
        }
        for (int i = 0; i < trade->lstTrade->count(); ++i)
            offers.push_back(trade->lstTrade->item(i)->text().toStdString());
        trade->lstTrade->setCurrentRow(1);
        QTest::mouseClick(trade->picDeal, Qt::LeftButton);
        // The server answers the deal; its update must reach the inventory list behind the dialog.
        server.Send({"playerinvupdate", "1", "2", "500", "0"});
        // qWaitFor keeps processing events, so the update is dispatched during the modal dialog; a
        // line is recorded only if it changed within 3 s.
        if (QTest::qWaitFor([] { return FirstInventoryLine() != "1: Sword"; }, 3000))
            inventory.push_back(FirstInventoryLine());
        QTest::mouseClick(trade->picCancel, Qt::LeftButton);
        closed = true;
    });
    // Offers in slots 1 and 3 only: the second line is the third slot's offer.
    server.Send(Trade({"1", "1", "2", "100", "0", "0", "0", "0", "2", "500", "1", "1"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return closed; }, 5000));
    EXPECT_EQ(offers, (std::vector<std::string>{"Give Smithy 1 Sword for 100 Gold", "Give Smithy 500 Gold for 1 Sword"}));
    EXPECT_EQ(inventory, (std::vector<std::string>{"1: Gold (500)"}));
    ASSERT_TRUE(server.WaitForMessages(1));
    EXPECT_EQ(server.Received(), (std::vector<std::string>{"traderequest|2"}));
    EXPECT_EQ(driver.Stuck(), 0);
}

}  // namespace
}  // namespace orv
