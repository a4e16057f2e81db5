/*
 * A popup in which the player types a name, with a title, one text field and a continue button.
 * init builds the tree and makes the popup the field's delegate, so typing comes back through the
 * editBox methods, which keep the button's state in step with the text. A name reaches ApplyName
 * either when the field returns or when the button is pressed. mbContinued separates the two: once
 * the button has been pressed, a later return from the field is ignored. mPlaceholder carries the
 * default name from init to both the editing start and the button's handler.
 */
#include "Popups/EnterNamePopup.h"

#include "Foundation/LocalisationManager.h"
#include "Foundation/Text.h"
#include "UI/KVButton.h"
#include "UI/KVGUIBackground.h"
#include "UI/KVScale9Node.h"
#include "UI/KVScaleBar.h"

#include "extension/EditBox.h"
#include "extension/EditBoxImpl.h"
#include "extension/Scale9Sprite.h"
#include "scene/Menu.h"
#include "text/Label.h"

namespace {

const engine::Size kFrameSize(402, 260);
// Taken off on both sides, so the 402 by 260 frame asks for a background of 360 by 218.
constexpr float kPanelInset = 21.0f;
constexpr float kStripHeight = 50.0f;
constexpr float kStripY = 100.0f;
// The strip stands inside the panel's rim, and the name a margin in from the strip's ends: both
// once ran the panel's full width, the name's first letter against its rim.
constexpr float kStripInset = 6.0f;
// Larger than kStripInset, so the text starts inside the strip: on a panel 360 wide the strip is
// 348 wide and the field 324.
constexpr float kFieldMargin = 18.0f;
constexpr float kButtonY = 52.0f;
constexpr int kFieldFontSize = 5;
const engine::Color3B kFieldColour(128, 85, 42);
const engine::Color3B kPlaceholderColour(188, 168, 134);

} // namespace

EnterNamePopup::~EnterNamePopup()
{
    // The field ends its editing as it goes, and must not tell a popup that is being destroyed.
    if (mpEditBox != nullptr)
        mpEditBox->setDelegate(nullptr);
}

// Returns false when the frame, background, field or button can't be created. The title, the strip
// and the localisation manager may be null, and each use of them is guarded or has a fallback.
bool EnterNamePopup::init()
{
    if (!KVPopup::init())
        return false;
    setContentSize(kFrameSize);
    mpFrame = KVScale9Node::create("popup_01.png", "popup_02.png", "popup_03.png", kFrameSize);
    mpBackground = KVGUIBackground::create(
        engine::Size(kFrameSize.width - 2 * kPanelInset, kFrameSize.height - 2 * kPanelInset), true);
    if (mpFrame == nullptr || mpBackground == nullptr)
        return false;
    addChild(mpFrame, -5);
    mpBackground->setPosition(engine::Vec2(kPanelInset, kPanelInset));
    mpFrame->addChild(mpBackground, 1);
    const engine::Size panel = mpBackground->getContentSize();

    const LocalisationManager* texts = LocalisationManager::GetInstance();
    mpTitle = texts != nullptr ? texts->CreateLabel(GetTitle(), 6, engine::TextHAlignment::CENTER, 0)
                               : engine::Label::createWithSystemFont(GetTitle(), "sans", 20.0f);
    if (mpTitle != nullptr)
    {
        mpTitle->setColor(engine::Color3B(255, 255, 255));
        mpTitle->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        // Used only when the background has no top row; otherwise the title is centred on that
        // row's box.
        engine::Vec2 centre(panel.width / 2, panel.height - 25);
        if (const KVScaleBar* strip = mpBackground->GetTopRow())
        {
            const engine::Rect box = strip->getBoundingBox();
            centre = engine::Vec2(box.getMidX(), box.getMidY());
        }
        mpTitle->setPosition(centre);
        mpBackground->addChild(mpTitle, 2);
    }

    mpInputStrip = KVScaleBar::createWithThreePieces("info_bg_07.png", "info_bg_08.png", "info_bg_09.png",
                                                     panel.width - 2 * kStripInset);
    if (mpInputStrip != nullptr)
    {
        const float height = mpInputStrip->getContentSize().height;
        // Stretches the art to kStripHeight whatever its own height, so art 25 high would be
        // scaled by 2. The check avoids dividing by zero.
        if (height > 0)
            mpInputStrip->setScaleY(kStripHeight / height);
        mpInputStrip->setPosition(engine::Vec2(kStripInset, kStripY));
        mpBackground->addChild(mpInputStrip, 1);
    }

    const std::string current = GetCurrentName();
    // Stays empty when a name already exists, as that name goes into the field as real text
    // instead of a hint.
    mPlaceholder = current.empty() ? GetDefaultName() : std::string();

    const std::string fontName = texts != nullptr ? texts->GetFontStyle(7).mFontName : std::string();
    mpEditBox = engine::extension::EditBox::create(engine::Size(panel.width - 2 * kFieldMargin, kStripHeight), fontName,
                                                   engine::extension::Scale9Sprite::createWithSpriteFrameName("info_bg_08.png"));
    if (mpEditBox == nullptr)
        return false;
    mpEditBox->setAnchorPoint(engine::Vec2(0, 0));
    mpEditBox->setPosition(engine::Vec2(kFieldMargin, kStripY));
    // The box keeps no font name of its own, so its size goes with the style's face.
    mpEditBox->setFontSize(kFieldFontSize);
    if (texts != nullptr && mpEditBox->getImpl() != nullptr)
        mpEditBox->getImpl()->setFont(fontName, texts->GetFontStyle(7).miFontSize);
    mpEditBox->setFontColor(kFieldColour);
    mpEditBox->setPlaceHolder(mPlaceholder.c_str());
    mpEditBox->setPlaceholderFontColor(kPlaceholderColour);
    mpEditBox->setMaxLength(GetMaxLength());
    mpEditBox->setReturnType(engine::extension::EditBoxReturnType::DONE);
    mpEditBox->setDelegate(this);
    if (!current.empty())
        mpEditBox->setText(current.c_str());
    mpBackground->addChild(mpEditBox, 2);

    mpMenu = engine::Menu::create();
    mpMenu->setAnchorPoint(engine::Vec2(0, 0));
    mpMenu->setPosition(engine::Vec2(0, 0));
    mpBackground->addChild(mpMenu, 4);
    mpContinueButton = KVButton::create(5, "", texts != nullptr ? texts->GetString("kv_continue") : "kv_continue",
                                        nullptr, 0);
    if (mpContinueButton == nullptr)
        return false;
    mpContinueButton->SetCallbackWithSound([this](engine::Ref* sender) { OnContinue(sender); });
    // Starts disabled so that UpdateContinueButton, which changes the style only on a switch from
    // disabled to enabled, gives the button its active look.
    mpContinueButton->setEnabled(false);
    mpContinueButton->setPosition(engine::Vec2(panel.width / 2, kButtonY));
    mpMenu->addChild(mpContinueButton);
    UpdateContinueButton();
    return true;
}

void EnterNamePopup::SetFieldText(const std::string& text)
{
    if (mpEditBox != nullptr)
        mpEditBox->setText(text.c_str());
}

std::string EnterNamePopup::GetFieldText() const
{
    return mpEditBox != nullptr ? mpEditBox->getText() : std::string();
}

// Text made only of white space counts as empty. Before editing has begun an empty field still
// leaves the button enabled, because OnContinue can fall back on the placeholder; afterwards the
// player has to type something.
void EnterNamePopup::UpdateContinueButton()
{
    if (mpEditBox == nullptr || mpContinueButton == nullptr)
        return;
    std::string trimmed = mpEditBox->getText();
    TrimWhiteSpace(trimmed);
    if (!trimmed.empty() || !mbEditingBegan)
    {
        if (!mpContinueButton->isEnabled())
        {
            mpContinueButton->SetButtonStyle(2);
            mpContinueButton->setEnabled(true);
        }
        return;
    }
    mpContinueButton->SetButtonStyle(5);
    mpContinueButton->setEnabled(false);
}

void EnterNamePopup::editBoxEditingDidBegin(engine::extension::EditBox*)
{
    mbEditingBegan = true;
    // With no current name, the default becomes editable text rather than a hint, so the player
    // can alter it or keep it.
    if (GetCurrentName().empty())
        SetFieldText(mPlaceholder);
}

void EnterNamePopup::editBoxTextChanged(engine::extension::EditBox*, const std::string&)
{
    UpdateContinueButton();
}

void EnterNamePopup::editBoxReturn(engine::extension::EditBox*)
{
    // Closing the keyboard from OnContinue can end the editing and lead here; without this check
    // the name could be applied a second time.
    if (mbContinued)
        return;
    UpdateContinueButton();
    ApplyName(GetFieldText());
}

void EnterNamePopup::SetInteractive(bool interactive)
{
    if (mpMenu != nullptr)
        mpMenu->setEnabled(interactive);
}

void EnterNamePopup::OnContinue(engine::Ref*)
{
    if (mbContinued)
        return;
    // Set before the keyboard is closed, so that editBoxReturn already sees it, and a second press
    // does nothing.
    mbContinued = true;
    // Closing may drop the last outside reference to the popup, and OnClosed still has to run on
    // it afterwards. The matching release comes last, since the object may be gone after it.
    retain();
    if (GetScene() != nullptr)
    {
        if (mpEditBox != nullptr)
        {
            // The keyboard goes with the popup; the name is applied here, once.
            if (mpEditBox->getImpl() != nullptr)
                mpEditBox->getImpl()->closeKeyboard();
            const std::string text = GetFieldText();
            // An untouched field holds no text while its hint is showing, so pressing the button
            // straight away applies the default name.
            ApplyName(text.empty() ? mPlaceholder : text);
        }
        ClosePopup();
    }
    OnClosed();
    release();
}
