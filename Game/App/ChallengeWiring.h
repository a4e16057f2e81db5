#pragma once

// Joins the village definitions, the banner queue and the challenge banners to the challenge
// manager, and the royal quests to the game-server client. Every hook reads the manager's
// instance at call time and does nothing without it.
class ChallengeWiring
{
public:
    static void Connect();
};
