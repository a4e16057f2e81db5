#pragma once

// Connects the kingdom map's widgets to the parts of the game that use them: the speech bubble
// of the dialog and social banners, the top bar's way from the map to the main menu, and the
// bottom bar's reading of the land and the player's unlocks.
namespace KingdomWiring {
void Connect();
}
