#pragma once

// Joins the village definitions, the banner queue and the challenge banners to the challenge
// manager. Every hook reads the manager's instance at call time and does nothing without it.
class ChallengeWiring
{
public:
    static void Connect();
};
