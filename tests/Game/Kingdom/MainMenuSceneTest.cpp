#include "MenuStage.h"

#include "Foundation/Loading.h"
#include "Foundation/SamAnimNode.h"
#include "Progress/Profile.h"
#include "UI/RibbonLabel.h"

#include "core/Director.h"
#include "scene/ClippingNode.h"
#include "scene/MenuItemLabel.h"
#include "text/Label.h"

namespace {

using MainMenuSceneTest = MenuStage;

TEST_F(MainMenuSceneTest, ScreenOfAReturningPlayer)
{
    Profile::GetInstance()->Level = 7;
    Profile::GetInstance()->KingdomName = "Ashford";
    MainMenuScene* menu = runMenu(false, false);
    runFor(3.0f);
    saveScreen("/tmp/i81run/menu-returning.png");
    EXPECT_EQ(menu->GetMenuAnimation()->GetCurrentSectionName(), "05");
    EXPECT_EQ(menu->GetLevelLabel()->getString(), "LVL 7");
}

} // namespace
namespace {
TEST_F(MainMenuSceneTest, Debug)
{
    Profile::GetInstance()->KingdomName = "Ashford";
    MainMenuScene* menu = runMenu(false, false);
    runFor(3.0f);
    RibbonLabel* r = menu->GetRibbonLabel();
    printf("ribbon visible %d text '%s' width %f quad0 bl %f %f tr %f %f\n", r->isVisible(), r->GetLabel() ? r->GetLabel()->getString().c_str() : "-", r->GetTextWidth(),
      r->GetQuad(RibbonLabel::kLeftQuad).bl.position.x, r->GetQuad(RibbonLabel::kLeftQuad).bl.position.y,
      r->GetQuad(RibbonLabel::kLeftQuad).tr.position.x, r->GetQuad(RibbonLabel::kLeftQuad).tr.position.y);
    printf("anim pos %f %f size %f %f\n", menu->GetMenuAnimation()->getPositionX(), menu->GetMenuAnimation()->getPositionY(), menu->GetMenuAnimation()->getContentSize().width, menu->GetMenuAnimation()->getContentSize().height);
    printf("clip y %f level vis %d\n", menu->GetButtonsClip()->getPositionY(), menu->GetLevelLabel()->isVisible());
}
}
