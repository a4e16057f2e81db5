/*
 * Exercises the picture-sharing popup against local share sheets that stand in for the platform's.
 * The fixture plugs one sheet object into both network layers, and Open puts the popup on the
 * scene with consent already given. From there a test presses a service button or calls
 * ShareCallback, lets frames run, and looks for the message popup that reports the result. Layers,
 * hooks and managers are static, so TearDown has to detach them before the next test.
 */
#include "MetaPopupStage.h"

#include "LocalShareSheets.h"

#include "Online/InstagramIOS.h"
#include "Online/InstagramManager.h"
#include "Online/ShareCommand.h"
#include "Online/TwitterIOS.h"
#include "Online/TwitterManager.h"
#include "Shop/ConfirmationPopup.h"
#include "Shop/SharePopup.h"
#include "UI/SharePopupData.h"
#include "support/NodeBoxes.h"

#include "platform/MainQueue.h"
#include "scene/MenuItemSprite.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrame.h"
#include "text/Label.h"

#include <algorithm>
#include <fstream>

using engine::Vec2;
using marrowick::korvalle::social::ShareCommand;
using marrowick::korvalle::social::ShareCommandHooks;

namespace {

// Tells which network a button shows by comparing its sprite's atlas rectangle with those of the
// three known frames. Returns an empty string for a node that is no sprite or has no frame, and
// "?" for a picture that matches none of them, so a failed comparison shows which case it was.
std::string frameOf(engine::Node* image)
{
    auto* sprite = dynamic_cast<engine::Sprite*>(image);
    if (sprite == nullptr || sprite->getSpriteFrame() == nullptr)
        return "";
    for (const char* name : {"facebook_btn.png", "twitter_btn.png", "instagram_btn.png"})
    {
        const engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
        if (frame != nullptr && frame->getRect().equals(sprite->getSpriteFrame()->getRect()))
            return name;
    }
    return "?";
}

class SharePopupTest : public MetaPopupStage
{
protected:
    void SetUp() override
    {
        // A fatal failure inside the base SetUp returns from that function alone, hence the check
        // before anything here uses the stage.
        MetaPopupStage::SetUp();
        if (HasFatalFailure())
            return;
        _documents = engine::FileUtilsApple::getInstance()->getWritablePath();
        // One object serves as the layer of both networks, so a test can switch either route and
        // read both sheet counters from it.
        _sheets = std::make_unique<LocalShareSheets>(_documents);
        TwitterIOS::SetLayer(_sheets.get());
        InstagramIOS::SetLayer(_sheets.get());
        ConfirmationPopup::Register();
        SharePopup::Register();
    }
    void TearDown() override
    {
        // The layers hold a raw pointer to _sheets, which is destroyed with the fixture after
        // TearDown, so they are set to null here. Clearing the main queue drops an answer still
        // waiting there, which would otherwise run during a later test.
        ShareCommand::SetHooks({});
        ShareCommand::DestroyInstance();
        TwitterIOS::SetLayer(nullptr);
        InstagramIOS::SetLayer(nullptr);
        TwitterManager::DestroyInstance();
        InstagramManager::DestroyInstance();
        engine::MainQueue::getInstance()->clear();
        MetaPopupStage::TearDown();
    }

    SharePopup* Open(int shareType)
    {
        // With this setting off, the scene answers the same request with the consent popup and
        // Open would return null.
        Settings::GetInstance()->mbPictureShareEnabled = true;
        if (!_scene->TryToAddPopup(SharePopup::kType, new SharePopupData(shareType), false))
            return nullptr;
        // Half a second of frames lets the opening finish before the popup is looked up.
        runFor(0.5f);
        return opened<SharePopup>();
    }
    std::vector<std::string> Frames(const SharePopup* popup) const
    {
        std::vector<std::string> frames;
        for (engine::MenuItemSprite* button : popup->GetServiceButtons())
            frames.push_back(frameOf(button->getNormalImage()));
        return frames;
    }
    // Null when no message is up, which the tests use to check that none appeared or that it has
    // closed.
    ConfirmationPopup* Message() const
    {
        return dynamic_cast<ConfirmationPopup*>(_scene->GetPopupOfType(SharePopup::kMessageType));
    }

    // The stream is a temporary, so it is flushed and closed at the end of the statement and the
    // picture is complete on disk when this returns.
    void WritePicture() const { std::ofstream(_documents + "villageSceneScreenshot.jpg") << "picture"; }

    std::string _documents; // the bare save's
    std::unique_ptr<LocalShareSheets> _sheets;
};

TEST_F(SharePopupTest, TheTitleNamesTheKingdomOnlyForShareTypeOneAndSetsTheWidth)
{
    struct Case
    {
        int shareType;
        const char* key;
    };
    // Types 0 and 7 check that any value other than 1 tried here falls back to the village title.
    for (const Case& c : {Case{1, "share_kingdom"}, Case{2, "share_village"}, Case{0, "share_village"},
                          Case{7, "share_village"}})
    {
        SCOPED_TRACE(c.shareType);
        SharePopup* popup = SharePopup::create(_scene, c.shareType);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->GetShareType(), c.shareType);
        EXPECT_EQ(popup->GetTitle()->getString(), LocalisationManager::Localised(c.key));
        const float title = popup->GetTitle()->getContentSize().width;
        // The width is the title plus 64 points but at least 440: a title of 300 gives 440, one of
        // 400 gives 464.
        EXPECT_FLOAT_EQ(popup->getContentSize().width, std::max(title + 64.0f, 440.0f));
        EXPECT_FLOAT_EQ(popup->getContentSize().height, 214.0f);
    }
}

TEST_F(SharePopupTest, OneButtonPerRouteThePlatformOffersInARowCentredOnTheFirstsWidth)
{
    struct Case
    {
        bool compose, documents, installed;
        std::vector<std::string> frames;
    };
    // Facebook appears in each case. Twitter follows the compose sheet, while Instagram needs both
    // its layer and the installed app: the second case lacks the app, the last lacks the layer.
    const Case cases[] = {
        {true, true, true, {"facebook_btn.png", "twitter_btn.png", "instagram_btn.png"}},
        {true, true, false, {"facebook_btn.png", "twitter_btn.png"}},
        {false, true, true, {"facebook_btn.png", "instagram_btn.png"}},
        {false, false, true, {"facebook_btn.png"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.compose << c.documents << c.installed);
        _sheets->setComposeSheetAvailable(c.compose);
        _sheets->setInstagramInstalled(c.installed);
        InstagramIOS::SetLayer(c.documents ? _sheets.get() : nullptr);
        SharePopup* popup = SharePopup::create(_scene, 2);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(Frames(popup), c.frames);

        const engine::Size size = popup->getContentSize();
        const auto& buttons = popup->GetServiceButtons();
        const auto count = static_cast<float>(buttons.size());
        const float first = buttons.front()->getContentSize().width;
        // Left edge of the centred row, with gaps of 32. For example, three buttons 100 wide take
        // 3 * 100 + 2 * 32 = 364 points; in a popup 440 wide the first starts at 38, the next at
        // 170 and 302.
        float x = (size.width - (first * count + (count - 1) * 32)) / 2;
        for (engine::MenuItemSprite* button : buttons)
        {
            EXPECT_EQ(button->getParent(), popup->GetMenu());
            // With a zero anchor, the position checked below is the button's lower left corner.
            EXPECT_EQ(button->getAnchorPoint(), Vec2::ZERO);
            EXPECT_FLOAT_EQ(button->getPositionX(), x);
            // A third of the free height lies below the button: one 64 high in the 214-point popup
            // sits at 150 * 0.33 = 49.5.
            EXPECT_FLOAT_EQ(button->getPositionY(), (size.height - button->getContentSize().height) * 0.33f);
            x += button->getContentSize().width + 32;
            // Pressed, the same picture a little smaller.
            EXPECT_EQ(frameOf(button->getSelectedImage()), frameOf(button->getNormalImage()));
            EXPECT_FLOAT_EQ(button->getSelectedImage()->getScale(), 0.8f);
            EXPECT_FLOAT_EQ(button->getNormalImage()->getScale(), 1.0f);
        }
        if (buttons.size() == 1)
        {
            EXPECT_FLOAT_EQ(buttons[0]->getPositionX(), (size.width - first) / 2) << "a single button is centred";
        }
    }
}

TEST_F(SharePopupTest, ASuccessMessageClosesTheShareToEitherButtonAndAFailureOnlyItself)
{
    struct Case
    {
        bool success;
        bool cornerClose;
        bool shareStays;
        const char* header;
    };
    const Case cases[] = {
        {true, false, false, "share_success_h"},
        {true, true, false, "share_success_h"},
        {false, false, true, "share_failed_h"},
        {false, true, true, "share_failed_h"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "success " << c.success << " corner " << c.cornerClose);
        SharePopup* popup = Open(1);
        ASSERT_NE(popup, nullptr);
        popup->ShareCallback(c.success);
        runFor(0.5f);
        ConfirmationPopup* message = Message();
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->GetHeaderLabel()->getString(), LocalisationManager::Localised(c.header));
        EXPECT_TRUE(message->HasCloseButton()) << "a corner close button and no no-button";
        // The message's no-button is its corner close, so the two presses cover both ways out of
        // it.
        KVButton* pressed = c.cornerClose ? message->GetNoButton() : message->GetYesButton();
        ASSERT_NE(pressed, nullptr);
        pressed->activate();
        runFor(0.5f);
        EXPECT_EQ(Message(), nullptr);
        EXPECT_EQ(opened<SharePopup>() != nullptr, c.shareStays);
        // After a failure the share popup is still open. It is closed here so that the next pass
        // opens a fresh one.
        _scene->ClosePopupOfType(SharePopup::kType);
        runFor(0.5f);
    }
}

TEST_F(SharePopupTest, AButtonSharesTheScenesPictureAndAnAnswerAfterThePopupWentIsDropped)
{
    WritePicture();
    _sheets->setInstagramInstalled(true);
    ShareCommandHooks hooks;
    hooks.isGameSceneRunning = [] { return true; };
    hooks.prepareSceneScreenshot = [] { return std::string("villageSceneScreenshot.jpg"); };
    ShareCommand::SetHooks(hooks);
    SharePopup* popup = Open(2);
    ASSERT_NE(popup, nullptr);
    // The indexes below rely on all three routes being offered, in the order Facebook, Twitter,
    // Instagram.
    ASSERT_EQ(popup->GetServiceButtons().size(), 3u);

    // The picture network reports nothing: no message, the popup stays.
    popup->GetServiceButtons()[2]->activate();
    runFor(0.2f);
    EXPECT_EQ(_sheets->getDocumentSheetsShown(), 1);
    EXPECT_EQ(Message(), nullptr);
    EXPECT_NE(opened<SharePopup>(), nullptr);

    // The short-message network answers next frame, when the popup has gone.
    WritePicture();
    popup->GetServiceButtons()[1]->activate();
    EXPECT_EQ(_sheets->getComposeSheetsShown(), 1);
    _scene->ClosePopupOfType(SharePopup::kType);
    runFor(0.5f);
    ASSERT_EQ(opened<SharePopup>(), nullptr);
    // Runs whatever is still queued, so that the late answer has had its chance before the message
    // is looked for.
    engine::MainQueue::getInstance()->drain();
    runFor(0.2f);
    EXPECT_EQ(Message(), nullptr);
}

TEST_F(SharePopupTest, TheConsentComesFirstItsYesSavesItAndOpensTheShareItsNoOnlyCloses)
{
    Settings* settings = Settings::GetInstance();
    // "No" goes first and leaves the setting off; "yes" goes last, so the value saved at the end
    // is the one the reload below expects.
    for (const bool yes : {false, true})
    {
        SCOPED_TRACE(yes ? "yes" : "no");
        settings->mbPictureShareEnabled = false;
        // The request counts as accepted although the consent, type 44, comes up in place of the
        // share popup.
        ASSERT_TRUE(_scene->TryToAddPopup(SharePopup::kType, new SharePopupData(1), false));
        runFor(0.5f);
        auto* consent = dynamic_cast<ConfirmationPopup*>(_scene->GetPopupOfType(44));
        ASSERT_NE(consent, nullptr);
        EXPECT_EQ(opened<SharePopup>(), nullptr);
        KVButton* button = yes ? consent->GetYesButton() : consent->GetNoButton();
        ASSERT_NE(button, nullptr);
        button->activate();
        runFor(0.5f);
        EXPECT_EQ(_scene->GetPopupOfType(44), nullptr);
        EXPECT_EQ(settings->mbPictureShareEnabled, yes);
        SharePopup* popup = opened<SharePopup>();
        EXPECT_EQ(popup != nullptr, yes);
        if (popup != nullptr)
        {
            // The share type of the first request has to survive the detour through the consent.
            EXPECT_EQ(popup->GetShareType(), 1);
        }
    }
    // The value in memory is turned off first, so that after Load it can be true only if the "yes"
    // reached the disk.
    settings->mbPictureShareEnabled = false;
    ASSERT_EQ(settings->Load(), SaveLoadOperationStatus::Success);
    EXPECT_TRUE(settings->mbPictureShareEnabled) << "saved";
}

} // namespace

TEST_F(SharePopupTest, ALongTitleKeepsClearOfTheCloseButton)
{
    // Italian is needed only while the popup is built, since the title keeps its text. English is
    // back before the first assertion, so a failure cannot leave the language changed for later
    // tests.
    LocalisationManager::GetInstance()->SetLanguage(kLanguageItalian);
    SharePopup* popup = Open(2);
    LocalisationManager::GetInstance()->SetLanguage(kLanguageEnglish);
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->GetTitle()->getString(), "Condividi il tuo villaggio");
    const KVButton* close = support::findButton(popup);
    ASSERT_NE(close, nullptr);
    const engine::Rect title = support::worldBox(popup->GetTitle());
    EXPECT_LT(title.getMaxX(), support::drawnBox(close).getMinX());
    // The title must also stay centred, so moving it left to clear the button would not pass.
    EXPECT_NEAR(title.getMidX(), support::worldBox(popup).getMidX(), 1.0f);
}
