// The current view.
#include "core/view.h"

namespace orv {
namespace {
ClientView silentView;
ClientView* currentView = &silentView;
}  // namespace

ClientView& View() { return *currentView; }
void SetView(ClientView* view) { currentView = view ? view : &silentView; }

}  // namespace orv
