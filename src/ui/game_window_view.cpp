// The game window's side of the view.
#include "ui/windows_view.h"

namespace orv {

void WindowsView::EnterGame() {}
void WindowsView::InventoryChanged() {}
void WindowsView::VitalChanged(Vital, const std::string&) {}
void WindowsView::AddText(std::string_view, int) {}
void WindowsView::SpellsArrived() {}
void WindowsView::ShowInventory() {}
void WindowsView::OpenTraining() {}
void WindowsView::OpenTrade(bool, const std::vector<std::string>&) {}

}  // namespace orv
