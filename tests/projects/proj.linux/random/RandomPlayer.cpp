#include "RandomPlayer.h"

#include "projects/proj.linux/route/RouteDriver.h"

#include "Board/Board.h"
#include "Board/Puzzle.h"
#include "BoardScene/BoardScene.h"
#include "Shop/TermsPopups.h"
#include "UI/FingerPointer.h"
#include "UI/KVScale9Node.h"
#include "UI/KVPopup.h"
#include "UI/KVScene.h"

#include "director/Director.h"
#include "events/EventDispatcher.h"
#include "events/EventKeyboard.h"
#include "scene/Menu.h"
#include "scene/MenuItem.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "ui/Widget.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace route {

namespace {

constexpr std::int64_t kFrameMicros = 1000000 / 60;

std::string typeName(const engine::Node* node)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(typeid(*node).name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(typeid(*node).name());
}

bool onScreen(const engine::Node* node)
{
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    const engine::Size size = node->getContentSize();
    const engine::Vec2 centre = node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
    return centre.x >= 0 && centre.y >= 0 && centre.x <= window.width && centre.y <= window.height;
}

// A menu's items take touches only while the menu and the item are enabled.
bool pressable(const engine::Node* node)
{
    if (const auto* item = dynamic_cast<const engine::MenuItem*>(node))
    {
        const auto* menu = dynamic_cast<const engine::Menu*>(item->getParent());
        return item->isEnabled() && menu != nullptr && menu->isEnabled();
    }
    if (const auto* widget = dynamic_cast<const engine::ui::Widget*>(node))
        return widget->isEnabled() && widget->isTouchEnabled();
    // Buildings, map spots and pieces: the layers under them take the touches.
    return dynamic_cast<const engine::Sprite*>(node) != nullptr && node->getContentSize().width >= 16 &&
           node->getContentSize().height >= 16;
}

// A lesson's pointing hand on the screen, or null.
FingerPointer* shownPointer(engine::Node* node)
{
    if (node == nullptr || !node->isVisible())
        return nullptr;
    if (auto* pointer = dynamic_cast<FingerPointer*>(node); pointer != nullptr && RouteDriver::isShown(pointer))
        return pointer;
    for (engine::Node* child : node->getChildren())
        if (FingerPointer* found = shownPointer(child))
            return found;
    return nullptr;
}

void collect(engine::Node* node, std::vector<engine::Node*>& out)
{
    if (!node->isVisible())
        return;
    if (pressable(node) && onScreen(node))
        out.push_back(node);
    for (engine::Node* child : node->getChildren())
        collect(child, out);
}

} // namespace

RandomPlayer::RandomPlayer(std::uint32_t seed, double seconds, std::function<void(const std::string&)> onStep)
    : _random(seed), _budgetMicros(static_cast<std::int64_t>(seconds * 1e6)), _onStep(std::move(onStep))
{
}

std::vector<engine::Node*> RandomPlayer::touchableNodes()
{
    std::vector<engine::Node*> found;
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* scene = director != nullptr ? director->getRunningScene() : nullptr;
    if (scene == nullptr || RouteDriver::runningScene() == nullptr)
        return found;
    // Over an open popup only the popup takes touches; what lies under it would be a waste.
    if (KVPopup* popup = RouteDriver::topPopup(); popup != nullptr && RouteDriver::isShown(popup))
        collect(popup, found);
    else
        collect(scene, found);
    return found;
}

bool RandomPlayer::afterFrame(int)
{
    // The clock is the player's from the first frame on, so that a step can let time pass at once.
    if (!_clockTaken)
    {
        engine::Clock::now(&_clockStart);
        engine::Clock::setSource([this](engine::ClockTime* out) {
            const std::int64_t micros = _clockStart.microseconds + _elapsedMicros;
            out->seconds = _clockStart.seconds + micros / 1000000;
            out->microseconds = micros % 1000000;
            return true;
        });
        _clockTaken = true;
    }
    _elapsedMicros += kFrameMicros;
    if (_elapsedMicros >= _budgetMicros)
        return false;
    if (_wait > 0)
    {
        --_wait;
        return true;
    }
    act();
    // Most steps come quick as a player's taps do; a few wait for something to finish.
    _wait = std::uniform_int_distribution<int>(3, 40)(_random);
    // Now and then the player looks away for a few seconds, which the start's time counts too.
    if (std::uniform_int_distribution<int>(0, 9)(_random) == 0)
        _elapsedMicros += std::uniform_int_distribution<std::int64_t>(1, 5)(_random) * 1000000;
    return true;
}

void RandomPlayer::act()
{
    ++_steps;
    // The age question is answered as a player old enough answers it: a "no" ends the game's
    // offer before it begins.
    if (auto* terms = dynamic_cast<marrowick::korvalle::popups::TermsPopups*>(RouteDriver::topPopup()))
    {
        if (engine::Node* yes = terms->GetYesFrame(); yes != nullptr && RouteDriver::isShown(yes))
        {
            _onStep("step " + std::to_string(_steps) + ": the age question, yes");
            RouteDriver::tap(yes);
        }
        return;
    }
    const int roll = std::uniform_int_distribution<int>(0, 99)(_random);
    // Now and then the player does what the lesson's hand shows, as a new player mostly does.
    if (roll >= 80 && tapPointer())
        return;
    if (roll < 5)
        pressBack();
    else if (roll < 25 && dragOnBoard())
        return;
    else
        tapSomething();
}

void RandomPlayer::tapSomething()
{
    const std::vector<engine::Node*> nodes = touchableNodes();
    if (nodes.empty())
    {
        _onStep("step " + std::to_string(_steps) + ": nothing to tap");
        return;
    }
    // Buttons are few beside the sprites: most taps go to them, as a player's do.
    std::vector<engine::Node*> buttons;
    for (engine::Node* node : nodes)
        if (dynamic_cast<engine::MenuItem*>(node) != nullptr || dynamic_cast<engine::ui::Widget*>(node) != nullptr)
            buttons.push_back(node);
    const std::vector<engine::Node*>& from =
        !buttons.empty() && std::uniform_int_distribution<int>(0, 2)(_random) != 0 ? buttons : nodes;
    engine::Node* node = from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(_random)];
    _onStep("step " + std::to_string(_steps) + ": tap " + describe(node));
    RouteDriver::tap(node);
}

bool RandomPlayer::tapPointer()
{
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    FingerPointer* pointer = RouteDriver::runningScene() != nullptr ? shownPointer(scene) : nullptr;
    if (pointer == nullptr)
        return false;
    // The hand stands on the point it asks to be touched.
    const engine::Vec2 target = pointer->convertToWorldSpace(engine::Vec2::ZERO);
    _onStep("step " + std::to_string(_steps) + ": the lesson's pointer at " + std::to_string(static_cast<int>(target.x)) +
            "," + std::to_string(static_cast<int>(target.y)) + " in " + RouteDriver::stateLine());
    RouteDriver::tapAt(target);
    return true;
}

bool RandomPlayer::dragOnBoard()
{
    auto* scene = dynamic_cast<BoardScene*>(RouteDriver::runningScene());
    Board* board = scene != nullptr && !scene->HasOpenPopups() ? scene->GetBoard() : nullptr;
    if (board == nullptr || !RouteDriver::isShown(board))
        return false;
    // Half the time the player sees a chain the board offers and draws it, as a player learns to.
    if (std::uniform_int_distribution<int>(0, 1)(_random) == 0)
    {
        const std::vector<std::vector<Puzzle*>> chains = board->FindCandidateChains();
        if (!chains.empty())
        {
            const std::vector<Puzzle*>& chain =
                chains[std::uniform_int_distribution<std::size_t>(0, chains.size() - 1)(_random)];
            std::vector<engine::Vec2> points;
            std::string path;
            for (const Puzzle* piece : chain)
            {
                points.push_back(board->convertToWorldSpace(board->GetCellPosition(piece->miColumn, piece->miRow) +
                                                            engine::Vec2(0.0f, 50.0f)));
                path += " " + std::to_string(piece->miColumn) + "," + std::to_string(piece->miRow);
            }
            _onStep("step " + std::to_string(_steps) + ": a chain the board offers through" + path);
            RouteDriver::drag(points);
            return true;
        }
    }
    const int columns = board->GetColumnsCount();
    const int rows = board->GetRowsCount();
    int column = std::uniform_int_distribution<int>(0, columns - 1)(_random);
    int row = std::uniform_int_distribution<int>(0, rows - 1)(_random);
    const int length = std::uniform_int_distribution<int>(2, 7)(_random);
    std::vector<engine::Vec2> points;
    std::string path;
    for (int i = 0; i < length; ++i)
    {
        points.push_back(board->convertToWorldSpace(board->GetCellPosition(column, row) + engine::Vec2(0.0f, 50.0f)));
        path += " " + std::to_string(column) + "," + std::to_string(row);
        // A neighbour, diagonals too, kept on the board.
        column = std::max(0, std::min(columns - 1, column + std::uniform_int_distribution<int>(-1, 1)(_random)));
        row = std::max(0, std::min(rows - 1, row + std::uniform_int_distribution<int>(-1, 1)(_random)));
    }
    _onStep("step " + std::to_string(_steps) + ": drag across the board through" + path);
    RouteDriver::drag(points);
    return true;
}

void RandomPlayer::pressBack()
{
    _onStep("step " + std::to_string(_steps) + ": the back key");
    engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    engine::EventKeyboard down(engine::EventKeyboard::KeyCode::KEY_BACK, true);
    dispatcher->dispatchEvent(&down);
    engine::EventKeyboard up(engine::EventKeyboard::KeyCode::KEY_BACK, false);
    dispatcher->dispatchEvent(&up);
}

std::string RandomPlayer::describe(const engine::Node* node) const
{
    const engine::Size size = node->getContentSize();
    const engine::Vec2 centre = node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
    return typeName(node) + " (tag " + std::to_string(node->getTag()) + ") at " +
           std::to_string(static_cast<int>(centre.x)) + "," + std::to_string(static_cast<int>(centre.y)) + " in " +
           RouteDriver::stateLine();
}

} // namespace route
