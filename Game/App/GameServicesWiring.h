#pragma once

// Joins, once at start-up, the UI classes' hooks to the game services that now answer them.
// Every hook reads its service's instance at call time, so the order against the services'
// own creation does not matter; a call made while a service is gone does nothing.
class GameServicesWiring
{
public:
    static void Connect();
};
