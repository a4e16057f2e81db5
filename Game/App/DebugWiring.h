#pragma once

// Binds, once at start-up, what the debug menu and the device's ad debug screen reach above
// their floors: the server log-in's end and the ad-mediation service.
class DebugWiring
{
public:
    static void Connect();
};
