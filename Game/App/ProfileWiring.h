#pragma once

// Joins the profile to the screens it asks (the running scene's popups, the top bar), and the
// floors below it that read or report to it (the ruleset, the ads, the store, the quests' merge,
// the village names) to the profile and the royal quests' manager. Every hook reads the
// instances at call time and does nothing without them.
class ProfileWiring
{
public:
    static void Connect();
};
