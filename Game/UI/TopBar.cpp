// Stands in until the HUD is built: a bar without counters.
#include "UI/TopBar.h"

void TopBar::RefreshAll(bool) {}
