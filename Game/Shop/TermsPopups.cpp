/*
 * Asks the player an age question and reports the answer once through a callback. init builds two
 * framed answers, puts the question above them and sizes the popup around the group. A button, a
 * tap anywhere in an answer's frame and the automatic answer all end in Answer, where mbAnswered
 * lets the first one through and drops the rest. Answer switches input off, runs the callback and
 * then closes the popup.
 */
#include "Shop/TermsPopups.h"

#include "Foundation/LocalisationManager.h"
#include "UI/KVButton.h"
#include "UI/KVGUIBackground.h"
#include "UI/KVPopupFactory.h"
#include "UI/KVScale9Node.h"
#include "UI/KVScaleBar.h"
#include "UI/TermsPopupData.h"

#include "events/Touch.h"
#include "scene/Menu.h"
#include "scene/Sprite.h"
#include "text/Label.h"

#include <algorithm>
#include <any>
#include <cmath>
#include <utility>

namespace marrowick {
namespace korvalle {
namespace popups {

namespace {

constexpr int kButtonStyle = 2;
constexpr float kButtonWidth = 150.0f;
constexpr float kButtonBottom = 25.0f;
constexpr float kPictureGap = 10.0f;
constexpr float kFrameMargin = 50.0f;
// Covers the 25 units below the button and leaves 30 above the picture.
constexpr float kFrameExtraHeight = 55.0f;
constexpr float kFrameGap = 25.0f;
constexpr float kQuestionGap = 20.0f;
constexpr float kPopupMarginX = 100.0f;
constexpr float kPopupMarginY = 135.0f;
constexpr float kPanelInset = 40.0f;
constexpr float kContainerLift = 55.0f;
constexpr int kQuestionFontStyle = 2;
const char* const kNoPicture = "options_uncheck_icon.png";
const char* const kYesPicture = "options_check_icon.png";
constexpr int kTitleFontStyle = 7;
const engine::Color3B kQuestionColour(110, 77, 56);
const engine::Color3B kTitleColour(243, 231, 217);

std::string localised(const char* key)
{
    const LocalisationManager* strings = LocalisationManager::GetInstance();
    return strings != nullptr ? strings->GetString(key) : std::string(key);
}

// Falls back to an empty label when no text can be made, so init can set colours and positions
// without testing for null.
engine::Label* makeLabel(const std::string& text, int style, unsigned int maxLineWidth)
{
    const LocalisationManager* strings = LocalisationManager::GetInstance();
    engine::Label* label =
        strings != nullptr ? strings->CreateLabel(text, style, engine::TextHAlignment::CENTER, maxLineWidth) : nullptr;
    return label != nullptr ? label : engine::Label::create();
}

// Both pointers are set or both are null, so testing the frame is enough.
struct AnswerParts
{
    KVScale9Node* frame = nullptr;
    engine::Menu* menu = nullptr;
};

// One answer: the button at the bottom, the picture above it, in a frame wide enough for both
// and at least `pictureHeight` tall above the button, so that both answers stand alike.
AnswerParts buildAnswer(const char* textKey, const char* pictureName, float pictureHeight,
                        const KVButton::Callback& callback)
{
    KVButton* button = KVButton::create(kButtonStyle, "", localised(textKey), callback, kButtonWidth);
    engine::Sprite* picture = engine::Sprite::createWithSpriteFrameName(pictureName);
    if (button == nullptr || picture == nullptr)
        return {};
    const engine::Size buttonSize = button->getContentSize();
    const engine::Size pictureSize = picture->getContentSize();
    // With a button 60 high and pictures 80 high the frame is 60 + 55 + 10 + 80 = 205 high. The
    // picture then starts at 25 + 60 + 10 = 95 and ends at 175.
    const engine::Size frameSize(std::max(buttonSize.width, pictureSize.width) + kFrameMargin,
                                 buttonSize.height + kFrameExtraHeight + kPictureGap +
                                     std::max(pictureSize.height, pictureHeight));
    KVScale9Node* frame =
        KVScale9Node::create("tile_border_28.png", "tile_border_29.png", "tile_border_30.png", frameSize);
    engine::Menu* menu = engine::Menu::create();
    if (frame == nullptr || menu == nullptr)
        return {};
    // The frame may have been raised to its corners.
    const float width = frame->getContentSize().width;

    button->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
    button->setPosition(engine::Vec2(width / 2, kButtonBottom));
    menu->addChild(button);
    menu->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
    menu->setPosition(engine::Vec2(0.0f, 0.0f));
    picture->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
    picture->setPosition(engine::Vec2(width / 2, button->getPositionY() + buttonSize.height + kPictureGap));
    frame->addChild(menu);
    frame->addChild(picture);
    return {frame, menu};
}

// Height of the picture itself, or 0 when it is missing, so that the maximum in init falls to the
// other picture.
float frameHeight(const char* pictureName)
{
    engine::Sprite* picture = engine::Sprite::createWithSpriteFrameName(pictureName);
    return picture != nullptr ? picture->getContentSize().height : 0.0f;
}

} // namespace

// Key of the creation function in the popup factory; a request for this popup has to use the same
// string.
const char* const TermsPopups::kCreateName = "marrowick::korvalle::popups::TermsPopups::create";

TermsPopups::TermsPopups(KVScene* scene, AnswerCallback callback, settings::CoppaMode automaticAnswer)
    : KVPopup(scene, kType), mAnswerCallback(std::move(callback)), meAutomaticAnswer(automaticAnswer)
{
}

TermsPopups* TermsPopups::create(KVScene* scene, AnswerCallback callback, settings::CoppaMode automaticAnswer)
{
    auto* popup = new TermsPopups(scene, std::move(callback), automaticAnswer);
    return Created(popup, popup->init());
}

// The automatic answer is fixed at registration and goes to each popup made through this function,
// while scene and callback come with each request.
void TermsPopups::RegisterCreateFunction(settings::CoppaMode automaticAnswer)
{
    KVPopupFactory::SetCreateFunction(kCreateName, [automaticAnswer](const KVPopupFactory::Arguments& arguments) -> KVPopup* {
        if (arguments.size() != 2)
            return nullptr;
        // The pointer form of any_cast gives null for a wrong type where the value form would
        // throw, so bad arguments end in a null popup. An empty handler is refused too, since the
        // answer would reach nobody.
        auto* const* scene = std::any_cast<KVScene*>(&arguments[0]);
        const auto* callback = std::any_cast<TermsPopupData::Handler>(&arguments[1]);
        if (scene == nullptr || callback == nullptr || !*callback)
            return nullptr;
        return create(*scene, *callback, automaticAnswer);
    });
}

bool TermsPopups::init()
{
    if (!KVPopup::init())
        return false;

    // The question asks whether the player is 13 or older: the pictures mark the answers, a cross
    // and a tick, in frames of one height.
    const float pictureHeight = std::max(frameHeight(kNoPicture), frameHeight(kYesPicture));
    const AnswerParts no = buildAnswer("t_no", kNoPicture, pictureHeight, [this](engine::Ref*) { NoCallback(); });
    const AnswerParts yes = buildAnswer("t_yes", kYesPicture, pictureHeight, [this](engine::Ref*) { YesCallback(); });
    // An answer lacks its frame when its button, picture, menu or frame could not be made. The
    // popup needs both answers, so init fails.
    if (no.frame == nullptr || yes.frame == nullptr)
        return false;
    mpNoFrame = no.frame;
    mpNoMenu = no.menu;
    mpYesFrame = yes.frame;
    mpYesMenu = yes.menu;
    const engine::Size noSize = mpNoFrame->getContentSize();
    const engine::Size yesSize = mpYesFrame->getContentSize();

    // The question wraps at the width of the two frames and the gap: frames of 200 each give 425.
    // Its height is known only after that, so the container is sized later.
    const float questionWidth = noSize.width + kFrameGap + yesSize.width;
    engine::Label* question =
        makeLabel(localised("terms_desc"), kQuestionFontStyle, static_cast<unsigned int>(questionWidth));
    question->setColor(kQuestionColour);
    question->setAnchorPoint(engine::Vec2(0.5f, 0.0f));

    // The question sits above the taller frame: the pictures need not be of one height.
    const float framesHeight = std::max(noSize.height, yesSize.height);
    engine::Node* container = engine::Node::create();
    const engine::Size containerSize(yesSize.width + noSize.width + kFrameGap,
                                     framesHeight + kQuestionGap + question->getContentSize().height);
    container->setContentSize(containerSize);
    mpNoFrame->setPosition(engine::Vec2(0.0f, 0.0f));
    mpYesFrame->setPosition(engine::Vec2(mpNoFrame->getPositionX() + noSize.width + kFrameGap, 0.0f));
    question->setPosition(engine::Vec2(containerSize.width / 2, framesHeight + kQuestionGap));
    container->addChild(mpNoFrame);
    container->addChild(mpYesFrame);
    container->addChild(question);
    addChild(container, 2);

    // Room for the borders and the title plate. A container of 425 by 285 gives a popup of 525 by
    // 420.
    const engine::Size size(containerSize.width + kPopupMarginX, containerSize.height + kPopupMarginY);
    setContentSize(size);
    const engine::Vec2 centre(size.width / 2, size.height / 2);

    engine::Label* title = makeLabel(localised("terms_header"), kTitleFontStyle, 0);
    title->setColor(kTitleColour);

    KVScale9Node* background = KVScale9Node::create("popup_01.png", "popup_02.png", "popup_03.png", size);
    if (background != nullptr)
    {
        background->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        background->setPosition(centre);
        addChild(background, 0);
    }
    KVGUIBackground* panel =
        KVGUIBackground::create(engine::Size(size.width - kPanelInset, size.height - kPanelInset), true);
    if (panel != nullptr)
    {
        // The title belongs to the panel's top row and is centred on it; without a panel or row it
        // is not shown.
        if (KVScaleBar* plate = panel->GetTopRow())
        {
            title->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
            title->setPosition(engine::Vec2(plate->getContentSize().width / 2, plate->getContentSize().height / 2));
            plate->addChild(title);
        }
        panel->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        panel->setPosition(centre);
        addChild(panel, 1);
    }

    // Centred across but lowered by half of kContainerLift to leave room for the title. In a popup
    // 420 high the centre lies at 182.5 instead of 210, so a container 285 high spans 40 to 325
    // and leaves 95 above it. This has to wait until the popup's size is known.
    container->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    container->setPosition(engine::Vec2(size.width / 2, (size.height - kContainerLift) / 2));
    SetTouchBlocking(true, 0);
    return true;
}

// A no means the player is under 13, which is reported as the restricted mode.
void TermsPopups::NoCallback()
{
    Answer(settings::kCoppaModeRestricted);
}

void TermsPopups::YesCallback()
{
    Answer(settings::kCoppaModeAnsweredYes);
}

void TermsPopups::Answer(settings::CoppaMode mode)
{
    // The hide takes a moment: a tap meanwhile must not answer again.
    if (mbAnswered)
        return;
    // Set before the callback runs, so that a callback leading back here finds the question
    // already answered. SetInteractive reads it as well and keeps the buttons off from now on.
    mbAnswered = true;
    SetInteractive(false);
    if (mAnswerCallback)
        mAnswerCallback(mode);
    // The callback has run by now, so the answer is delivered before the popup starts to go. The
    // touch blocking switched on in init is released last.
    ClosePopup();
    SetTouchBlocking(false, 0);
}

void TermsPopups::SetInteractive(bool interactive)
{
    // Once an answer is given the buttons stay off, even if a later call asks for them to be
    // enabled.
    const bool on = interactive && !mbAnswered;
    if (mpYesMenu != nullptr)
        mpYesMenu->setEnabled(on);
    if (mpNoMenu != nullptr)
        mpNoMenu->setEnabled(on);
}

// Makes the whole frame of an answer tappable, not just its button. A tap in the gap between the
// frames or outside them does nothing, and if the button has already answered the same tap,
// mbAnswered stops it here.
void TermsPopups::onTouchEnded(engine::Touch* touch, engine::Event*)
{
    if (mbAnswered || touch == nullptr || mpNoFrame == nullptr || mpNoFrame->getParent() == nullptr)
        return;
    // Bounding boxes are in the space of the node's parent, here the container shared by both
    // frames, so the touch is converted to that space and one point serves both tests.
    const engine::Vec2 point = mpNoFrame->getParent()->convertToNodeSpace(touch->getLocation());
    if (mpNoFrame->getBoundingBox().containsPoint(point))
        NoCallback();
    else if (mpYesFrame->getBoundingBox().containsPoint(point))
        YesCallback();
}

void TermsPopups::HandleShowAnimationFinished()
{
    KVPopup::HandleShowAnimationFinished();
    // With kCoppaModeNotSet the popup waits for the player. Any other value answers as soon as the
    // show animation ends, by the same path as a tap, and is dropped if the player was faster.
    if (meAutomaticAnswer != settings::kCoppaModeNotSet)
        Answer(meAutomaticAnswer);
}

} // namespace popups
} // namespace korvalle
} // namespace marrowick
