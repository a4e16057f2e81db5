// The age question on a fresh scene with the real content pack: layout, answers by touch,
// pixels read back, and the loading stage that asks it.
#include "Shop/TermsPopups.h"
#include "UI/TermsPopupData.h"

#include "App/Loading.h"
#include "Foundation/CloudSaveManager.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/MRWEventListenerFunctional.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/Settings.h"
#include "UI/KVButton.h"
#include "UI/KVGUIBackground.h"
#include "UI/KVPopupFactory.h"
#include "UI/KVScale9Node.h"
#include "UI/KVScaleBar.h"
#include "UI/KVScene.h"

#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "director/Director.h"
#include "events/EventDispatcher.h"
#include "events/EventListenerTouchOneByOne.h"
#include "events/EventTouch.h"
#include "events/Touch.h"
#include "platform/ENEAGLView.h"
#include "platform/FileUtilsApple.h"
#include "renderer/Renderer.h"
#include "scene/Menu.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrameCache.h"
#include "support/BareScene.h"
#include "support/DemoPackView.h"
#include "support/DirectorView.h"
#include "support/RunningScene.h"
#include "support/TempDir.h"
#include "text/Label.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using marrowick::korvalle::popups::TermsPopups;
using marrowick::korvalle::settings::CoppaMode;

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

// Gives each test its own singletons, save folder and running bare scene in a real view. Answers
// from the popup's callback land in _answers in the order they come, so a test can check both the
// value and how many were given.
class TermsPopupsTest : public ::testing::Test
{
protected:
    // Serves as the writable path, so whatever a test saves goes into a folder of its own.
    testsupport::TempDir _documents;
    engine::ENEAGLView* _view = nullptr;
    KVScene* _scene = nullptr;
    std::vector<CoppaMode> _answers;

    void SetUp() override
    {
        // File access is set up before anything reads a file: the atlases below come from the
        // bundle path, and Settings and the save manager need the writable path to point at the
        // temporary folder first.
        engine::FileUtils::destroyInstance();
        engine::FileUtilsApple::getInstance()->setBundlePath(KV2_SOURCE_DIR "/Resources");
        engine::FileUtilsApple::getInstance()->setWritablePath(_documents.path());
        _view = support::openDirectorView(kWidth, kHeight);
        ASSERT_NE(_view, nullptr);
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Atlases/gui.plist");
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Atlases/workers.plist");
        CloudSaveManager::DestroyInstance();
        MRWEventManager::Create();
        Settings::Create();
        LocalisationManager::Create();
        // The scene opens popups through registered creators, so both registrations have to come
        // before a test calls TryToAddPopup. A test may register the question again with other
        // arguments.
        KVPopupFactory::RegisterCreators();
        TermsPopups::RegisterCreateFunction();
        engine::Director::getInstance()->getRenderer()->clean();
        _scene = testsupport::BareScene::create();
        ASSERT_NE(_scene, nullptr);
        support::runScene(_scene);
    }

    // Order matters here. Purging the director and clearing the pool let go of the scene and its
    // popups while the managers still exist; the creators, strings, settings and events are
    // destroyed after that, and the file utilities last.
    void TearDown() override
    {
        if (engine::Director* director = engine::Director::getInstance())
            director->purgeDirector();
        engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
        engine::SpriteFrameCache::destroyInstance();
        KVPopupFactory::ClearCreateFunctions();
        KVScene::ClearPopupCreators();
        LocalisationManager::Destroy();
        Settings::Destroy();
        MRWEventManager::Destroy();
        CloudSaveManager::DestroyInstance();
        engine::safeRelease(_view);
        engine::FileUtils::destroyInstance();
    }

    // Opens the question through the scene's factory, as the loading stage does, and lets it
    // finish its opening animation.
    TermsPopups* open()
    {
        // The callback travels inside the popup data and captures the fixture, so an answer given
        // at any later frame of the test still reaches _answers.
        const bool opened = _scene->TryToAddPopup(
            TermsPopups::kType, new TermsPopupData([this](CoppaMode mode) { _answers.push_back(mode); }), false);
        EXPECT_TRUE(opened);
        // The cast gives null when no popup of this type is open or when it is another class, so
        // callers assert on the result before using it.
        auto* popup = dynamic_cast<TermsPopups*>(_scene->GetPopupOfType(TermsPopups::kType));
        runFor(1.0f);
        return popup;
    }

    // Lets time pass in whole frames of 1/60 s; a fraction of a frame is cut off. For example 0.5
    // s gives 30 steps. The pool is drained after each step, so objects released during a frame
    // are really gone before the next one.
    static void runFor(float seconds)
    {
        for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame)
        {
            support::stepFrame(1.0f / 60.0f);
            support::drainAutoreleasePool();
        }
    }

    static void tapAt(const engine::Vec2& world) { testsupport::tapAt(world); }
    static engine::Vec2 worldCentre(const engine::Node* node) { return testsupport::worldCentre(node); }

    // Looks at the first child alone. The result is null for an empty menu and also when that
    // child is not a button.
    static KVButton* buttonOf(const engine::Menu* menu)
    {
        return menu->getChildren().empty() ? nullptr : dynamic_cast<KVButton*>(menu->getChildren().at(0));
    }

    // Searches the direct children in order and returns the first sprite, so a sprite nested
    // deeper is not found. Null means the frame has no picture of its own.
    static engine::Sprite* pictureOf(const KVScale9Node* frame)
    {
        for (engine::Node* child : frame->getChildren())
            if (auto* sprite = dynamic_cast<engine::Sprite*>(child))
                return sprite;
        return nullptr;
    }

    // Depth-first search that starts with the root itself. The text must match exactly, so callers
    // pass the localised string and not its key; if two labels share the text, the first one met
    // is returned.
    static engine::Label* findLabel(engine::Node* root, const std::string& text)
    {
        if (auto* label = dynamic_cast<engine::Label*>(root))
            if (label->getString() == text)
                return label;
        for (engine::Node* child : root->getChildren())
            if (engine::Label* found = findLabel(child, text))
                return found;
        return nullptr;
    }
};

TEST_F(TermsPopupsTest, AQuestionWhoseInitFailsGoesWithoutAnnouncingItsEnd)
{
    int destroyed = 0;
    // Counts the destroyed events. A popup that fails in its init must not send one, since nobody
    // was ever told that it opened.
    MRWEventListenerFunctional listener([&destroyed](MRWEventListenerFunctional*, const MRWEvent&) {
        ++destroyed;
        return false;
    });
    registerForEvent(&listener, kMRWEventPopupDestroyed);
    // Without the pictures and without the engine's placeholder for them the layout cannot be made.
    engine::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile("Atlases/gui.plist");
    testsupport::TempDir empty;
    engine::FileUtilsApple::getInstance()->setBundlePath(empty.path());
    EXPECT_EQ(TermsPopups::create(_scene, [this](CoppaMode mode) { _answers.push_back(mode); }), nullptr);
    EXPECT_EQ(destroyed, 0) << "it never opened";
    // The listener lives on the stack, so it has to leave the event manager before the test
    // returns; otherwise the manager would keep a pointer to a dead object.
    unregisterFromAllEvents(&listener);
}

TEST_F(TermsPopupsTest, FramesFitTheirPictureOrButtonAndThePopupHoldsBothUnderTheWrappedQuestion)
{
    TermsPopups* popup = open();
    ASSERT_NE(popup, nullptr);
    const LocalisationManager* strings = LocalisationManager::GetInstance();

    float frameHeights = 0;
    // The taller of the two pictures sets the height of both frames. A frame with the smaller
    // picture therefore has spare room above it, and the two answers still line up.
    const float pictureHeight =
        std::max(pictureOf(popup->GetNoFrame())->getContentSize().height, pictureOf(popup->GetYesFrame())->getContentSize().height);
    for (const auto& [frame, menu, text] :
         {std::make_tuple(popup->GetNoFrame(), popup->GetNoMenu(), "t_no"),
          std::make_tuple(popup->GetYesFrame(), popup->GetYesMenu(), "t_yes")})
    {
        KVButton* button = buttonOf(menu);
        engine::Sprite* picture = pictureOf(frame);
        ASSERT_NE(button, nullptr);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(button->GetNormalLabel()->getString(), strings->GetString(text));
        const engine::Size b = button->getContentSize();
        const engine::Size p = picture->getContentSize();
        EXPECT_FLOAT_EQ(frame->getContentSize().width, std::max(b.width, p.width) + 50) << text;
        // The sum is 25 below the button, 10 between button and picture, and 30 above the tallest
        // picture. With a button 60 high and a tallest picture of 100 the frame is 60 + 55 + 10 +
        // 100 = 225 high, and the picture starts at 25 + 60 + 10 = 95.
        EXPECT_FLOAT_EQ(frame->getContentSize().height, b.height + 55 + 10 + pictureHeight) << text;
        EXPECT_FLOAT_EQ(button->getPositionY(), 25) << text;
        EXPECT_FLOAT_EQ(picture->getPositionY(), 25 + b.height + 10) << text;
        frameHeights = std::max(frameHeights, frame->getContentSize().height);
    }
    EXPECT_FLOAT_EQ(popup->GetNoFrame()->getContentSize().height, popup->GetYesFrame()->getContentSize().height)
        << "the answers stand alike";
    const float noWidth = popup->GetNoFrame()->getContentSize().width;
    const float yesWidth = popup->GetYesFrame()->getContentSize().width;
    EXPECT_FLOAT_EQ(popup->GetYesFrame()->getPositionX(), noWidth + 25);

    engine::Label* question = findLabel(popup, strings->GetString("terms_desc"));
    ASSERT_NE(question, nullptr);
    // The question wraps at the width of both frames plus the gap of 25 between them: frames of
    // 200 and 180 give 405. The cast drops any fraction, as the label keeps its line width as a
    // whole number.
    EXPECT_EQ(question->getMaxLineWidth(), static_cast<unsigned int>(noWidth + 25 + yesWidth));
    EXPECT_LE(question->getContentSize().width, noWidth + 25 + yesWidth);
    EXPECT_FLOAT_EQ(question->getPositionY(), frameHeights + 20) << "above both frames";

    const engine::Node* container = popup->GetNoFrame()->getParent();
    EXPECT_FLOAT_EQ(container->getContentSize().width, noWidth + 25 + yesWidth);
    // The popup's size is derived from the container, with 100 more in width and 135 more in
    // height, so a longer button text widens the frame, the container and the popup together.
    EXPECT_FLOAT_EQ(popup->getContentSize().width, container->getContentSize().width + 100);
    EXPECT_FLOAT_EQ(popup->getContentSize().height, container->getContentSize().height + 135);

    engine::Label* title = findLabel(popup, strings->GetString("terms_header"));
    ASSERT_NE(title, nullptr);
    EXPECT_NE(dynamic_cast<KVScaleBar*>(title->getParent()), nullptr) << "on the panel's title plate";
    EXPECT_EQ(title->getColor(), engine::Color3B(243, 231, 217));
    EXPECT_EQ(question->getColor(), engine::Color3B(110, 77, 56));
}

TEST_F(TermsPopupsTest, TheQuestionIsDrawnInTheMiddleOfTheWindowOverTheDarkenedScene)
{
    TermsPopups* popup = open();
    ASSERT_NE(popup, nullptr);
    support::drawIntoView(_view, _scene);

    const engine::Vec2 yes = worldCentre(buttonOf(popup->GetYesMenu()));
    // The sample is taken 50 to the left of the button's centre, because the letters of the label
    // in the middle would give their own colour and not the button's.
    const testsupport::Pixel button = support::viewPixel(_view, static_cast<int>(yes.x) - 50, static_cast<int>(yes.y));
    EXPECT_GT(button.b, button.r + 40) << "the blue answer button, beside its text";
    // A point 30 in from the left edge at half height lies on the border of the panel, clear of
    // the answer frames. It is converted to world coordinates because the view is read by window
    // position.
    const engine::Vec2 panel = popup->convertToWorldSpace(engine::Vec2(30, popup->getContentSize().height / 2));
    const testsupport::Pixel frame = support::viewPixel(_view, static_cast<int>(panel.x), static_cast<int>(panel.y));
    EXPECT_GT(frame.r, frame.b + 40) << "the brown popup frame";
    const testsupport::Pixel corner = support::viewPixel(_view, 5, 5);
    // The three channels together must stay below 192, which is an average under 64 out of 255.
    // The corner at (5, 5) is far outside the popup, so it shows the scene behind the overlay.
    EXPECT_LT(corner.r + corner.g + corner.b, 3 * 64) << "the overlay darkens what lies behind";
}

// Runs four openings in the same scene, one for each pair of answer and touch target. A case must
// leave no popup behind, or the next one would not start from a freshly opened question.
TEST_F(TermsPopupsTest, ButtonsAndPicturesAnswerOnceAndATapOutsideTheFramesDoesNothing)
{
    struct Case
    {
        const char* where;
        bool yesAnswer;
        bool onPicture;
        CoppaMode expected;
    };
    const Case cases[] = {
        {"no button", false, false, marrowick::korvalle::settings::kCoppaModeRestricted},
        {"yes button", true, false, marrowick::korvalle::settings::kCoppaModeAnsweredYes},
        {"no picture", false, true, marrowick::korvalle::settings::kCoppaModeRestricted},
        {"yes picture", true, true, marrowick::korvalle::settings::kCoppaModeAnsweredYes},
    };
    for (const Case& c : cases)
    {
        _answers.clear();
        TermsPopups* popup = open();
        ASSERT_NE(popup, nullptr) << c.where;

        // Inside the popup but between the frames, then under the title: neither answers.
        const engine::Vec2 noCorner = popup->GetNoFrame()->convertToWorldSpace(engine::Vec2::ZERO);
        // The gap between the frames is 25 wide, so 12 past the right edge of the "no" frame falls
        // about in its middle, and 5 up keeps the tap level with the frames.
        tapAt(noCorner + engine::Vec2(popup->GetNoFrame()->getContentSize().width + 12, 5));
        tapAt(worldCentre(popup) + engine::Vec2(0, popup->getContentSize().height / 2 - 30));
        EXPECT_TRUE(_answers.empty()) << c.where;

        KVScale9Node* frame = c.yesAnswer ? popup->GetYesFrame() : popup->GetNoFrame();
        engine::Menu* menu = c.yesAnswer ? popup->GetYesMenu() : popup->GetNoMenu();
        const engine::Vec2 target = c.onPicture ? worldCentre(pictureOf(frame)) : worldCentre(buttonOf(menu));
        tapAt(target);
        ASSERT_EQ(_answers, std::vector<CoppaMode>{c.expected}) << c.where;

        // The hide takes 0.1 s: a second tap meanwhile gives no second answer.
        support::stepFrame(1.0f / 60.0f);
        // Only one frame, about 0.017 s, has passed since the tap, so the popup must still be in
        // the scene. Without this check the taps below could hit an empty scene and prove nothing.
        ASSERT_EQ(_scene->GetPopupOfType(TermsPopups::kType), popup) << c.where;
        tapAt(target);
        // The other answer is tried as well: once one is given, neither a repeat nor a change of
        // mind may reach the callback while the popup hides.
        tapAt(worldCentre(buttonOf(c.yesAnswer ? popup->GetNoMenu() : popup->GetYesMenu())));
        EXPECT_EQ(_answers.size(), 1u) << c.where;
        runFor(0.5f);
        EXPECT_EQ(_scene->GetPopupOfType(TermsPopups::kType), nullptr) << c.where;
    }
}

TEST_F(TermsPopupsTest, TouchesBelowAreBlockedWhileTheQuestionIsOpenAndReachTheSceneAfterTheAnswer)
{
    int reachedBelow = 0;
    auto* listener = engine::EventListenerTouchOneByOne::create();
    // Returning true claims the touch, so the count rises by one for each tap that gets past the
    // popup.
    listener->onTouchBegan = [&reachedBelow](engine::Touch*, engine::Event*) {
        ++reachedBelow;
        return true;
    };
    engine::Node* below = engine::Node::create();
    // The node sits below the scene's other content with z order -1, so its listener comes after
    // the popup's in the order of touch handling.
    _scene->addChild(below, -1);
    engine::Director::getInstance()->getEventDispatcher()->addListenerForNode(listener, below);

    TermsPopups* popup = open();
    ASSERT_NE(popup, nullptr);
    tapAt(engine::Vec2(5, 5));
    EXPECT_EQ(reachedBelow, 0);
    EXPECT_TRUE(_answers.empty());

    // The answer is given by a direct call, because this test is about what happens to touches
    // afterwards and not about hitting the button.
    popup->YesCallback();
    runFor(0.5f);
    // The same point as before is tapped, so the only difference is that the popup has gone.
    tapAt(engine::Vec2(5, 5));
    EXPECT_EQ(reachedBelow, 1);
}

TEST_F(TermsPopupsTest, AnAutomaticAnswerIsGivenOnceTheQuestionHasOpened)
{
    // Registers the creator again, this time with an answer, so the popup made by the scene gives
    // that answer without a touch.
    TermsPopups::RegisterCreateFunction(marrowick::korvalle::settings::kCoppaModeRestricted);
    _scene->TryToAddPopup(TermsPopups::kType,
                          new TermsPopupData([this](CoppaMode mode) { _answers.push_back(mode); }), false);
    ASSERT_NE(_scene->GetPopupOfType(TermsPopups::kType), nullptr);
    // The answer has to wait for the opening animation. Giving it from inside the creation would
    // call back before TryToAddPopup has returned to its caller.
    EXPECT_TRUE(_answers.empty()) << "not before it shows";
    runFor(1.0f);
    EXPECT_EQ(_answers, std::vector<CoppaMode>{marrowick::korvalle::settings::kCoppaModeRestricted});
    EXPECT_EQ(_scene->GetPopupOfType(TermsPopups::kType), nullptr);
}

TEST_F(TermsPopupsTest, TheLoadingStageKeepsTheTappedAnswerSavesItAndGoesOn)
{
    int continued = 0;
    // The continuation must not run yet: it is held until an answer comes, which the zero check
    // after a full second confirms.
    Loading::InitializeTerms([&continued] { ++continued; });
    auto* popup = dynamic_cast<TermsPopups*>(_scene->GetPopupOfType(TermsPopups::kType));
    ASSERT_NE(popup, nullptr) << "the stage opens the real popup";
    runFor(1.0f);
    EXPECT_EQ(continued, 0);

    tapAt(worldCentre(buttonOf(popup->GetNoMenu())));
    // Checked without running another frame, so the stage has to go on from within the answer
    // itself and not wait for the popup to finish hiding.
    EXPECT_EQ(continued, 1);
    EXPECT_TRUE(Loading::IsTermsInitialized());
    EXPECT_EQ(Settings::GetInstance()->meCoppaMode, marrowick::korvalle::settings::kCoppaModeRestricted);
    // Dropping the settings and creating them again removes the value held in memory, so the
    // restriction read below can come only from what was saved.
    Settings::Destroy();
    Settings::Create();
    EXPECT_TRUE(Settings::GetInstance()->IsCoppaRestricted()) << "saved";
}

} // namespace
