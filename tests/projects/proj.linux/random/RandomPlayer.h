#pragma once

#include "platform/Clock.h"

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace engine {
class Node;
}

namespace route {

// A player who knows little of the game: each step it taps one of the shown, touchable nodes
// of the running scene at random, now and then does what a lesson's hand shows, drags across
// the board's pieces (half the time along a chain the board offers) or presses the back key,
// and lets a random while pass on the virtual clock between steps. Called after each frame of
// the real application's loop, as the route's driver is.
class RandomPlayer
{
public:
    // `seconds`: the virtual time this start plays before it ends as closing the window does.
    // `onStep` hears each step as it is taken, before it acts.
    RandomPlayer(std::uint32_t seed, double seconds, std::function<void(const std::string&)> onStep);

    // One frame's turn; false once the start's time is up.
    bool afterFrame(int frame);

    // What a finger could press in the running scene now, in the order the tree holds them.
    static std::vector<engine::Node*> touchableNodes();

private:
    void act();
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
    std::function<void(const std::string&)> _onStep;
};

} // namespace route
