/*
 * Builds confirmation popups for a plain question, a purchase result, a rune price, shared
 * content, an invite result and a cloud warning. Register ties the popup factory's names to the
 * static create functions, which construct a popup and run the matching init method. That method
 * prepares the content, has StoreActions wrap the opener's callbacks, makes the buttons and
 * reaches LayOut, directly or through init. LayOut needs the content, the menu and the yes button
 * to exist by then. A press, or the back key on a purchase result, runs the stored wrapper, which
 * locks the menu before it calls the opener. Two static hooks let other code supply the offer card
 * and receive its touches.
 */
#include "Shop/ConfirmationPopup.h"

#include "Config/InAppDefinition.h"
#include "Foundation/CurrencyType.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/Settings.h"
#include "UI/KVButton.h"
#include "UI/KVGUIBackground.h"
#include "UI/KVPopupFactory.h"
#include "UI/KVScale9Node.h"
#include "UI/KVScaleBar.h"
#include "UI/KVScene.h"
#include "UI/KVSceneHooks.h"
#include "UI/MRWToggle.h"

#include "base/Log.h"
#include "events/Touch.h"
#include "scene/Menu.h"
#include "scene/MenuItemLabel.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrameCache.h"
#include "text/Label.h"

#include <algorithm>
#include <any>
#include <cstdint>
#include <vector>

namespace {

using Callback = std::function<void()>;

const engine::Color3B kHeaderColour(243, 231, 217);
const engine::Color3B kTextColour(98, 63, 41);
const engine::Color3B kToggleColour(97, 62, 34);
const engine::Color3B kLinkColour(0, 0, 238);
constexpr unsigned int kTextWidth = 420;
constexpr float kButtonGap = 20.0f;
// Bottom edge of the button row, measured from the popup's bottom. The content's height is
// computed from it, so raising it moves the content up too, while the frame's height follows
// kMargin.
constexpr float kButtonY = 30.0f;
// Added to both width and height of the frame. Vertically, 30 of the 60 lie under the buttons
// (kButtonY) and the other 30 remain above the content, so the two constants must change together.
constexpr float kMargin = 60.0f;
constexpr float kInnerInset = 28.0f;
constexpr float kHideDuration = 0.1f;
constexpr int kNoButtonStyle = 11;
constexpr int kYesButtonStyle = 2;
// Shared by the header, the button texts and the price, so a change here also alters button
// widths, which are measured from their labels.
constexpr int kHeaderStyle = 7;
constexpr int kTextStyle = 4;
// An offer with this mode gets no card in a purchase result: the text bubble is shown instead.
constexpr int kAnyOfferFree = 9;

// Without a localisation manager the key itself is returned, so the popup still has something to
// show.
std::string text(const std::string& key)
{
    const LocalisationManager* texts = LocalisationManager::GetInstance();
    return texts != nullptr ? texts->GetString(key) : key;
}

engine::Label* makeLabel(const std::string& value, int style, engine::TextHAlignment alignment, unsigned int width)
{
    if (const LocalisationManager* texts = LocalisationManager::GetInstance())
        return texts->CreateLabel(value, style, alignment, width);
    // The fallback ignores style, alignment and width, so the text is not wrapped and the frame
    // becomes as wide as the line.
    return engine::Label::createWithSystemFont(value, "sans", 20.0f);
}

engine::Label* textLabel(const std::string& value, unsigned int width = kTextWidth)
{
    engine::Label* label = makeLabel(value, kTextStyle, engine::TextHAlignment::CENTER, width);
    if (label != nullptr)
    {
        label->setColor(kTextColour);
        // LayOut positions the content by its bottom centre, so any node used as content needs
        // this anchor.
        label->setAnchorPoint(engine::Vec2(0.5f, 0));
    }
    return label;
}

// A button's text: centred, at least 150 points wide, with a soft shadow.
engine::Label* buttonLabel(const std::string& value)
{
    engine::Label* label = makeLabel(value, kHeaderStyle, engine::TextHAlignment::CENTER, 0);
    if (label == nullptr)
        return nullptr;
    const engine::Size size = label->getContentSize();
    // The extra 20 points give the shadow and the edges room. A text 100 points wide gets a label
    // of 150, one 160 wide gets 180. The height stays as measured.
    label->setDimensions(static_cast<unsigned int>(std::max(size.width + 20, 150.0f)),
                         static_cast<unsigned int>(size.height));
    label->enableShadow(engine::Color4B(0, 0, 0, 50), engine::Size(2, -2));
    return label;
}

// Returns null when either label cannot be made; the init methods treat a missing yes button as
// failure.
KVButton* labelButton(int style, const std::string& value, const Callback& action)
{
    // Two equal labels are needed because the normal and the pressed state each hold their own
    // node, and a node can have just one parent.
    engine::Label* normal = buttonLabel(value);
    engine::Label* pressed = buttonLabel(value);
    if (normal == nullptr || pressed == nullptr)
        return nullptr;
    // The label was already widened by buttonLabel, so a text 100 points wide asks for 150 + 15 =
    // 165 here, and the larger of that and the class minimum wins.
    const float width = std::max(normal->getContentSize().width + 15, ConfirmationPopup::kMinimumButtonWidth);
    return KVButton::createWithContent(
        style, normal, pressed,
        [action](engine::Ref*) {
            if (action)
                action();
        },
        width);
}

// The price in runes and the rune's icon, side by side.
engine::Node* priceNode(int price)
{
    // The caller makes this node twice, once per button state. Without a label an empty node is
    // returned, so the button can still be built but shows no price.
    engine::Node* node = engine::Node::create();
    engine::Label* label = makeLabel(std::to_string(price), kHeaderStyle, engine::TextHAlignment::LEFT, 0);
    if (node == nullptr || label == nullptr)
        return node;
    // Brown, as on the caravan's skip button: white did not read on the yellow price button.
    label->setColor(kTextColour);
    const engine::Color4B shadow = GetTextColorForCurrency(static_cast<CurrencyType>(2));
    label->enableShadow(shadow, engine::Size(2, -2));
    const engine::Size textSize = label->getContentSize();
    float height = textSize.height;
    engine::Sprite* icon = nullptr;
    const std::string iconName = GetIconForCurrency(static_cast<CurrencyType>(2));
    // A missing frame leaves the price without an icon; the width then still includes the gap of 5
    // after the text.
    if (engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(iconName) != nullptr)
    {
        icon = engine::Sprite::createWithSpriteFrameName(iconName);
        height = std::max(height, icon->getContentSize().height);
    }
    // With a text 40 wide and an icon 30 wide the node is 40 + 5 + 30 = 75 wide, and the icon
    // starts at x = 45. The height is that of the taller part, and both are centred on it.
    const float width = textSize.width + 5 + (icon != nullptr ? icon->getContentSize().width : 0.0f);
    node->setContentSize(engine::Size(width, height));
    label->setAnchorPoint(engine::Vec2(0, 0.5f));
    label->setPosition(0, height / 2);
    node->addChild(label);
    if (icon != nullptr)
    {
        icon->setAnchorPoint(engine::Vec2(0, 0.5f));
        icon->setPosition(textSize.width + 5, height / 2);
        node->addChild(icon);
    }
    return node;
}

// A portrait in its frame and a speech bubble with the text, in a node of `size`.
engine::Node* bubblePicture(const engine::Size& size, const std::string& portrait, float margin, float bubbleWidth,
                            const std::string& value, unsigned int lineWidth)
{
    // The node keeps the given size whatever the text measures; LayOut sizes the frame from this
    // node, not from the bubble.
    engine::Node* node = engine::Node::create();
    node->setContentSize(size);
    node->setAnchorPoint(engine::Vec2(0.5f, 0));
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    if (frames->getSpriteFrameByName("store_ico_bg.png") != nullptr)
    {
        engine::Sprite* frame = engine::Sprite::createWithSpriteFrameName("store_ico_bg.png");
        const engine::Size frameSize = frame->getContentSize();
        // The frame's top edge lies 25 points below the node's top and its left edge at `margin`.
        // The portrait uses the same centre, so it sits in the middle of the frame.
        const engine::Vec2 at(frameSize.width / 2 + margin, size.height - 25 - frameSize.height / 2);
        frame->setPosition(at);
        node->addChild(frame);
        if (frames->getSpriteFrameByName(portrait) != nullptr)
        {
            engine::Sprite* face = engine::Sprite::createWithSpriteFrameName(portrait);
            face->setPosition(at);
            node->addChild(face);
        }
    }
    engine::Label* label = makeLabel(value, kTextStyle, engine::TextHAlignment::CENTER, lineWidth);
    if (label == nullptr)
        return node;
    label->setColor(kTextColour);
    // The bubble grows with the text, 10 points above and below it. The callers pass a line width
    // 20 less than the bubble width (175 for 195, 375 for 395) to get the same margin at the
    // sides.
    const float bubbleHeight = label->getContentSize().height + 20;
    // The bubble hangs from the top right, so longer texts extend it downwards. For the purchase
    // result, 387 - 18 - 195 puts its left edge at x = 174; a text 100 high gives a bubble 120
    // high, starting at y = 170 - 10 - 120 = 40.
    const engine::Vec2 bubbleAt(size.width - 18 - bubbleWidth, size.height - 10 - bubbleHeight);
    if (KVScale9Node* bubble = KVScale9Node::create("tile_04_01.png", "tile_04_02.png", "tile_04_03.png",
                                                    engine::Size(bubbleWidth, bubbleHeight)))
    {
        bubble->setPosition(bubbleAt);
        node->addChild(bubble);
    }
    if (frames->getSpriteFrameByName("text_bubble_tail.png") != nullptr)
    {
        engine::Sprite* tail = engine::Sprite::createWithSpriteFrameName("text_bubble_tail.png");
        tail->setAnchorPoint(engine::Vec2(1, 0));
        // The tail is anchored at its right edge and reaches 2 points into the bubble, so no gap
        // shows between them.
        tail->setPosition(bubbleAt.x + 2, bubbleAt.y + bubbleHeight / 2);
        node->addChild(tail);
    }
    label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    label->setPosition(bubbleAt.x + bubbleWidth / 2, bubbleAt.y + bubbleHeight / 2);
    // Added after the bubble and the tail so that the text is drawn over them.
    node->addChild(label);
    return node;
}

// The stored type must match exactly, or any_cast throws std::bad_any_cast; a missing argument
// throws std::out_of_range. An opener therefore has to pass a std::string, not a literal, and a
// std::function<void()>, not a bare lambda. A callback that is not wanted goes in as an empty
// std::function, and a missing offer as a typed null pointer.
template <typename T>
T arg(const KVPopupFactory::Arguments& arguments, std::size_t index)
{
    return std::any_cast<T>(arguments.at(index));
}

// The factory hands flags as bool or int, as each payload keeps them.
int flagArg(const KVPopupFactory::Arguments& arguments, std::size_t index)
{
    const std::any& value = arguments.at(index);
    // The pointer form of any_cast returns null on another type instead of throwing, which allows
    // the two types to be tried in turn.
    if (const bool* flag = std::any_cast<bool>(&value))
        return *flag ? 1 : 0;
    // The pass barrier's price is read this way too, so an int passes through unchanged: 15 stays
    // 15.
    if (const std::int32_t* number = std::any_cast<std::int32_t>(&value))
        return *number;
    // Any other stored type counts as 0, which means a failed purchase or invite, or a price of 0,
    // without an error.
    return 0;
}

} // namespace

// Returns a reference to one function shared by all popups; assign to it to connect the card
// builder. While it is empty, purchase results use the text bubble.
std::function<engine::Node*(InAppDefinition* offer)>& ConfirmationPopup::OfferContentHook()
{
    static std::function<engine::Node*(InAppDefinition*)> hook;
    return hook;
}

// Shared in the same way. It receives the offer card and the touch point in the popup's
// coordinates, not in the card's own.
std::function<void(engine::Node*, const engine::Vec2&)>& ConfirmationPopup::OfferTouchHook()
{
    static std::function<void(engine::Node*, const engine::Vec2&)> hook;
    return hook;
}

// Has to run before a popup is opened through the factory by one of these names. The index and
// type of each argument below are the contract with the openers: changing the order here breaks
// their calls at run time, not at compile time.
void ConfirmationPopup::Register()
{
    using Arguments = KVPopupFactory::Arguments;
    KVPopupFactory::SetCreateFunction("ConfirmationPopup::create", [](const Arguments& a) -> KVPopup* {
        return create(arg<KVScene*>(a, 0), arg<std::string>(a, 1), arg<std::string>(a, 2), arg<Callback>(a, 3),
                      arg<Callback>(a, 4), arg<std::string>(a, 5), arg<std::string>(a, 6));
    });
    // Takes no callback for declining, so the labels follow the single yes action directly.
    KVPopupFactory::SetCreateFunction("ConfirmationPopup::createInAppConfirmation", [](const Arguments& a) -> KVPopup* {
        return createInAppConfirmation(arg<KVScene*>(a, 0), arg<std::string>(a, 1), arg<std::string>(a, 2),
                                       flagArg(a, 3), arg<InAppDefinition*>(a, 4), arg<Callback>(a, 5),
                                       arg<std::string>(a, 6));
    });
    KVPopupFactory::SetCreateFunction("ConfirmationPopup::createPassBarrierConfirmation",
                                      [](const Arguments& a) -> KVPopup* {
                                          return createPassBarrier(arg<KVScene*>(a, 0), arg<std::string>(a, 1),
                                                                   arg<std::string>(a, 2), flagArg(a, 3),
                                                                   arg<Callback>(a, 4), arg<Callback>(a, 5));
                                      });
    KVPopupFactory::SetCreateFunction("ConfirmationPopup::createSharedContentConfirmation",
                                      [](const Arguments& a) -> KVPopup* {
                                          return createSharedContent(arg<KVScene*>(a, 0), arg<Callback>(a, 1),
                                                                     arg<Callback>(a, 2));
                                      });
    KVPopupFactory::SetCreateFunction("ConfirmationPopup::createInviteConfirmation", [](const Arguments& a) -> KVPopup* {
        return createInvite(arg<KVScene*>(a, 0), flagArg(a, 1), arg<Callback>(a, 2), arg<Callback>(a, 3));
    });
    KVPopupFactory::SetCreateFunction("ConfirmationPopup::createGPGCloudWarning", [](const Arguments& a) -> KVPopup* {
        return createGPGCloudWarning(arg<KVScene*>(a, 0), arg<Callback>(a, 1), arg<Callback>(a, 2));
    });
    KVSceneHooks scene;
    // A purchase result answers the back key with its yes action. Other kinds are hidden without
    // running either callback. A null pointer or another class of popup fails the cast and is left
    // alone.
    scene.runConfirmationBackButton = [](KVPopup* popup) {
        auto* confirmation = dynamic_cast<ConfirmationPopup*>(popup);
        // Without a yes action the back key still closes it, as for any other confirmation.
        if (confirmation != nullptr && !confirmation->HandleBackButton())
            confirmation->HidePopup(true, kHideDuration);
    };
    KVScene::SetHooks(std::move(scene));
}

// The wrappers hold a plain pointer to this popup, so they are dropped with it; this also frees
// whatever the opener's callbacks captured.
ConfirmationPopup::~ConfirmationPopup()
{
    mYesAction = nullptr;
    mNoAction = nullptr;
}

ConfirmationPopup* ConfirmationPopup::create(KVScene* scene, const std::string& header, const std::string& value,
                                             const Callback& yes, const Callback& no, const std::string& yesLabel,
                                             const std::string& noLabel)
{
    // The popup starts with the plain confirmation type here and in the other create functions.
    // The special init methods replace meType, which later decides about touches, the back key and
    // the bubble event.
    auto* popup = new ConfirmationPopup(scene, KVPopupTypeConfirmation);
    return Created(popup, popup->initWithText(header, value, yes, no, yesLabel, noLabel));
}

ConfirmationPopup* ConfirmationPopup::createInAppConfirmation(KVScene* scene, const std::string& header,
                                                              const std::string& value, int purchaseSucceeded,
                                                              InAppDefinition* offer, const Callback& yes,
                                                              const std::string& yesLabel)
{
    auto* popup = new ConfirmationPopup(scene, KVPopupTypeConfirmation);
    return Created(popup, popup->initInAppConfirmation(header, value, purchaseSucceeded, offer, yes, yesLabel));
}

ConfirmationPopup* ConfirmationPopup::createPassBarrier(KVScene* scene, const std::string& header,
                                                        const std::string& value, int price, const Callback& yes,
                                                        const Callback& no)
{
    auto* popup = new ConfirmationPopup(scene, KVPopupTypeConfirmation);
    return Created(popup, popup->initPassBarrierConfirmation(header, value, price, yes, no));
}

ConfirmationPopup* ConfirmationPopup::createSharedContent(KVScene* scene, const Callback& yes, const Callback& no)
{
    auto* popup = new ConfirmationPopup(scene, KVPopupTypeConfirmation);
    return Created(popup, popup->initSharedContent(yes, no));
}

ConfirmationPopup* ConfirmationPopup::createInvite(KVScene* scene, int succeeded, const Callback& yes,
                                                   const Callback& no)
{
    auto* popup = new ConfirmationPopup(scene, KVPopupTypeConfirmation);
    return Created(popup, popup->initInvite(succeeded, yes, no));
}

ConfirmationPopup* ConfirmationPopup::createGPGCloudWarning(KVScene* scene, const Callback& yes, const Callback& no)
{
    auto* popup = new ConfirmationPopup(scene, KVPopupTypeConfirmation);
    return Created(popup, popup->initGPGCloudWarning(yes, no));
}

// Has to run before the buttons are chosen, because an empty mNoAction means that the popup has no
// way to decline and gets neither a no button nor a corner close.
void ConfirmationPopup::StoreActions(const Callback& yes, const Callback& no, bool hideBubbles)
{
    const auto action = [this, hideBubbles](const Callback& callback) -> Callback {
        // An empty callback stays empty instead of becoming a wrapper that does nothing, so the
        // tests of mYesAction and mNoAction keep their meaning.
        if (!callback)
            return nullptr;
        return [this, hideBubbles, callback] {
            // The type is read when the button is pressed, not when the wrapper is made. The event
            // goes out before the opener's callback, which may close the popup.
            if (hideBubbles && meType == KVPopupTypeInAppConfirmation)
                postEvent("HideInAppBubbles", kMRWEventHideInAppBubbles);
            // One press only: the opener's callback closes the popup.
            if (mpMenu != nullptr)
                mpMenu->setEnabled(false);
            // The callback may close the popup that owns this wrapper. The local copy and the
            // retain keep the function and the popup alive until the call returns. The release
            // must stay last: it can destroy the popup and, with it, the captured values.
            const Callback run = callback;
            retain();
            run();
            release();
        };
    };
    mYesAction = action(yes);
    mNoAction = action(no);
}

KVButton* ConfirmationPopup::CreateCornerClose()
{
    KVButton* close = CreateCloseButton();
    if (close == nullptr)
        return nullptr;
    // The stored action is looked up at the press, so the button itself keeps no copy of it.
    close->SetCallbackWithSound([this](engine::Ref*) {
        if (mNoAction)
            mNoAction();
    });
    // Tells LayOut to place the button in the corner and to leave it out of the width of the
    // button row.
    mbCornerClose = true;
    return close;
}

// Fails on null content, so a label that could not be made ends up here as false. Without a yes
// callback the yes button still appears, but pressing it runs nothing.
bool ConfirmationPopup::init(const std::string& header, engine::Node* content, const Callback& yes,
                             const Callback& no, const std::string& yesLabel, const std::string& noLabel)
{
    if (!KVPopup::init() || content == nullptr)
        return false;
    mpContent = content;
    mpMenu = engine::Menu::create();
    StoreActions(yes, no, true);
    if (mNoAction)
    {
        // A label for declining gives a second button beside yes; an empty label gives the close
        // button in the corner. Without a `no` callback the label is ignored.
        if (!noLabel.empty())
            mpNoButton = labelButton(kNoButtonStyle, noLabel, [this] { mNoAction(); });
        else
            mpNoButton = CreateCornerClose();
        // The button row is placed by bottom centres. The corner close keeps the anchor it was
        // made with, since its position comes from GetCloseButtonPosition.
        if (mpNoButton != nullptr && !mbCornerClose)
            mpNoButton->setAnchorPoint(engine::Vec2(0.5f, 0));
    }
    mpYesButton = labelButton(kYesButtonStyle, yesLabel.empty() ? text("t_yes") : yesLabel, [this] {
        if (mYesAction)
            mYesAction();
    });
    if (mpYesButton == nullptr || mpMenu == nullptr)
        return false;
    mpYesButton->setAnchorPoint(engine::Vec2(0.5f, 0));
    LayOut(header, 0.0f);
    return true;
}

// Sizes the frame from its contents and adds the children, so it must run once per popup.
// `extraHeight` reserves a free strip between the buttons and the content.
void ConfirmationPopup::LayOut(const std::string& header, float extraHeight)
{
    const engine::Size yes = mpYesButton->getContentSize();
    const bool twoButtons = mpNoButton != nullptr && !mbCornerClose;
    const float noWidth = twoButtons ? mpNoButton->getContentSize().width : 0.0f;
    // Two buttons of 165 points need 165 + 165 + 20 = 350. A lone yes button, with or without a
    // corner close, counts just its own width.
    const float buttons = yes.width + (twoButtons ? noWidth + kButtonGap : 0.0f);
    if (mpNoButton != nullptr)
        mpMenu->addChild(mpNoButton);
    mpMenu->addChild(mpYesButton);

    const engine::Size content = mpContent->getContentSize();
    // The wider of the button row and the content decides: 350 against a text of 420 gives a frame
    // of 420 + 60 = 480.
    const float width = std::max(buttons, content.width) + kMargin;
    // With a yes button 50 high and content 80 high, no header and no extra, the frame is 50 + 10
    // + 80 + 60 = 200 high. The content then spans y = 90 to 170, leaving 30 above it.
    const float height = yes.height + 10 + content.height + kMargin + extraHeight + (header.empty() ? 0.0f : kHeaderHeight);
    setContentSize(engine::Size(width, height));

    mpBackground = KVScale9Node::create("popup_01.png", "popup_02.png", "popup_03.png", engine::Size(width, height));
    // Without the background the popup is still laid out, but the header is left out as well,
    // because it is attached to the inner panel's top row.
    if (mpBackground != nullptr)
    {
        mpBackground->setAnchorPoint(engine::Vec2(0, 0));
        mpBackground->setPosition(0, 0);
        addChild(mpBackground, 0);
        KVGUIBackground* inner =
            KVGUIBackground::create(engine::Size(width - kInnerInset, height - kInnerInset), !header.empty());
        if (inner != nullptr)
        {
            inner->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
            inner->setPosition(width / 2, height / 2);
            mpBackground->addChild(inner);
            KVScaleBar* strip = inner->GetTopRow();
            if (!header.empty())
            {
                mpHeaderLabel = makeLabel(header, kHeaderStyle, engine::TextHAlignment::CENTER, 0);
                if (mpHeaderLabel != nullptr && strip != nullptr)
                {
                    mpHeaderLabel->setColor(kHeaderColour);
                    mpHeaderLabel->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
                    mpHeaderLabel->setPosition(strip->getContentSize().width / 2, strip->getContentSize().height / 2);
                    strip->addChild(mpHeaderLabel);
                }
            }
        }
    }
    // Yes stands at the right end of the row and no at the left. In a frame 480 wide with two
    // buttons of 165, yes is centred at 240 + 175 - 82.5 = 332.5 and no at 147.5, which leaves the
    // gap of 20. A single yes button ends up in the middle.
    mpYesButton->setPosition(width / 2 + buttons / 2 - yes.width / 2, kButtonY);
    if (twoButtons)
        mpNoButton->setPosition(width / 2 - buttons / 2 + noWidth / 2, kButtonY);
    else if (mbCornerClose && mpNoButton != nullptr)
        mpNoButton->setPosition(GetCloseButtonPosition());
    mpContent->setPosition(width / 2, kButtonY + yes.height + 10 + extraHeight);
    // With the menu at the origin, the positions of the buttons inside it are also popup
    // coordinates.
    mpMenu->setPosition(0, 0);
    addChild(mpMenu, 1);
    addChild(mpContent, 1);
}

bool ConfirmationPopup::initWithText(const std::string& header, const std::string& value, const Callback& yes,
                                     const Callback& no, const std::string& yesLabel, const std::string& noLabel)
{
    return init(header, textLabel(value), yes, no, yesLabel, noLabel);
}

bool ConfirmationPopup::initInAppConfirmation(const std::string& header, const std::string& value,
                                              int purchaseSucceeded, InAppDefinition* offer, const Callback& yes,
                                              const std::string& yesLabel)
{
    // Set before any content is made: the touch handlers, the back key and the bubble event depend
    // on this type.
    meType = KVPopupTypeInAppConfirmation;
    engine::Node* content = nullptr;
    // A card is tried only for a successful purchase of a known offer with a mode other than 9. A
    // success with mode 5 asks the hook, a success with mode 9 shows the bubble, and a failed
    // purchase shows the bubble whatever the mode.
    if (offer != nullptr && purchaseSucceeded != 0 && offer->GetMode() != kAnyOfferFree)
    {
        const int mode = offer->GetMode();
        // A mode outside 1 to 13, such as 14, makes the whole popup fail instead of falling back
        // to the bubble.
        if (mode < 1 || mode > 13)
        {
            engine::log("ConfirmationPopup::initInAppConfirmation: offer %d has no card for its mode %d",
                        offer->GetId(), mode);
            return false;
        }
        if (OfferContentHook())
            content = OfferContentHook()(offer);
        if (content != nullptr)
        {
            content->setAnchorPoint(engine::Vec2(0.5f, 0));
            // Set just for a card from the hook, so touches on the bubble picture are never passed
            // to the touch hook.
            mbContentTakesTouches = true;
        }
    }
    // Also reached when no hook is connected or the hook returns null. The portrait tells success
    // from failure, and `value` is shown here alone: a card replaces it.
    if (content == nullptr)
        content = bubblePicture(engine::Size(387, 170),
                                purchaseSucceeded != 0 ? "worker_picker_27_ink.png" : "worker_trader_24_jade.png", 28,
                                195, value, 175);
    // No callback for declining is passed, so the popup has no close button and the yes action is
    // the one answer.
    return init(header, content, yes, nullptr, yesLabel, "");
}

bool ConfirmationPopup::initPassBarrierConfirmation(const std::string& header, const std::string& value, int price,
                                                    const Callback& yes, const Callback& no)
{
    // Repeats the steps of init instead of calling it, because the yes button shows a price node
    // rather than a text label.
    meType = KVPopupTypePassBarrierConfirmation;
    if (!KVPopup::init())
        return false;
    mpContent = textLabel(value);
    mpMenu = engine::Menu::create();
    if (mpContent == nullptr || mpMenu == nullptr)
        return false;
    StoreActions(yes, no, true);
    if (mNoAction)
        mpNoButton = CreateCornerClose();
    // The width is fixed, so the button does not grow with the number of digits in the price.
    mpYesButton = KVButton::createWithContent(
        GetButtonStyleForCurrency(static_cast<CurrencyType>(2)), priceNode(price), priceNode(price),
        [this](engine::Ref*) {
            if (mYesAction)
                mYesAction();
        },
        kPriceButtonWidth);
    if (mpYesButton == nullptr)
        return false;
    mpYesButton->setAnchorPoint(engine::Vec2(0.5f, 0));
    LayOut(header, 0.0f);
    return true;
}

bool ConfirmationPopup::initSharedContent(const Callback& yes, const Callback& no)
{
    meType = KVPopupTypeSharedContentConfirmation;
    std::vector<engine::Label*> lines;
    for (const char* key : {"shared_content_1", "shared_content_2", "shared_content_3", "shared_content_4",
                            "shared_content_5"})
        lines.push_back(makeLabel(text(key), kTextStyle, engine::TextHAlignment::CENTER, 0));
    // Two lines are kept below the texts; the lower one is a link that leads nowhere yet.
    lines.push_back(makeLabel("", kTextStyle, engine::TextHAlignment::CENTER, 550));
    lines.push_back(makeLabel("", kTextStyle, engine::TextHAlignment::CENTER, 550));
    float widest = 0;
    float total = 0;
    for (engine::Label* line : lines)
    {
        if (line == nullptr)
            return false;
        line->setColor(kTextColour);
        widest = std::max(widest, line->getContentSize().width);
        total += line->getContentSize().height;
    }
    engine::Node* node = engine::Node::create();
    const engine::Size size(widest + 60, total + 40);
    node->setContentSize(size);
    node->setAnchorPoint(engine::Vec2(0.5f, 0));
    const float centre = size.width / 2;
    const float left = centre - lines[2]->getContentSize().width / 2;
    // Gives a line's top edge only while its anchor is at the bottom, and only once it has been
    // placed. This is why the lines are handled from 6 down to 0.
    const auto top = [](const engine::Label* line) { return line->getPositionY() + line->getContentSize().height; };
    lines[6]->setAnchorPoint(engine::Vec2(0.5f, 0));
    lines[6]->setPosition(centre, 10);
    lines[5]->setAnchorPoint(engine::Vec2(0.5f, 0));
    lines[5]->setPosition(centre, top(lines[6]) + 10);
    for (int i : {4, 3, 2})
        lines[static_cast<std::size_t>(i)]->setAnchorPoint(engine::Vec2(0, 0));
    lines[4]->setPosition(left, top(lines[5]) + 10);
    lines[3]->setPosition(left, top(lines[4]));
    lines[2]->setPosition(left, top(lines[3]));
    lines[1]->setAnchorPoint(engine::Vec2(0.5f, 0));
    lines[1]->setPosition(centre, top(lines[2]) + 10);
    lines[0]->setAnchorPoint(engine::Vec2(0.5f, 0));
    lines[0]->setPosition(centre, top(lines[1]));
    for (engine::Label* line : lines)
        node->addChild(line);
    // The menu is created in init, so the link can be added only after this call has succeeded.
    if (!init(text("shared_content_title"), node, yes, no, text("ok_button"), text("cancel_button")))
        return false;
    engine::Label* link = lines[6];
    // Removing the label from its parent drops the parent's reference. The extra one keeps the
    // label alive until the menu item has taken it over.
    link->retain();
    link->removeFromParent();
    engine::MenuItemLabel* item = engine::MenuItemLabel::create(link, [](engine::Ref*) {});
    link->release();
    if (item != nullptr)
    {
        item->setColor(kLinkColour);
        item->setAnchorPoint(engine::Vec2(0.5f, 0));
        // The item goes into the menu, so this is a position in the popup and no longer in the
        // text node. The node's size is not recomputed, so the frame stays as LayOut made it.
        item->setPosition(getContentSize().width / 2, 120);
        mpMenu->addChild(item);
    }
    return true;
}

// A `no` callback shows up as the corner close, because the label passed on for it is empty.
// Success or failure changes the portrait and the text; the yes callback is the same for both.
bool ConfirmationPopup::initInvite(int succeeded, const Callback& yes, const Callback& no)
{
    meType = KVPopupTypeInviteConfirmation;
    engine::Node* content =
        bubblePicture(engine::Size(557, 170), succeeded != 0 ? "worker_herold.png" : "worker_trader_24_jade.png", 25,
                      395, text(succeeded != 0 ? "invite_confirmation" : "invite_confirmation_fail"), 375);
    return init(text("invite_confirmation_h"), content, yes, no, text("ok_button"), "");
}

bool ConfirmationPopup::initGPGCloudWarning(const Callback& yes, const Callback& no)
{
    meType = KVPopupTypeGPGCloudWarning;
    if (!KVPopup::init())
        return false;
    mpContent = textLabel(text("gpg_save_logout_t"));
    mpMenu = engine::Menu::create();
    if (mpContent == nullptr || mpMenu == nullptr)
        return false;
    // With false the wrappers do not post the event that hides the offer bubbles.
    StoreActions(yes, no, false);
    if (mNoAction)
        mpNoButton = CreateCornerClose();
    mpYesButton = labelButton(kYesButtonStyle, text("ok_button"), [this] {
        if (mYesAction)
            mYesAction();
    });
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    MRWToggle* toggle = nullptr;
    // Both images are needed for the check box. If one is missing, the row is left out with its
    // label, and the box counts as 0 by 0 in the sizes below.
    if (frames->getSpriteFrameByName("options_uncheck_icon.png") != nullptr &&
        frames->getSpriteFrameByName("options_check_icon.png") != nullptr)
        toggle = MRWToggle::create(engine::Sprite::createWithSpriteFrameName("options_uncheck_icon.png"),
                                   engine::Sprite::createWithSpriteFrameName("options_check_icon.png"),
                                   [](engine::Ref*) {
                                       // The setting flips as soon as the box is tapped, whichever
                                       // button closes the popup afterwards.
                                       if (Settings* settings = Settings::GetInstance())
                                           settings->mbShowGPGCloudWarnings = !settings->mbShowGPGCloudWarnings;
                                   });
    engine::Label* toggleLabel = makeLabel(text("gpg_cloud_toggle"), 2, engine::TextHAlignment::LEFT, 0);
    if (mpYesButton == nullptr)
        return false;
    mpYesButton->setAnchorPoint(engine::Vec2(0.5f, 0));
    const engine::Size box = toggle != nullptr ? toggle->getContentSize() : engine::Size(0, 0);
    const float labelWidth = toggleLabel != nullptr ? toggleLabel->getContentSize().width : 0.0f;
    // The row of the check box sits between the text and the button.
    const float extra = 30 + box.height;
    const std::string header = text("gpg_save_logout_h");
    LayOut(header, extra);
    // LayOut knows only the button and the text, so the check box row is compared here. A row of
    // 40 + 430 over a text of 420 needs 470 + 60 = 530 instead of 480.
    const float width = std::max({mpYesButton->getContentSize().width, mpContent->getContentSize().width,
                                  box.width + labelWidth}) + kMargin;
    if (width > getContentSize().width)
    {
        // The check box row is the widest: the frame grows to it.
        const float height = getContentSize().height;
        setContentSize(engine::Size(width, height));
        if (mpBackground != nullptr)
            mpBackground->SetSize(getContentSize());
    }
    const float w = getContentSize().width;
    // Centred again because the frame may have grown since LayOut; if it has not, x stays the
    // same.
    mpYesButton->setPosition(w / 2, kButtonY);
    mpContent->setPositionX(w / 2);
    const float yesHeight = mpYesButton->getContentSize().height;
    // Lowers the text by half a box from where LayOut put it. With a button 50 high and a box 40
    // high it moves from y = 160 to 140, while the box spans 85 to 125 above a button that ends at
    // 80.
    mpContent->setPositionY(kButtonY + yesHeight + 10 + 30 + box.height / 2);
    if (toggle != nullptr)
    {
        const Settings* settings = Settings::GetInstance();
        // The box is checked when warnings are switched off, the reverse of the setting. Without
        // settings it starts unchecked.
        toggle->SetToggled(settings != nullptr && !settings->mbShowGPGCloudWarnings);
        toggle->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        // Box and label are centred as one row. With w = 480, a box of 40 and a label of 200, the
        // box is centred at 140 and the label runs from 160 to 360.
        toggle->setPosition(w / 2 - (box.width + labelWidth) / 2 + box.width / 2,
                            kButtonY + yesHeight / 2 + 30 + box.height / 2);
        // As a child of the menu the check box is locked together with the buttons by
        // SetInteractive and by a press.
        mpMenu->addChild(toggle);
        if (toggleLabel != nullptr)
        {
            toggleLabel->setAnchorPoint(engine::Vec2(0, 0.5f));
            toggleLabel->setColor(kToggleColour);
            toggleLabel->setPosition(toggle->getPositionX() + box.width / 2, toggle->getPositionY());
            addChild(toggleLabel, 2);
        }
    }
    return true;
}

void ConfirmationPopup::SetInteractive(bool interactive)
{
    // Touch blocking and the menu change together. Passing true also unlocks a menu that an
    // earlier press had locked.
    SetTouchBlocking(interactive, 0);
    if (mpMenu != nullptr)
        mpMenu->setEnabled(interactive);
}

// Returning true claims the touch, which is what makes onTouchEnded follow for it.
bool ConfirmationPopup::onTouchBegan(engine::Touch*, engine::Event*)
{
    // Only an offer card inside a purchase result takes touches; the card handles them itself.
    return meType == KVPopupTypeInAppConfirmation && mbContentTakesTouches;
}

void ConfirmationPopup::onTouchEnded(engine::Touch* touch, engine::Event*)
{
    if (meType != KVPopupTypeInAppConfirmation || !mbContentTakesTouches || touch == nullptr || !OfferTouchHook())
        return;
    OfferTouchHook()(mpContent, convertToNodeSpace(touch->getLocation()));
}

// True means the yes action has run, with the same locking and bubble event as a press. False
// tells the handler set in Register to hide the popup itself.
bool ConfirmationPopup::HandleBackButton()
{
    if (meType != KVPopupTypeInAppConfirmation || !mYesAction)
        return false;
    mYesAction();
    return true;
}
