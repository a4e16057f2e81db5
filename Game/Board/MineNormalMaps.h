#pragma once

#include <functional>
#include <string>
#include <vector>

class GameRuleset;

// The normal maps a mine's lit pieces draw with: "a.png" gives "a_n.png" for each kind of
// piece the ruleset puts on a mine board. Main thread only.
class MineNormalMaps
{
public:
    // Each map once, in the ruleset's order; kinds whose image has no '.' have none.
    static std::vector<std::string> NamesFor(const GameRuleset& ruleset);

    // Starts decoding the maps not cached yet on the texture cache's loader thread, so that
    // the board's build finds them cached; the first to arrive warms the
    // lit pieces' draw. The answer holds once each has arrived or failed.
    static std::function<bool()> Request(const GameRuleset& ruleset);
    // The same for maps named outright.
    static std::function<bool()> Request(const std::vector<std::string>& names);
};
