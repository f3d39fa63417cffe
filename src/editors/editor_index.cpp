// The editor index's rows and buttons.
#include "editors/editor_index.h"

#include <algorithm>
#include <cctype>

#include "core/state.h"
#include "net/requests.h"

namespace orv {
namespace {

template <class Table>
std::string NameIn(const Table& table, long long number)
{
    // At gives null for a number outside the table, so such a number yields an empty name rather
    // than a failure.
    const auto* entry = table.At(number);
    return entry ? entry->Name.Trimmed() : std::string();
}

bool ContainsIgnoringCase(std::string_view text, std::string_view part)
{
    // Each char is cast to unsigned char before tolower, because passing a negative char to
    // tolower is undefined.
    const auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
    return std::search(text.begin(), text.end(), part.begin(), part.end(),
               [&](char a, char b) { return lower(a) == lower(b); })
        != text.end();
}

}  // namespace

std::string DefinitionName(EditorKind kind, long long number)
{
    switch (kind) {
    case EditorKind::Items: return NameIn(session.Items, number);
    case EditorKind::Npcs: return NameIn(session.Npcs, number);
    case EditorKind::Shops: return NameIn(session.Shops, number);
    case EditorKind::Spells: return NameIn(session.Spells, number);
    }
    return {};
}

std::string IndexRow(EditorKind kind, int number)
{
    return std::to_string(number) + ": " + DefinitionName(kind, number);
}

std::vector<std::string> IndexRows(EditorKind kind)
{
    std::vector<std::string> rows;
    rows.reserve(IndexRowCount);
    // Vector position i holds entry i + 1, so a row index from the list maps back to its entry by
    // adding 1.
    for (int i = 1; i <= IndexRowCount; ++i) rows.push_back(IndexRow(kind, i));
    return rows;
}

bool IndexOk(int row)
{
    // Row is 0-based while EditorIndex is 1-based, so row 0 selects entry 1.
    if (row < 0 || row >= IndexRowCount) return false;
    editor.EditorIndex = row + 1;
    // The four flags are tested one by one, not as alternatives, so every flag that is set sends
    // its own request.
    if (editor.InItemsEditor) SendEditItem(editor.EditorIndex);
    if (editor.InNpcEditor) SendEditNpc(editor.EditorIndex);
    if (editor.InShopEditor) SendEditShop(editor.EditorIndex);
    if (editor.InSpellEditor) SendEditSpell(editor.EditorIndex);
    return true;
}

void IndexCancel()
{
    editor.InItemsEditor = false;
    editor.InNpcEditor = false;
    editor.InShopEditor = false;
    editor.InSpellEditor = false;
}

std::optional<int> FindIndexRow(EditorKind kind, std::string_view text, int from)
{
    if (text.empty()) return std::nullopt;
    // The start is clamped first, so a from of 300 starts the search at row 254 and then wraps to
    // row 0.
    from = std::clamp(from, 0, IndexRowCount - 1);
    for (int step = 0; step < IndexRowCount; ++step) {
        // For example, from 250 at step 10 gives (250 + 10) % 255, which is row 5.
        const int row = (from + step) % IndexRowCount;
        if (ContainsIgnoringCase(DefinitionName(kind, row + 1), text)) return row;
    }
    return std::nullopt;
}

}  // namespace orv
