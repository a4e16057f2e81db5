/*
 * Checks MessagePopup, the popup that shows a title, a content node and a button for a numbered
 * preset. The tests open presets through the scene with a MessagePopupData payload that carries
 * the callback, or call MessagePopup::build with a chosen init to test layout and loading on their
 * own. Button presses are made directly on the popup or as a tap on the screen, and runFor then
 * gives the scene time to finish closing. A callback captures a counter of the test by reference,
 * so a popup has to be closed before that counter goes out of scope.
 */
#include "PopupStage.h"

#include "App/GameServicesWiring.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/SamAnimNode.h"
#include "Popups/MessagePopup.h"
#include "UI/IntData.h"
#include "UI/KVButton.h"
#include "UI/KVGUIBackground.h"
#include "UI/KVScene.h"
#include "UI/MessagePopupData.h"

#include "scene/Menu.h"
#include "text/Label.h"

#include <string>

namespace {

class MessagePopupTest : public PopupStage
{
protected:
    // Expected texts come from the localisation table by key, so the checks hold whatever wording
    // the table has.
    static std::string text(const std::string& key) { return LocalisationManager::GetInstance()->GetString(key); }
};

TEST_F(MessagePopupTest, EachPresetShowsItsKeysAndItsButtonRunsTheCallbackOnce)
{
    struct Preset
    {
        KVPopupType type;
        const char* title;
        const char* text;
        const char* button;
        bool animation;
        bool closes;
    };
    // Preset 43 is the odd one: it has its own button text and stays open when pressed, so its
    // callback can run again.
    const Preset presets[] = {
        {26, "tut_popup_1_h", "tut_popup_1_t", "ok_button", true, true},
        {28, "tut_popup_2_h", "tut_popup_2_t", "ok_button", true, true},
        {41, "tut_popup_3_h", "tut_popup_3_t", "ok_button", true, true},
        {40, "tut_popup_4_h", "tut_popup_4_t", "ok_button", true, true},
        {27, "popup_barrier1_h", "popup_barrier1_t", "ok_button", false, true},
        {43, "popup_update_h", "popup_update_t", "popup_update_b", false, false},
        {45, "cloud_off_h", "cloud_off_t2", "ok_button", false, true},
        {52, "gpg_save_login_h", "gpg_save_login_t", "ok_button", false, true},
    };
    for (const Preset& preset : presets)
    {
        SCOPED_TRACE(preset.type);
        int ran = 0;
        auto* popup = open<MessagePopup>(preset.type, new MessagePopupData([&ran] { ++ran; }));
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->GetHeaderLabel()->getString(), text(preset.title));
        EXPECT_EQ(popup->GetTextLabel()->getString(), text(preset.text));
        EXPECT_EQ(popup->GetButton()->GetNormalLabel()->getString(), text(preset.button));
        EXPECT_EQ(popup->GetAnimation() != nullptr, preset.animation);
        if (popup->GetAnimation() != nullptr)
        {
            EXPECT_EQ(popup->GetAnimation()->GetPlayState(), 1) << "plays its section in a loop";
            EXPECT_LE(popup->GetTextLabel()->getContentSize().width, popup->GetAnimation()->getContentSize().width)
                << "the text is never wider than the animation";
        }
        EXPECT_EQ(popup->ClosesOnButton(), preset.closes);
        // Two presses in a row tell the two kinds apart. A closing preset has to ignore the second
        // press although the scene has not run in between, giving 1; preset 43 is still open and
        // gives 2.
        popup->OnButton();
        popup->OnButton();
        runFor(0.3f);
        EXPECT_EQ(ran, preset.closes ? 1 : 2) << "one run per press while open";
        EXPECT_EQ(_scene->GetPopupOfType(preset.type) == popup, !preset.closes);
        // Needed for preset 43, which is still open here and whose callback refers to this pass's
        // counter.
        _scene->CloseAllPopups();
        runFor(0.3f);
    }
}

TEST_F(MessagePopupTest, TheFactoryRefusesAMissingOrForeignPayloadAndAnEmptyCallbackOnlyCloses)
{
    // Type 27 gets no payload and type 45 gets one of another class. Both types are valid presets,
    // so the refusal is down to the payload.
    EXPECT_FALSE(_scene->TryToAddPopup(27, nullptr, false));
    EXPECT_FALSE(_scene->TryToAddPopup(45, new IntData(3), false));
    EXPECT_EQ(_scene->GetPopupOfType(45), nullptr);
    EXPECT_EQ(MessagePopup::create(_scene, 30, [] {}), nullptr) << "no preset of another type";

    // A null callback is a legal payload: the press must not try to run it, and the preset's own
    // rule about closing still applies.
    auto* barrier = open<MessagePopup>(27, new MessagePopupData(nullptr));
    ASSERT_NE(barrier, nullptr);
    barrier->OnButton();
    runFor(0.3f);
    EXPECT_EQ(_scene->GetPopupOfType(27), nullptr);
    auto* update = open<MessagePopup>(43, new MessagePopupData(nullptr));
    ASSERT_NE(update, nullptr);
    update->OnButton();
    runFor(0.3f);
    EXPECT_EQ(_scene->GetPopupOfType(43), update) << "the update preset stays";
}

TEST_F(MessagePopupTest, ThePopupIsSizedByTheWidestOfContentButtonAndTitle)
{
    // Builds a popup of preset 27 with an empty node as content, 80 high and as wide as asked, so
    // that the title or the content can be made the widest part at will.
    const auto layout = [this](const std::string& titleKey, float contentWidth) {
        engine::Node* content = engine::Node::create();
        content->setContentSize(engine::Size(contentWidth, 80));
        return MessagePopup::build(_scene, 27, [&](MessagePopup* popup) {
            return popup->init(titleKey, "ok_button", content, nullptr);
        });
    };
    MessagePopup* narrow = layout("popup_barrier1_h", 100);
    // Relies on the lookup returning an unknown key unchanged, which gives a title of great width
    // without adding a text to the table.
    const std::string wideKey = "a title key that is not in the table and so is shown as it stands, far wider";
    MessagePopup* wideTitle = layout(wideKey, 100);
    MessagePopup* wideContent = layout("popup_barrier1_h", 700);
    ASSERT_NE(narrow, nullptr);
    ASSERT_NE(wideTitle, nullptr);
    ASSERT_NE(wideContent, nullptr);
    for (MessagePopup* popup : {narrow, wideTitle, wideContent})
    {
        const KVButton* button = popup->GetButton();
        const float title = popup->GetHeaderLabel()->getContentSize().width;
        const float content = popup->GetContent()->getContentSize().width;
        const engine::Size size = popup->getContentSize();
        // The widest part plus 60 sets the width. With content 700 wide, wider than the title and
        // the button, that is 700 + 60 = 760, the figure checked after the loop.
        EXPECT_FLOAT_EQ(size.width, std::max({content, button->getContentSize().width, title}) + 60);
        // From the bottom up: 40 below the button, the button, a gap of 10, the content's 80, then
        // 105 above it. The position checks below use the same 40 and 10.
        EXPECT_FLOAT_EQ(size.height, 80 + 105 + 10 + button->getContentSize().height + 40);
        EXPECT_EQ(button->GetButtonStyle(), 3);
        EXPECT_FLOAT_EQ(button->getContentSize().width, MessagePopup::kButtonWidth);
        EXPECT_EQ(button->getPosition(), engine::Vec2(size.width / 2, 40));
        EXPECT_EQ(popup->GetContent()->getPosition(),
                  engine::Vec2(size.width / 2, 40 + button->getContentSize().height + 10));
        EXPECT_EQ(popup->GetBackground()->getContentSize(), engine::Size(size.width - 40, size.height - 40));
    }
    EXPECT_GT(wideTitle->getContentSize().width, narrow->getContentSize().width) << "a wide title widens the popup";
    EXPECT_FLOAT_EQ(wideContent->getContentSize().width, 760);
}

TEST_F(MessagePopupTest, ATutorialWhoseAnimationCannotBeLoadedShowsItsTextAlone)
{
    // The init is called directly with a path that has no animation behind it, while the text keys
    // are those of preset 26. Failing to load must still leave a usable popup, not a null one.
    MessagePopup* popup = MessagePopup::build(_scene, 26, [](MessagePopup* made) {
        return made->initWithAnimation("Animations/no_such_tutorial.sam", "tut_popup_1_t", "tut_popup_1_h", "ok_button",
                                       nullptr);
    });
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetAnimation(), nullptr);
    // With no animation to go with it, the label itself is the content, not a child of some
    // container.
    EXPECT_EQ(popup->GetContent(), popup->GetTextLabel());
    EXPECT_EQ(popup->GetTextLabel()->getString(), text("tut_popup_1_t"));
    EXPECT_EQ(logCount("could not be loaded, the text is shown alone"), 1);
}

TEST_F(MessagePopupTest, TheStartUpWiringOpensTheRealPresetsTheSaveStageAsksFor)
{
    // The save stage asks the running scene for 43, 45 and 52 with a continuation.
    GameServicesWiring::Connect();
    for (KVPopupType type : {43, 45, 52})
    {
        SCOPED_TRACE(type);
        int continued = 0;
        // Goes through the scene's own request instead of the open helper, since the creators that
        // the wiring registered are what is under test.
        ASSERT_TRUE(_scene->TryToAddPopup(type, new MessagePopupData([&continued] { ++continued; }), true));
        runFor(0.3f);
        auto* popup = dynamic_cast<MessagePopup*>(_scene->GetPopupOfType(type));
        ASSERT_NE(popup, nullptr);
        tapAt(worldCentre(popup->GetButton()));
        EXPECT_EQ(continued, 1);
        // Type 43 does not close on its button, so it is closed here before the counter it refers
        // to goes away.
        _scene->CloseAllPopups();
        runFor(0.3f);
    }
}

} // namespace
