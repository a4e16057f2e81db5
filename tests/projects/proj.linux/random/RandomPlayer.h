#pragma once

#include "platform/Clock.h"

#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace engine {
class Node;
}

class VillageScene;

namespace route {

// A player who knows little of the game: each step it taps one of the shown, touchable nodes
// of the running scene at random, now and then does what a lesson's hand shows, drags across
// the board's pieces (half the time along a chain the board offers) or presses the back key,
// and lets a random while pass on the virtual clock between steps. A share of its steps go
// after the village's next goal as a player who reads the screen does: the lesson's hand, the
// goal's building in the shop, the board that gives what the building lacks, the caravan and
// the end of the village. Called after each frame of the real application's loop, as the
// route's driver is.
class RandomPlayer
{
public:
    // `seconds`: the virtual time this start plays before it ends as closing the window does.
    // `onStep` hears each step as it is taken, before it acts; `onActed` once the step has acted,
    // before the player notes what it met (its state line is the player's work, not the game's).
    RandomPlayer(std::uint32_t seed, double seconds, std::function<void(const std::string&)> onStep,
                 std::function<void()> onActed = {});

    // One frame's turn; false once the start's time is up.
    bool afterFrame(int frame);

    // What a finger could press in the running scene now, in the order the tree holds them.
    static std::vector<engine::Node*> touchableNodes();

    // What the start came to and where its time went, in one line for the soak's figures.
    std::string report() const;
    // When the kingdom map first ran, in seconds of this start; negative: not yet.
    double kingdomAt() const { return _kingdomAt; }

    // The share of steps, in percent, that go after the village's next goal, and of the few
    // steps after one that did.
    static constexpr int kSteeredPercent = 50;
    static constexpr int kFollowThroughPercent = 85;

private:
    void act();
    // Tells `onActed` once a step.
    void acted();
    bool steer();
    bool steerPopup();
    bool steerVillage(VillageScene* village);
    bool drawLongestChain();
    bool press(engine::Node* node, const std::string& what);
    // Counts a step taken toward the goal; true.
    bool steered(const std::string& what);
    void account(std::int64_t micros);
    // Keeps what the village last showed of its goals for the report.
    void noteVillage();
    void tapSomething();
    bool tapPointer();
    bool dragOnBoard();
    void pressBack();
    std::string describe(const engine::Node* node) const;

    std::mt19937 _random;
    std::int64_t _budgetMicros;
    std::int64_t _elapsedMicros = 0;
    engine::ClockTime _clockStart;
    bool _clockTaken = false;
    int _wait = 0;
    int _steps = 0;
    int _steered = 0;
    // Virtual time by scene, and by the popup over it.
    std::map<std::string, std::int64_t> _timeIn;
    // When the kingdom map first ran, in seconds of this start; negative: not yet.
    double _kingdomAt = -1;
    std::string _villageLine;
    // The last step toward the goal with the state it met, how often in a row it met the
    // same, and the steps left before the player tries the goal again.
    std::string _lastSteer;
    int _sameSteers = 0;
    int _steerPaused = 0;
    // Steps left that follow a step toward the goal through.
    int _momentum = 0;
    // The resource the goal's building lacks, as last seen in the village; 0 for none.
    int _wantedResource = 0;
    std::function<void(const std::string&)> _onStep;
    std::function<void()> _onActed;
    bool _actedTold = false;
};

} // namespace route
