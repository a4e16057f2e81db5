/*
 * Exercises the pirates' turn on a sea board: finding a way to the ship, sailing along it,
 * shooting, and handing on to the next state. Boards are drawn from strings, so that a test shows
 * its layout and keeps mPirate and mShip pointing at the pieces just drawn.
 * UpdateObstacles_Changers starts a step, and runFor then moves the clock, since grid changes are
 * immediate while sailing, gold, sounds and the state change follow in time. The step ends with
 * state 13 in the board's list, which the tests use as the sign that it is over.
 */
#include "ObstacleStage.h"

#include "Board/Puzzle.h"
#include "Board/PuzzleFactory.h"
#include "Board/Ship.h"
#include "Config/Config.h"
#include "Config/PuzzleDefinition.h"
#include "Foundation/LifecycleLog.h"
#include "Foundation/SamAnimNode.h"
#include "Progress/Profile.h"

#include "platform/MessageBox.h"
#include "scene/ParticleSystem.h"
#include "support/ScriptedRand.h"

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

namespace {

using support::ScriptedRand;
using testsupport::BoardContent;

constexpr int kSea = BoardContent::kSeaLine23;   // the ship sails over it
constexpr int kReef = BoardContent::kSeaLine28;  // it does not

class BoardPiratesTest : public ObstacleStage
{
protected:
    void SetUp() override
    {
        ObstacleStage::SetUp();
        engine::clearShownMessageBoxes();
    }
    // Rows from row 0 up: P pirate, S ship, . sea, x reef, o immovable, c claimed sea, m map.
    void draw(const std::vector<std::string>& rows)
    {
        // The first string sets the width for the whole board. The board starts full of sea, so a
        // dot needs no work in the switch below.
        makeBoard(3, static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), kSea);
        // After the board's set-up, which lays the ruleset's connections over the kinds.
        def(BoardContent::kShip)->AddConnectablePuzzle(kSea);
        def(BoardContent::kShip)->AddConnectablePuzzle(BoardContent::kMap);
        // The sea's factory draws its own line's piece for the cells a pirate leaves.
        mBoard->GetPuzzleFactory()->mmPuzzleDefinitions[kSea] = def(kSea);
        for (int row = 0; row < static_cast<int>(rows.size()); ++row)
        {
            for (int column = 0; column < static_cast<int>(rows[row].size()); ++column)
            {
                switch (rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)])
                {
                // Power is the number of cells a pirate sails in one step: with 2 it goes from
                // column 0 to column 2.
                case 'P': mPirate = obstacle(column, row, BoardContent::kPirate); mPirate->SetPower(2); break;
                case 'S': mShip = putShip(column, row); break;
                case 'x': place(column, row, kReef); break;
                case 'o': place(column, row, BoardContent::kImmovable); break;
                // The kind is ordinary sea, and only the flag closes the cell to the path search.
                case 'c': place(column, row, kSea)->mbClaimed = true; break;
                case 'm':
                    // The board knows its map by a pointer and a flag, so both are set along with
                    // the piece.
                    mBoard->mpMapPuzzle = place(column, row, BoardContent::kMap);
                    mBoard->mbMapPresent = true;
                    break;
                default: break;
                }
            }
        }
    }
    // Swaps the piece in a cell for a real Ship, keeping the grid's reference count by hand. The
    // cell must already hold a piece, because its old content is released.
    Ship* putShip(int column, int row)
    {
        // Leaving the parent does not destroy the old piece yet, as the grid still holds its own
        // reference until the release below.
        if (Puzzle* old = mBoard->GetPuzzle(column, row))
            old->removeFromParent();
        Ship* ship = Ship::create(def(BoardContent::kShip), "sea_ship.png");
        ship->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
        ship->setPosition(mBoard->GetCellPosition(column, row));
        ship->miColumn = column;
        ship->miRow = row;
        // A reference to the slot itself, so that the assignment below changes the board's grid
        // and not a local copy.
        Puzzle*& cell = mBoard->mGrid[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)];
        cell->release();
        // The grid owns one reference to what it holds. The ship is created autoreleased, so this
        // retain is the grid's share, beside the one addChild takes.
        ship->retain();
        cell = ship;
        mBoard->addChild(ship, 9);
        return ship;
    }
    // Turns a path into column and row pairs, so that expected paths can be written as plain
    // numbers and a mismatch prints readably.
    std::vector<std::pair<int, int>> cells(const std::vector<Puzzle*>& path) const
    {
        std::vector<std::pair<int, int>> found;
        for (const Puzzle* piece : path)
            found.emplace_back(piece->miColumn, piece->miRow);
        return found;
    }
    // Sets the balance, its adjustment and the price of a shot together, so that nothing from an
    // earlier case enters the arithmetic.
    void setGold(int gold, int shot)
    {
        Profile::GetInstance()->Gold = gold;
        Profile::GetInstance()->miGoldAdjustment = 0;
        Config::GetInstance()->miPirateShotValue = shot;
    }

    Puzzle* mPirate = nullptr;
    Ship* mShip = nullptr;
};

TEST_F(BoardPiratesTest, DirectionsBetweenPositions)
{
    const struct
    {
        // Offsets are added to the point (5, 5), with y growing upwards. Equal points give 0, the
        // same answer as up and to the left.
        float x, y;
        int direction;
    } cases[] = {{-1, 1, 0}, {0, 1, 1}, {1, 1, 2}, {1, 0, 3}, {1, -1, 4}, {0, -1, 5}, {-1, -1, 6}, {-1, 0, 7}, {0, 0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(Board::GetDirectionBetween(engine::Vec2(5, 5), engine::Vec2(5 + c.x, 5 + c.y)), c.direction)
            << c.x << "," << c.y;
}

TEST_F(BoardPiratesTest, ThePathCrossesOnlyWhatTheShipSailsOver)
{
    using Cells = std::vector<std::pair<int, int>>;
    const struct
    {
        // Steps may be diagonal: from (0, 0) to a ship at (3, 2) the path takes three moves. With
        // no way through, it ends at the reachable piece nearest the ship, which is the pirate's
        // own cell when all its neighbours are closed. The path includes the starting cell, and
        // the ship's cell when that is reached.
        const char* name;
        std::vector<std::string> rows;
        Cells path;
        bool reached;
    } cases[] = {
        {"straight", {"P..S", "....", "...."}, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, true},
        {"diagonal", {"P...", "....", "...S"}, {{0, 0}, {1, 1}, {2, 2}, {3, 2}}, true},
        {"round a reef and a stone", {"Px.S", ".o..", "...."}, {{0, 0}, {0, 1}, {1, 2}, {2, 1}, {3, 0}}, true},
        {"claimed cells close the way", {"Px.S", "co..", "...."}, {{0, 0}}, false},
        {"no way: the nearest reachable piece", {"P.xS", "..x.", "..x."}, {{0, 0}, {1, 0}}, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The log outlives a case, so a line left by an unreachable ship would otherwise count
        // against the next one.
        logged().clear();
        draw(c.rows);
        const std::vector<Puzzle*> path = mBoard->FindPathToShip(mPirate, mShip);
        EXPECT_EQ(cells(path), c.path);
        EXPECT_EQ(hasLogged("There is no way between pirate and players ship, yargh"), !c.reached);
        // The search keeps its parents and costs on the pieces themselves. They must be back at
        // null and 0 afterwards, also when no way was found, or the next search would start from
        // old values.
        for (int column = 0; column < mBoard->GetColumnsCount(); ++column)
            for (int row = 0; row < mBoard->GetRowsCount(); ++row)
            {
                const Puzzle* piece = mBoard->GetPuzzle(column, row);
                EXPECT_EQ(piece->mpPathParent, nullptr);
                EXPECT_EQ(piece->miPathCost, 0);
            }
    }
}

TEST_F(BoardPiratesTest, APirateBesideTheShipFiresAtOnce)
{
    draw({"..PS..", "......"});
    setGold(100, 30);
    mBoard->UpdateObstacles_Changers();
    EXPECT_EQ(mBoard->GetPuzzle(2, 0), mPirate) << "keeps its cell";
    EXPECT_EQ(mPirate->miColumn, 2);
    // The gold is gone right after the start, 100 - 30 = 70, while the state change waits for the
    // shot to end at 0.6 s. The checks fall at 0.05, 0.55 and 0.65 s, on both sides of that
    // moment.
    runFor(0.05f);
    EXPECT_EQ(Profile::GetInstance()->Gold, 70);
    EXPECT_TRUE(mBoard->states.empty());
    runFor(0.5f);
    EXPECT_TRUE(mBoard->states.empty());
    runFor(0.1f);
    EXPECT_EQ(mBoard->states, std::vector<BoardState>{13}) << "the shot's 0.5 s + 0.1 s";
}

TEST_F(BoardPiratesTest, APirateSailsItsPowerAndFiresOnlyBesideTheShip)
{
    const struct
    {
        const char* name;
        std::string row;
        // With power 2 the pirate ends in column 2 in both rows. A ship in column 3 is then its
        // neighbour, one in column 4 is not.
        bool fires;
    } cases[] = {{"ends beside the ship", "Pm.S..", true}, {"ends short of it", "Pm..S.", false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        draw({c.row, "......"});
        setGold(100, 30);
        Puzzle* first = mBoard->GetPuzzle(1, 0);
        Puzzle* second = mBoard->GetPuzzle(2, 0);
        const int firstZ = first->getLocalZOrder();
        // The board drops these two pieces during the sailing. The extra references keep them
        // alive, so that their parent can still be asked for.
        first->retain();
        second->retain();
        mBoard->UpdateObstacles_Changers();

        EXPECT_EQ(mBoard->GetPuzzle(2, 0), mPirate);
        EXPECT_EQ(mPirate->miColumn, 2);
        EXPECT_EQ(mPirate->getLocalZOrder(), 65);
        EXPECT_FALSE(mBoard->mbMapPresent) << "the map on the way is gone";
        EXPECT_EQ(mBoard->mpMapPuzzle, nullptr);
        // The grid is already in its final form before any time has passed: new sea lies in the
        // two cells left behind, claimed and hidden until the pirate has sailed on.
        Puzzle* fillA = mBoard->GetPuzzle(0, 0);
        Puzzle* fillB = mBoard->GetPuzzle(1, 0);
        ASSERT_TRUE(fillA != nullptr && fillB != nullptr);
        EXPECT_TRUE(fillA != first && fillB != first);
        EXPECT_EQ(fillA->getLocalZOrder(), 55);
        EXPECT_EQ(fillB->getLocalZOrder(), firstZ);
        EXPECT_TRUE(fillA->mbClaimed && fillB->mbClaimed);
        EXPECT_FALSE(fillA->isVisible());
        EXPECT_FALSE(fillB->isVisible());

        // Each cell takes 0.5 s. At 0.05 s the first filler shows, at 0.55 s the pirate has passed
        // column 1 and the map piece goes, and at 1.05 s it rests in column 2 and the piece there
        // goes.
        runFor(0.05f);
        EXPECT_TRUE(fillA->isVisible()) << "as the pirate leaves";
        EXPECT_FALSE(fillB->isVisible());
        runFor(0.5f);
        EXPECT_TRUE(fillB->isVisible());
        EXPECT_EQ(first->getParent(), nullptr);
        EXPECT_EQ(second->getParent(), mBoard);
        runFor(0.5f);
        EXPECT_EQ(second->getParent(), nullptr);
        EXPECT_EQ(mPirate->getPosition(), mBoard->GetCellPosition(2, 0));
        EXPECT_TRUE(mBoard->states.empty());
        runFor(0.1f);
        // At 1.15 s the sailing is over. A pirate beside the ship has taken 30 gold and its shot
        // still holds the step back; the other one has already handed on to state 13.
        EXPECT_EQ(Profile::GetInstance()->Gold, c.fires ? 70 : 100);
        // The step waits for the sailing, and for the shot when there is one.
        EXPECT_EQ(mBoard->states.empty(), c.fires);
        runFor(0.5f);
        EXPECT_EQ(mBoard->states, std::vector<BoardState>{13});
        first->release();
        second->release();
    }
}

TEST_F(BoardPiratesTest, TheBossSailsItsOwnNumberOfSteps)
{
    draw({"P....S", "......"});
    place(0, 0, 253);
    mPirate = obstacle(0, 0, 253);
    // Drawing the board listed an ordinary pirate as an obstacle. The list is replaced so that the
    // boss, kind 253, is the only one to move.
    mBoard->mvTurnObstacles = {mPirate};
    mPirate->SetPower(5);
    // The configured number of moves wins over the piece's power: with power 5 and one move, the
    // boss ends in column 1.
    Config::GetInstance()->miPirateBossMoves = 1;
    EXPECT_EQ(mBoard->GetFirstPirate(), mPirate);
    mBoard->UpdateObstacles_Changers();
    EXPECT_EQ(mBoard->GetPuzzle(1, 0), mPirate);
    runFor(0.6f);
}

TEST_F(BoardPiratesTest, AShotTakesAtMostThePlayersGold)
{
    draw({"..PS..", "......"});
    copyResource("Animations/ship_fire.sam");
    copyResource("Particles/coin_ship_particle.plist");
    copyResource("Particles/particle_coin.png");
    const struct
    {
        // The sign of the shot's value does not matter, so -30 also takes 30. With 10 gold and a
        // shot of 30 only 10 are taken, and the balance stops at 0.
        int gold, shot, left;
    } cases[] = {{100, 30, 70}, {100, -30, 70}, {10, 30, 0}, {0, 30, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.gold);
        setGold(c.gold, c.shot);
        LifecycleLog::Clear();
        mBoard->ShootThePlayer(mPirate, mShip);
        EXPECT_EQ(Profile::GetInstance()->Gold, c.left);
        // The top bar is refreshed once for each shot, even when there was no gold to take.
        EXPECT_EQ(LifecycleLog::Lines(), std::vector<std::string>{"TopBar::Refresh 1 1"});
    }
    std::vector<engine::Node*> fire;
    for (engine::Node* node : childrenAtZ(100))
        if (dynamic_cast<SamAnim::SamAnimNode*>(node) != nullptr)
            fire.push_back(node);
    // No time passes between the four shots, so their fires are all still present, each halfway
    // between the pirate's centre and the ship's.
    ASSERT_EQ(fire.size(), 4u);
    EXPECT_EQ(fire[0]->getPosition(), (mPirate->GetCentre() + mShip->GetCentre()) * 0.5f);
    EXPECT_TRUE(childrenAtZ(INT_MAX).empty());
    runFor(0.12f);
    // The coins follow the fire after a delay: none exist straight after the shots, and one burst
    // for each shot is there after 0.12 s.
    const std::vector<engine::Node*> coins = childrenAtZ(INT_MAX);
    ASSERT_EQ(coins.size(), 4u);
    EXPECT_NE(dynamic_cast<engine::ParticleSystem*>(coins[0]), nullptr);
    EXPECT_EQ(coins[0]->getPosition(), mShip->GetCentre());
    // The red flash: red after 0.2 s, white again after 0.4 s.
    runFor(0.07f);
    ASSERT_NE(mShip->GetVisual(), nullptr);
    EXPECT_EQ(mShip->GetVisual()->getColor(), engine::Color3B(255, 0, 0));
    runFor(0.2f);
    EXPECT_EQ(mShip->GetVisual()->getColor(), engine::Color3B(255, 255, 255));
}

TEST_F(BoardPiratesTest, PiratesNeedASeaBoard)
{
    makeBoard(1, 6, 6, BoardContent::kWheat);
    Puzzle* pirate = obstacle(2, 2, BoardContent::kPirate);
    EXPECT_EQ(mBoard->GetFirstPirate(), pirate);
    mBoard->UpdateObstacles_Changers();
    ASSERT_EQ(engine::getShownMessageBoxes().size(), 1u);
    EXPECT_EQ(engine::getShownMessageBoxes()[0].message,
              "Pirate ship cannot follow a ship, when there is no ship! Wrong board mate!");
    EXPECT_EQ(engine::getShownMessageBoxes()[0].title, "Hola, hola");
    EXPECT_EQ(mBoard->GetPuzzle(2, 2), pirate);
    // A missing ship must not stall the turn: the pirate stays where it is and the step still
    // hands on to state 13.
    EXPECT_EQ(mBoard->states, std::vector<BoardState>{13});

    // The pirate still stands at (2, 2), but the first pirate is looked up in the obstacle list
    // and not in the grid, so a list with only wheat gives null.
    mBoard->mvTurnObstacles = {mBoard->GetPuzzle(0, 0)};
    EXPECT_EQ(mBoard->GetFirstPirate(), nullptr);
}

} // namespace

namespace {

TEST_F(BoardPiratesTest, OnePirateSoundJoinsTheStepAndTheShotSounds)
{
    listenToSounds({169, 170, 171, 172});
    draw({"..PS..", "......"});
    setGold(100, 30);
    Config::GetInstance()->mvObstacleStepValues = {171, 172};
    {
        // The scripted 1 picks the second entry of the step sounds, 172 and not 171. The block
        // limits the script to this one call.
        ScriptedRand rand({1});
        mBoard->UpdateObstacles_Changers();
    }
    EXPECT_TRUE(playing(172));
    EXPECT_FALSE(playing(171));
    EXPECT_FALSE(playing(169));
    runFor(1.0f / 60.0f);
    EXPECT_TRUE(playing(169)) << "the shot";
    EXPECT_FALSE(playing(170)) << "0.1 s later";
    runFor(0.1f);
    EXPECT_TRUE(playing(170)) << "the hit";
    // Lets the rest of the shot run out before the stage is torn down.
    runFor(0.5f);
}

} // namespace
