// The one table of received messages and the dispatcher over it.
#include "dispatch/dispatch.h"

#include <array>
#include <string>

#include "core/state.h"
#include "core/views.h"

namespace orv {
namespace {

// Names are stored in lower case and are compared against a lowered copy of the received name. The
// six chat names share one handler, so that handler runs for any of them. The scan stops at the
// first equal name, so if a name were listed twice only its first entry would ever run.
constexpr std::array kMessages = {
    MessageEntry{"alertmsg", HandleAlertMsg},
    MessageEntry{"allchars", HandleAllChars},
    MessageEntry{"loginok", HandleLoginOk},
    MessageEntry{"newcharclasses", HandleNewCharClasses},
    MessageEntry{"classesdata", HandleClassesData},
    MessageEntry{"ingame", HandleInGame},
    MessageEntry{"playerinv", HandlePlayerInv},
    MessageEntry{"playerinvupdate", HandlePlayerInvUpdate},
    MessageEntry{"playerworneq", HandlePlayerWornEq},
    MessageEntry{"playerhp", HandlePlayerHp},
    MessageEntry{"playermp", HandlePlayerMp},
    MessageEntry{"playersp", HandlePlayerSp},
    MessageEntry{"playerstats", HandlePlayerStats},
    MessageEntry{"playerdata", HandlePlayerData},
    MessageEntry{"playermove", HandlePlayerMove},
    MessageEntry{"npcmove", HandleNpcMove},
    MessageEntry{"playerdir", HandlePlayerDir},
    MessageEntry{"npcdir", HandleNpcDir},
    MessageEntry{"playerxy", HandlePlayerXY},
    MessageEntry{"attack", HandleAttack},
    MessageEntry{"npcattack", HandleNpcAttack},
    MessageEntry{"checkformap", HandleCheckForMap},
    MessageEntry{"mapdata", HandleMapData},
    MessageEntry{"mapitemdata", HandleMapItemData},
    MessageEntry{"mapnpcdata", HandleMapNpcData},
    MessageEntry{"mapdone", HandleMapDone},
    MessageEntry{"saymsg", HandleChatMessage},
    MessageEntry{"broadcastmsg", HandleChatMessage},
    MessageEntry{"globalmsg", HandleChatMessage},
    MessageEntry{"playermsg", HandleChatMessage},
    MessageEntry{"mapmsg", HandleChatMessage},
    MessageEntry{"adminmsg", HandleChatMessage},
    MessageEntry{"spawnitem", HandleSpawnItem},
    MessageEntry{"itemeditor", HandleItemEditor},
    MessageEntry{"updateitem", HandleUpdateItem},
    MessageEntry{"edititem", HandleEditItem},
    MessageEntry{"spawnnpc", HandleSpawnNpc},
    MessageEntry{"npcdead", HandleNpcDead},
    MessageEntry{"npceditor", HandleNpcEditor},
    MessageEntry{"updatenpc", HandleUpdateNpc},
    MessageEntry{"editnpc", HandleEditNpc},
    MessageEntry{"mapkey", HandleMapKey},
    MessageEntry{"editmap", HandleEditMap},
    MessageEntry{"shopeditor", HandleShopEditor},
    MessageEntry{"updateshop", HandleUpdateShop},
    MessageEntry{"editshop", HandleEditShop},
    MessageEntry{"spelleditor", HandleSpellEditor},
    MessageEntry{"updatespell", HandleUpdateSpell},
    MessageEntry{"editspell", HandleEditSpell},
    MessageEntry{"trade", HandleTrade},
    MessageEntry{"spells", HandleSpells},
    MessageEntry{"weather", HandleWeather},
    MessageEntry{"time", HandleTime},
};

// Only the ASCII letters A to Z change; every other byte, including any above 127, is copied
// unchanged whatever the locale. For example "PlayerHP" becomes "playerhp".
std::string LowerCase(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

}  // namespace

// The span views the static table itself, so it stays valid for the whole run and lists the
// entries in the order HandleData tests them.
std::span<const MessageEntry> MessageTable() { return kMessages; }

void HandleData(std::string_view message)
{
    const Fields fields(message);
    // The debug echo shows the name as it was received, before it is lowered.
    if (program.DebugEcho) views::Menu().DebugEcho(fields.Name());
    // Lowering the copy is what makes "PLAYERHP" and "playerhp" reach the same handler.
    const std::string name = LowerCase(fields.Name());
    // This is a linear scan over the table. A name with no entry leaves the loop without running
    // anything and without any error.
    for (const MessageEntry& entry : kMessages) {
        if (entry.name == name) {
            entry.handler(fields);
            // Returning right after the handler means each message runs at most one handler.
            return;
        }
    }
}

}  // namespace orv
