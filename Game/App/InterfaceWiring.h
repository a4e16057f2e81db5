#pragma once

// Joins the bars', banners', reward buttons' and scene base's hooks that the profile, the
// tables and the challenge manager answer. Each binding reads its service at call time and
// answers as the hook's own default would while the service is gone. Runs after
// GameServicesWiring, whose challenge banner hooks it extends.
class InterfaceWiring
{
public:
    static void Connect();
};
