#pragma once

// Binds the games service and the social network to the profile and the achievements; the
// platform's kit and SDK are connected by the application around the game.
class SocialWiring
{
public:
    static void Connect();
};
