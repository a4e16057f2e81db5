#pragma once

// Connects the kingdom map's widgets to the parts of the game that use them: the speech bubble
// of the dialog and social banners, the floating amounts of the board's experience and of the
// reward buttons, the player's coat of arms on the level-up popup's crests, the top bar's way
// from the map to the main menu, and the bottom bar's reading of the land and the player.
namespace KingdomWiring {
void Connect();
// The village's shared picture, decorated as the kingdom's (part of Connect).
void ConnectScreenshots();
}
