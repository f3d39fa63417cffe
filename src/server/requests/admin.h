// Shared steps of the administrators' requests: the chat lines that answer them, the audit trail,
// and the strict reading of the records the editors send.
#pragma once

#include <concepts>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>

#include "protocol/fields.h"
#include "protocol/fixed_text.h"
#include "server/requests/services.h"

namespace orv::server {

// Palette numbers of the client's chat log.
enum LineColour : int { ColourRed = 12, ColourYellow = 14, ColourLime = 10, ColourFuchsia = 13 };

// One line in the player's chat log ("playermsg": the text and its colour).
std::string ChatLine(std::string_view text, int colour);
// The answer to an administrative request below the sender's level.
inline constexpr std::string_view NoAccessText = "You do not have access to do that.";
// Writes the change to the audit trail and the log: who (account and character) did what. Changes
// of one `run` (a mapper's warps, their map saves) fold into one row while they follow each other.
void Audited(Services& s, const Session& c, const std::string& what, const std::string& run = {});
// The character name of the connection's player, for texts.
std::string PlayerName(Services& s, const Session& c);

// A whole decimal number as the client writes it: an optional "-" and digits, nothing else.
bool PlainNumber(std::string_view text);

// Reads every field of the layout from `first` on, strictly: each present, each number plain and
// fitting its member, each text within its length and of printable characters. False at the first
// field that is not; then the record is only partly read and must be thrown away. `at` ends after
// the last field read.
template <class Layout, class Record>
bool ReadStrict(const Fields& f, std::size_t& at, Record& record)
{
    bool ok = true;
    Layout::Visit(record, [&](auto& member) {
        if (!ok) return;
        using M = std::remove_cvref_t<decltype(member)>;
        const auto text = f.Text(at++);
        if (!text) {
            ok = false;
            return;
        }
        if constexpr (std::integral<M>) {
            const auto value = PlainNumber(*text) ? f.Num<M>(at - 1) : std::nullopt;
            if (!value) ok = false;
            else member = *value;
        } else {
            if (text->size() > M::size()) ok = false;
            for (const char ch : *text) ok = ok && static_cast<unsigned char>(ch) >= 32 && static_cast<unsigned char>(ch) <= 126;
            if (ok) member = *text;
        }
    });
    return ok;
}

}  // namespace orv::server
