/*
 * Drives the ship piece and reads back its state right after each call. The first test sets
 * directions on the ship's image set and compares the visual node's address to tell a reload from
 * a kept picture. The second moves the selection state and watches the z order and the shader. The
 * third fills the action queue by hand, then lets frames pass to see the effect. Every ship comes
 * from the fixture's helper, which puts it on the stage's board first.
 */
#include "PieceStage.h"

#include "Board/DirectionalImageSet.h"
#include "Board/Ship.h"
#include "Foundation/SamAnimNode.h"

#include "actions/CallFunc.h"
#include "actions/MoveBy.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::Vec2;
using SamAnim::SamAnimNode;

namespace {

class ShipTest : public PieceStage
{
protected:
    Ship* MakeShip()
    {
        Ship* ship = Ship::create(Kind(kShip), "ship.png");
        // EXPECT and not ASSERT, because a gtest ASSERT returns without a value and cannot stand
        // in a function that returns a pointer.
        EXPECT_NE(ship, nullptr);
        mpBoard->addChild(ship);
        return ship;
    }
};

TEST_F(ShipTest, DirectionsPickTheirPictureAndOnlyAChangeReloads)
{
    Ship* ship = MakeShip();
    DirectionalImageSet* directions = ship->GetDirectionImages();
    ASSERT_NE(directions, nullptr);
    EXPECT_EQ(directions->GetDirection(), 1);
    EXPECT_EQ(directions->GetCurrentImageName(), "ship_01.png");
    EXPECT_FLOAT_EQ(ship->GetVisual()->getContentSize().width, 90); // the first picture
    EXPECT_TRUE(ship->IsShip());

    // Direction 0 is the eighth picture, shown as its animation.
    directions->SetDirection(0);
    EXPECT_EQ(directions->GetCurrentImageName(), "ship_08.png");
    auto* node = dynamic_cast<SamAnimNode*>(ship->GetVisual());
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->GetCurrentSectionName(), "02"); // a picture kind's animation holds "02"
    directions->SetDirection(0);
    // The same node address means that the repeated direction rebuilt nothing; a reload would have
    // put another node here.
    EXPECT_EQ(ship->GetVisual(), node);

    directions->SetDirection(3);
    EXPECT_NE(ship->GetVisual(), node);
    EXPECT_EQ(directions->GetCurrentImageName(), "ship_03.png");

    // 8 and above change no picture, yet are kept.
    engine::Node* shown = ship->GetVisual();
    directions->SetDirection(8);
    EXPECT_EQ(directions->GetDirection(), 8);
    EXPECT_EQ(directions->GetCurrentImageName(), "");
    EXPECT_EQ(ship->GetVisual(), shown);
}

TEST_F(ShipTest, TheShipStandsAboveThePiecesAndIsLookedAfterEveryTime)
{
    Ship* ship = MakeShip();
    EXPECT_FALSE(ship->CanBeCollectedByTool());
    ship->SetSelectionState(0);
    EXPECT_EQ(ship->getLocalZOrder(), 64);
    ship->SetSelectionState(4);
    EXPECT_EQ(ship->getLocalZOrder(), 9);

    // Outside both of its ranges, the look is applied again at each request.
    engine::Node* visual = ship->GetVisual();
    ship->SetSelectionState(4);
    // Another program is put on by hand, so the overlay shader found below can come from nothing
    // but the last call.
    visual->setGLProgram(Program(engine::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP));
    ship->miSelectionState = 2;
    ship->SetSelectionState(4);
    EXPECT_EQ(visual->getGLProgramState()->getGLProgram(), Program("OverlayPuzzleShader"));
}

TEST_F(ShipTest, QueuedActionsRunOnceInOrderAndLeaveTheQueueEmpty)
{
    Ship* ship = MakeShip();
    ship->setPosition(Vec2(100, 100));
    // Counts are compared with this baseline, so actions the ship may already run by itself do not
    // matter.
    const long before = ship->getNumberOfRunningActions();
    ship->RunQueuedActions();
    EXPECT_EQ(ship->getNumberOfRunningActions(), before);

    std::vector<std::string> order;
    ship->mvQueuedActions.pushBack(engine::MoveBy::create(0.1f, Vec2(20, 0)));
    ship->mvQueuedActions.pushBack(engine::CallFunc::create([&order, ship]() {
        // Half a point is added before the cast cuts the fraction off: 119.99 becomes 120 and not
        // 119.
        order.push_back("turn at x " + std::to_string(static_cast<int>(ship->getPositionX() + 0.5f)));
    }));
    ship->mvQueuedActions.pushBack(engine::MoveBy::create(0.1f, Vec2(0, 30)));
    ship->RunQueuedActions();
    EXPECT_TRUE(ship->mvQueuedActions.empty());
    // Three queued actions add one running action, so they run as one sequence. The callback then
    // sees x at 120, after the first move and before the second.
    EXPECT_EQ(ship->getNumberOfRunningActions(), before + 1);
    // The two moves take 0.2 s together, so 0.3 s is enough to finish both.
    Run(0.3f);
    EXPECT_EQ(order, (std::vector<std::string>{"turn at x 120"}));
    EXPECT_EQ(ship->getPosition(), Vec2(120, 130));
    ship->RunQueuedActions();
    EXPECT_EQ(ship->getNumberOfRunningActions(), before);
}

} // namespace
