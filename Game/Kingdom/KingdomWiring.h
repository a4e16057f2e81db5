#pragma once

// Connects the kingdom map's widgets to the parts of the game that use them: the speech bubble
// of the dialog and social banners, and the top bar's way from the map to the main menu.
namespace KingdomWiring {
void Connect();
}
