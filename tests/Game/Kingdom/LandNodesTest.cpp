/*
 * Checks the map's villages, decor spots, name plates, speech bubbles and kingdom banner by
 * reading back pixels, child nodes, quad corners and recorded calls. Villages are built from JSON
 * text and hang their marks and arrows on a separate overlay node, so those tests look for the
 * results among the overlay's children. The tests that need a running scene, sprite frames or a
 * window size run on the LandStage fixture, while the two on plain names and rectangles run
 * without it. Taps are sent through the director's event dispatcher, so listener order and
 * swallowing are exercised too. Popup creators, dialog hooks and touch listeners are shared by the
 * whole process, so a test that installs one takes it out again at its end.
 */
#include "LandStage.h"

#include "App/KingdomWiring.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/SamAnimNode.h"
#include "Kingdom/LandDecorSpot.h"
#include "Kingdom/LandSpotLabel.h"
#include "Kingdom/LandVillage.h"
#include "Kingdom/SpeechBubble.h"
#include "Progress/Profile.h"
#include "Tutorial/TutorialArrow.h"
#include "UI/DialogNotification.h"
#include "UI/KVPopupCreation.h"
#include "UI/KVScaleBar.h"
#include "UI/KVScene.h"
#include "UI/KingdomLabel.h"
#include "UI/RibbonLabel.h"

#include "director/Director.h"
#include "events/EventDispatcher.h"
#include "events/EventListenerTouchOneByOne.h"
#include "events/EventTouch.h"
#include "events/Touch.h"
#include "platform/MessageBox.h"
#include "renderer/TexturedQuad.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrameCache.h"
#include "support/menu/MenuFakes.h"
#include "text/Label.h"

#include <rapidjson/document.h>

using namespace landsupport;

namespace {

// The overlay is only handed to the village; neither node is put into a scene here. A test that
// draws must add both itself, while one that only inspects the overlay's children can leave the
// village out.
LandVillage* villageAt(engine::Node* overlay, int id, float x, float y, const std::string& image = "land_village_01.png")
{
    rapidjson::Document element;
    // The parsed document is local and is gone when this function returns, so the village can be
    // used afterwards only if it keeps no reference into the JSON.
    element.Parse(village(id, x, y, image).c_str());
    return LandVillage::create(element, overlay);
}

// Drops the z of a quad's vertex so that corners can be compared with plain 2D points.
engine::Vec2 corner(const engine::TexturedVertex& vertex)
{
    return engine::Vec2(vertex.position.x, vertex.position.y);
}

// Began at `from`, ended at `to`, in world points; true when some listener claimed it.
bool touch(const engine::Vec2& from, const engine::Vec2& to)
{
    const float height = engine::Director::getInstance()->getWinSize().height;
    engine::Touch* finger = new engine::Touch();
    // Touch positions count y downwards from the top of the window and world points count it
    // upwards, hence the flip. In a window 640 high, world y 100 is sent as 540.
    finger->setTouchInfo(0, from.x, height - from.y);
    engine::EventTouch began;
    began.setEventCode(engine::EventTouch::EventCode::BEGAN);
    began.setTouches({finger});
    engine::Director::getInstance()->getEventDispatcher()->dispatchEvent(&began);
    // The same touch object and id serve both events, so the dispatcher sees one gesture and a
    // listener that claimed the start also gets the end. The release below balances the `new`, and
    // must come after the second dispatch.
    finger->setTouchInfo(0, to.x, height - to.y);
    engine::EventTouch ended;
    ended.setEventCode(engine::EventTouch::EventCode::ENDED);
    ended.setTouches({finger});
    engine::Director::getInstance()->getEventDispatcher()->dispatchEvent(&ended);
    finger->release();
    return true;
}

} // namespace

TEST(LandVillageNames, TheBuildingFrameIsNamedBeforeTheLastDot)
{
    EXPECT_EQ(LandVillage::ActiveImageName("village_03.png"), "village_03_active.png");
    // Splitting at the first dot would give "a_active.b.png". A name with no dot at all yields an
    // empty string rather than a name with the suffix added.
    EXPECT_EQ(LandVillage::ActiveImageName("a.b.png"), "a.b_active.png");
    EXPECT_EQ(LandVillage::ActiveImageName("village_03"), "");
}

TEST(LandDecorSpotTouch, TheTouchAreaStandsOnTheSpot)
{
    // For a spot at (200, 100) the area runs from x 150 to 250 and from y 100 to 160: centred
    // sideways, with its bottom edge on the spot. The first two points lie on opposite corners and
    // count as inside; the last four are each one unit past a different side.
    const LandDecorSpot spot(1, 1, 3, engine::Vec2(200, 100));
    const engine::Rect rect = spot.getTouchRect();
    struct Point
    {
        float x, y;
        bool inside;
    };
    for (const Point& p : {Point{150, 100, true}, Point{250, 160, true}, Point{200, 130, true},
                           Point{149, 130, false}, Point{251, 130, false}, Point{200, 99, false},
                           Point{200, 161, false}})
    {
        SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
        EXPECT_EQ(rect.containsPoint(engine::Vec2(p.x, p.y)), p.inside);
    }
}

TEST_F(LandStage, AVillageDrawsNothingUntilItIsPlaced)
{
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    engine::Node* overlay = engine::Node::create();
    scene->addChild(overlay, 2);
    LandVillage* village = villageAt(overlay, 1, 300, 300);
    ASSERT_NE(village, nullptr);
    scene->addChild(village, 1);
    // The reference pixel is taken near the window's corner, away from the village at (300, 300).
    const testsupport::Pixel background = pixelAfterDraw(10, 10);
    EXPECT_EQ(pixelAfterDraw(300, 300), background);
    // Full opacity alone must not reveal the village; it takes setActive() to make it draw.
    village->setOpacity(255);
    EXPECT_EQ(pixelAfterDraw(300, 300), background);
    village->setActive();
    EXPECT_NE(pixelAfterDraw(300, 300), background);
    EXPECT_TRUE(village->mbActive);
}

TEST_F(LandStage, AVillagesMarksKeepTheExclamationFirst)
{
    engine::Node* overlay = engine::Node::create();
    engine::Director::getInstance()->getRunningScene()->addChild(overlay);
    LandVillage* village = villageAt(overlay, 4, 300, 300);
    village->setInactive();

    village->showQuestionMark();
    // A mark is found by its tag, the village's id plus a base for its kind: village 4 has its
    // question mark at 112004 and its exclamation at 111004. The separate bases let several
    // villages share one overlay.
    ASSERT_NE(overlay->getChildByTag(4 + 112000), nullptr);
    EXPECT_TRUE(village->isQuestionMarkVisible());
    village->showExclamation();
    EXPECT_EQ(overlay->getChildByTag(4 + 112000), nullptr) << "the exclamation replaces the question";
    engine::Node* exclamation = overlay->getChildByTag(4 + 111000);
    ASSERT_NE(exclamation, nullptr);
    EXPECT_EQ(exclamation->getPosition(),
              engine::Vec2(300, 300 + 0.2f * village->mpSprite->getContentSize().height));
    village->showQuestionMark();
    EXPECT_EQ(overlay->getChildByTag(4 + 112000), nullptr) << "no question beside an exclamation";
    EXPECT_TRUE(village->hasExclamation());
    // Hiding keeps the exclamation, so showMarker() can bring it back; only removeMarker() makes
    // hasExclamation() false.
    village->hideMarker();
    EXPECT_FALSE(village->isExclamationVisible());
    village->showMarker();
    EXPECT_TRUE(village->isExclamationVisible());
    village->removeMarker();
    EXPECT_FALSE(village->hasExclamation());
}

TEST_F(LandStage, TheTutorialArrowStaysBelowTheTopOfTheScreenAndGoesWithThePlainImage)
{
    engine::Node* overlay = engine::Node::create();
    engine::Director::getInstance()->getRunningScene()->addChild(overlay);
    LandVillage* low = villageAt(overlay, 1, 300, 200);
    low->setActive();
    low->showTutorialArrow();
    ASSERT_NE(low->mpTutorialArrow, nullptr);
    const float height = low->mpSprite->getContentSize().height;
    EXPECT_EQ(low->mpTutorialArrow->getPosition(), engine::Vec2(300, 200 + 0.4f * height));
    low->showTutorialArrow();
    // The village itself is not a child of the overlay, so the count covers arrows alone, and a
    // second call must not add another.
    EXPECT_EQ(overlay->getChildrenCount(), 1u) << "one arrow";

    // Without a top bar the limit is the window's height: 30 points over it come off.
    const float limit = kHeight - LandVillage::kArrowTopMargin;
    LandVillage* high = villageAt(overlay, 2, 500, limit + 30 - 0.4f * height);
    high->setActive();
    high->showTutorialArrow();
    EXPECT_NEAR(high->mpTutorialArrow->getPositionY(), limit, 0.01f);

    // Going inactive takes the arrow off the overlay and clears the pointer, so nothing is left
    // pointing at a removed node. The one remaining child is the other village's arrow.
    low->setInactive();
    EXPECT_EQ(low->mpTutorialArrow, nullptr);
    EXPECT_EQ(overlay->getChildrenCount(), 1u);
}

TEST_F(LandStage, ANamePlateFitsItsNameAndTheNameSagsInTheMiddle)
{
    LandSpotLabel* label = LandSpotLabel::create(3);
    ASSERT_NE(label, nullptr);
    label->SetText("");
    // An empty name still needs room for both end pieces: pieces 40 wide give a plate of 80,
    // pieces 20 wide give the floor of 60.
    const float minimum = std::max(60.0f, 2 * label->GetPlate()->GetLeftPiece()->getContentSize().width);
    EXPECT_FLOAT_EQ(label->GetPlate()->GetBarWidth(), minimum);
    EXPECT_EQ(label->getContentSize(), label->GetPlate()->getContentSize());

    label->SetText("Amberfold");
    RibbonLabel* ribbon = label->GetRibbon();
    const float plate = label->GetPlate()->GetBarWidth();
    // The name counts at half its measured width, plus 60 for the plate: a text width of 200 gives
    // a plate of 160.
    EXPECT_NEAR(plate, ribbon->GetTextWidth() / 2 + 60, 0.01f);
    const engine::TexturedQuad& left = ribbon->GetQuad(RibbonLabel::kLeftQuad);
    const engine::TexturedQuad& right = ribbon->GetQuad(RibbonLabel::kRightQuad);
    // The ribbon is also drawn at half size and centred, so what is left over is split between
    // both sides. A plate of 160 and a ribbon 240 wide leave (160 - 120) / 2 = 20 on each.
    const float inset = (plate - ribbon->GetWidth() / 2) / 2;
    const float high = label->getContentSize().height;
    EXPECT_NEAR(corner(left.bl).x, inset, 0.01f);
    EXPECT_NEAR(corner(left.bl).y, 0, 0.01f);
    EXPECT_NEAR(corner(left.br).x, plate / 2, 0.01f);
    // The sag is made by lowering the inner corners by 3, top and bottom alike, while the outer
    // ones stay at 0 and the full height.
    EXPECT_NEAR(corner(left.br).y, -3, 0.01f);
    EXPECT_NEAR(corner(left.tr).y, high - 3, 0.01f);
    // Compared exactly, since both halves must meet in the same point or a gap would show in the
    // name.
    EXPECT_EQ(corner(right.bl), corner(left.br));
    EXPECT_NEAR(corner(right.tr).x, plate - inset, 0.01f);
    EXPECT_NEAR(corner(right.tr).y, high, 0.01f);

    label->setOpacity(80);
    EXPECT_EQ(label->GetPlate()->GetLeftPiece()->getOpacity(), 80);
    EXPECT_EQ(ribbon->getOpacity(), 80);
}

// ---- Speech bubble ----

TEST_F(LandStage, ASpeechBubbleAddsItsMarginsAndNeverShrinksBelowItsPieces)
{
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    for (int type : {1, 2})
    {
        SCOPED_TRACE(type);
        const char* corner = type == 1 ? "tutorial_cloud_01.png" : "tutorial_cloud_06.png";
        const char* edge = type == 1 ? "tutorial_cloud_02.png" : "tutorial_cloud_07.png";
        const char* tail = type == 1 ? "tutorial_cloud_04.png" : "tutorial_cloud_09.png";
        const engine::Size a = engine::Sprite::createWithSpriteFrameName(corner)->getContentSize();
        const engine::Size t = engine::Sprite::createWithSpriteFrameName(tail)->getContentSize();
        const float e = engine::Sprite::createWithSpriteFrameName(edge)->getContentSize().width;
        ASSERT_NE(frames->getSpriteFrameByName(corner), nullptr);
        SpeechBubble* empty = SpeechBubble::create(engine::Size(0, 0), type);
        ASSERT_NE(empty, nullptr);
        // With no content only the margins remain, 73 by 56, unless the corner, the tail and one
        // edge piece together need more.
        EXPECT_FLOAT_EQ(empty->getContentSize().width, std::max(73.0f, a.width + t.width + e));
        EXPECT_FLOAT_EQ(empty->getContentSize().height, std::max(56.0f, a.height + t.height + e));
        SpeechBubble* big = SpeechBubble::create(engine::Size(600, 400), type);
        EXPECT_EQ(big->getContentSize(), engine::Size(673, 456));
        // The content sits on the middle of the fill.
        const engine::Vec2 centre = big->GetContentCenter();
        // The fill lies between the tail's width on the left and the corner's on the right. With a
        // tail 40 wide and a corner 20 wide the centre is 40 + 613 / 2 = 346.5, not half of 673.
        EXPECT_NEAR(centre.x, t.width + (673 - t.width - a.width) / 2, 0.01f);
        EXPECT_NEAR(centre.y, t.height + (456 - t.height - a.height) / 2, 0.01f);
    }
    // An unknown type gives null and one message box. The size is asserted first because the next
    // line reads element 0.
    EXPECT_EQ(SpeechBubble::create(engine::Size(10, 10), 3), nullptr);
    ASSERT_EQ(engine::getShownMessageBoxes().size(), 1u);
    EXPECT_EQ(engine::getShownMessageBoxes()[0].message, "Speech bubble cannot be initialized without graphics!");
}

TEST_F(LandStage, TheDialogBannersGetTheirBubbleFromTheKingdomWiring)
{
    // Connect() replaces hooks that every user of DialogNotification shares, so the previous set
    // is kept and put back at the end.
    const DialogNotificationHooks before = DialogNotification::GetHooks();
    KingdomWiring::Connect();
    engine::Node* bubble = DialogNotification::CreateSpeechBubble(engine::Size(200, 80), 2);
    auto* speech = dynamic_cast<SpeechBubble*>(bubble);
    ASSERT_NE(speech, nullptr);
    EXPECT_EQ(DialogNotification::GetBubbleBodyCentre(bubble), speech->GetContentCenter());
    DialogNotification::SetHooks(before);
}

// ---- Kingdom label ----

TEST_F(LandStage, TheKingdomBannerFollowsItsNameAndItsAnimation)
{
    KingdomLabel* label = KingdomLabel::create();
    ASSERT_NE(label, nullptr);
    RibbonLabel* ribbon = label->GetRibbon();
    // The name goes into the profile before the event is sent, because the event carries no name
    // and the label has to read it from there.
    Profile::GetInstance()->KingdomName = "Amber";
    sendEvent(new MRWEvent("KingdomNameChanged", kMRWEventKingdomNameChanged));
    ASSERT_NE(ribbon->GetLabel(), nullptr);
    EXPECT_EQ(ribbon->GetLabel()->getString(), "Amber");
    EXPECT_TRUE(ribbon->IsDirty()) << "drawn again with the next frame";

    // Two halves: outer corners lifted by 4, the seam between the inner corners.
    const std::vector<SamAnim::SamAnimTransformation> drawn = {
        {engine::Vec2(0, 0), engine::Vec2(0, 100), engine::Vec2(300, 104), engine::Vec2(300, 2), {}},
        {engine::Vec2(620, 10), engine::Vec2(620, 110), engine::Vec2(310, 106), engine::Vec2(310, 6), {}}};
    // Each entry lists its outer corners first, then the inner top and inner bottom, so the second
    // half is mirrored.
    label->OnBannerDrawn(&drawn);
    EXPECT_TRUE(ribbon->isVisible());
    const engine::TexturedQuad& left = ribbon->GetQuad(RibbonLabel::kLeftQuad);
    const engine::TexturedQuad& right = ribbon->GetQuad(RibbonLabel::kRightQuad);
    EXPECT_EQ(corner(left.bl), engine::Vec2(0, 4));
    EXPECT_EQ(corner(left.tl), engine::Vec2(0, 104));
    // The seam is the average of the facing inner corners: (300, 2) and (310, 6) give (305, 4),
    // and (300, 104) and (310, 106) give (305, 105). The lift of 4 applies to the outer corners
    // only, so (620, 10) becomes (620, 14).
    EXPECT_EQ(corner(left.br), engine::Vec2(305, 4));
    EXPECT_EQ(corner(left.tr), engine::Vec2(305, 105));
    EXPECT_EQ(corner(right.bl), engine::Vec2(305, 4));
    EXPECT_EQ(corner(right.br), engine::Vec2(620, 14));
    EXPECT_EQ(corner(right.tr), engine::Vec2(620, 114));
    // Null stands for a frame without banner geometry, and the ribbon is hidden instead of staying
    // at its last place.
    label->OnBannerDrawn(nullptr);
    EXPECT_FALSE(ribbon->isVisible());
}

TEST_F(LandStage, ATapOnTheKingdomBannerAsksForTheNamePopup)
{
    std::vector<KVPopupType> asked;
    // Hands back no popup and only records the type asked for. The lambda holds `asked` by
    // reference, so the creators must be cleared before this test returns.
    KVScene::SetPopupCreator(13, [&asked](KVScene&, KVPopupType type, PopupData*) {
        asked.push_back(type);
        return KVPopupCreation{nullptr, true};
    });
    menusupport::SoundRecorder* sounds = menusupport::SoundRecorder::install();
    KingdomLabel* label = KingdomLabel::create();
    label->setPosition(engine::Vec2(100, 100));
    engine::Director::getInstance()->getRunningScene()->addChild(label);
    const engine::Size size = label->getContentSize();
    const engine::Vec2 inside(100 + size.width / 2, 100 + size.height / 2);
    const engine::Vec2 outside(10, 10);

    // Under the banner a listener that would take any touch sees none of those it claims.
    bool reachedBelow = false;
    auto* below = engine::EventListenerTouchOneByOne::create();
    below->onTouchBegan = [&reachedBelow](engine::Touch*, engine::Event*) {
        reachedBelow = true;
        return true;
    };
    // A positive fixed priority comes after the scene's own listeners, which gives the banner the
    // first chance at each touch. The listener refers to a local flag and is therefore removed
    // before the end.
    engine::Director::getInstance()->getEventDispatcher()->addListenerWithFixedPriority(below, 1);

    // A press that slides off the banner before release asks for nothing, yet it is still claimed.
    touch(inside, outside);
    EXPECT_TRUE(asked.empty());
    EXPECT_FALSE(reachedBelow) << "swallowed";
    touch(inside, inside);
    EXPECT_EQ(asked, std::vector<KVPopupType>{13});
    // One sound after two gestures: the one released outside stayed silent.
    EXPECT_EQ(sounds->plays(1), 1);
    // Shows that the lower listener does work, without which its silence above would prove
    // nothing.
    touch(outside, outside);
    EXPECT_TRUE(reachedBelow);
    engine::Director::getInstance()->getEventDispatcher()->removeListener(below);
    KVScene::ClearPopupCreators();
}
