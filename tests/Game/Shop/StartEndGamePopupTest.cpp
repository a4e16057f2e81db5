/*
 * Takes the castle story popup from opening to closing. The debug menu opens it, half a second
 * lets it settle, and its column of button, text and heading is measured against the 500 by 570
 * frame. A tap on the button must then remove the popup and send one popup-closed event, which is
 * what a waiting tutorial step listens for.
 */
#include "MetaPopupStage.h"

#include "Foundation/MRWEventListenerFunctional.h"
#include "Foundation/MRWEventType.h"

#include "text/Label.h"

using engine::Vec2;

namespace {

using StartEndGamePopupTest = MetaPopupStage;

TEST_F(StartEndGamePopupTest, TheDebugMenuOpensTheCastleStoryAndContinueClosesIt)
{
    DebugMenu::GetInstance()->showStartEndGamePopup();
    StartEndGamePopup* popup = opened<StartEndGamePopup>();
    ASSERT_NE(popup, nullptr);
    runFor(0.5f);
    EXPECT_TRUE(popup->getContentSize().equals(engine::Size(500, 570)));
    EXPECT_TRUE(drawnAt(worldCentre(popup)));

    // The column grows upward from the button: picture, text, heading, all inside the frame.
    KVButton* next = button(popup->GetMenu());
    ASSERT_NE(next, nullptr);
    engine::Label* text = popup->GetText();
    engine::Label* heading = popup->GetHeading();
    EXPECT_EQ(text->getString(), LocalisationManager::Localised("castle_popup_t"));
    EXPECT_EQ(heading->getString(), LocalisationManager::Localised("castle_popup_h"));
    EXPECT_FLOAT_EQ(next->getPositionY(), 30.0f);
    // Button and text are placed by their lower edges, so the button's top is 30 plus its height
    // and the text has to begin more than 8 above that.
    EXPECT_GT(text->getPositionY(), next->getPositionY() + next->getContentSize().height + 8);
    EXPECT_FLOAT_EQ(heading->getPositionY(), text->getPositionY() + text->getContentSize().height + 16);
    EXPECT_LE(heading->getPositionY() + heading->getContentSize().height, 570.0f);
    EXPECT_LE(text->getContentSize().width, 430.0f);

    // The listener is in place before the tap, so a close event sent during the tap itself is
    // counted too.
    int closed = 0;
    MRWEventListenerFunctional* wait = runOnEvent(kMRWEventPopupClosed, [&closed](const MRWEvent&) {
        ++closed;
        return true;
    });
    tapAt(worldCentre(next));
    runFor(0.5f);
    EXPECT_EQ(opened<StartEndGamePopup>(), nullptr);
    EXPECT_EQ(closed, 1) << "the tutorial step that opened it goes on";
    if (closed == 0)
        delete wait;
}

} // namespace
