/*
 * Lays out a group's pieces as rows of buttons on one long strip, which slides sideways behind a
 * clipping window the size of the inner panel. The factory reaches create through the function set
 * in Register, and init then builds frame, panel, paging arrows and strip before LayOutPages fills
 * the strip and jumps to the page of the current piece. Paging works on miFirstShownIndex, a
 * multiple of kPerPage that decides both the strip's offset and which arrows show. A choice runs
 * through ChoosePuzzle, which changes the group in the config first, then tells the owner popup,
 * and finally closes.
 */
#include "Popups/ChoosePuzzlePopup.h"

#include "Popups/EnterFieldPopup.h"

#include "Config/Config.h"
#include "Config/PuzzleDefinition.h"
#include "Config/PuzzleGroup.h"
#include "Foundation/SamAnimNode.h"
#include "Foundation/SoundPlayHook.h"
#include "Progress/Profile.h"
#include "UI/KVGUIBackground.h"
#include "UI/KVPopupFactory.h"
#include "UI/KVScale9Node.h"
#include "UI/KVScaleBar.h"
#include "UI/KVScene.h"

#include "actions/CallFunc.h"
#include "actions/EaseSineInOut.h"
#include "actions/MoveBy.h"
#include "actions/Sequence.h"
#include "data/FileUtils.h"
#include "scene/ClippingNode.h"
#include "scene/LayerColor.h"
#include "scene/Menu.h"
#include "scene/MenuItemSprite.h"
#include "scene/Sprite.h"

#include <algorithm>
#include <any>
#include <climits>

namespace {

// Total of both sides: the frame is 40 larger than the inner panel in each direction, so the panel
// sits 20 in from every edge.
constexpr float kFrameMargin = 40.0f;
// Distance from the panel's top edge down to the lower edge of the first row. With two rows the
// panel is 234 high, so the first row stands at 132 and, with buttons 100 high, the second at 132
// - 114 = 18.
constexpr float kFirstRowFromTop = 102.0f;
const char kResearchAnimation[] = "Animations/almanac_research_anim.sam";

// Gives null when the file is absent or cannot be loaded, and the caller then shows the piece
// without it. The returned node has no parent yet; the caller must add it to the tree.
SamAnim::SamAnimNode* researchAnimation()
{
    engine::FileUtils* files = engine::FileUtils::getInstance();
    if (files == nullptr || !files->isFileExist(kResearchAnimation))
        return nullptr;
    SamAnim::SamAnimNode* animation = SamAnim::SamAnimNode::Create(files->fullPathForFilename(kResearchAnimation));
    if (animation != nullptr)
        animation->PlaySection("01", true);
    return animation;
}

} // namespace

void ChoosePuzzlePopup::Register()
{
    // std::any_cast wants the exact stored type, so callers must pass the owner as engine::Node*
    // and the piece and village as void*. An owner that is not an EnterFieldPopup becomes null
    // here, which ChoosePuzzle tolerates.
    KVPopupFactory::SetCreateFunction("ChoosePuzzlePopup::create", [](const KVPopupFactory::Arguments& arguments) -> KVPopup* {
        auto* owner = dynamic_cast<EnterFieldPopup*>(std::any_cast<engine::Node*>(arguments.at(1)));
        return create(std::any_cast<KVScene*>(arguments.at(0)), owner,
                      static_cast<PuzzleDefinition*>(std::any_cast<void*>(arguments.at(2))),
                      static_cast<VillageDefinition*>(std::any_cast<void*>(arguments.at(3))));
    });
    // The hooks are set as one whole, so the present set is copied and one entry replaced;
    // starting from an empty set would drop the other hooks. The dynamic_cast makes the hook
    // ignore popups of other types.
    KVPopupFactory::Hooks hooks = KVPopupFactory::GetHooks();
    hooks.placeTriangle = [](KVPopup* popup, const engine::Vec2& anchor, bool above) {
        if (auto* choice = dynamic_cast<ChoosePuzzlePopup*>(popup))
            choice->PlaceTriangle(anchor, above);
    };
    KVPopupFactory::SetHooks(std::move(hooks));
}

ChoosePuzzlePopup* ChoosePuzzlePopup::create(KVScene* scene, EnterFieldPopup* owner, PuzzleDefinition* current,
                                             VillageDefinition* village)
{
    auto* popup = new ChoosePuzzlePopup(scene);
    return Created(popup, popup->init(owner, current, village));
}

// Three pieces give 3 * 100 + 4 * 14 = 356 by 120. Seven give five columns and two rows, 584 by
// 234. More than ten pieces keep the size of ten, since the rest goes to further pages; a negative
// count is treated as zero.
engine::Size ChoosePuzzlePopup::BackgroundSizeFor(int pieces)
{
    const int columns = pieces > 4 ? kPerRow : std::max(0, pieces);
    const int rows = std::min((std::max(0, pieces) + kPerRow - 1) / kPerRow, 2);
    return engine::Size(kCell * columns + kGap * (columns + 1), kCell * rows + kGap * (rows / 2) + 20);
}

bool ChoosePuzzlePopup::init(EnterFieldPopup* owner, PuzzleDefinition* current, VillageDefinition*)
{
    if (current == nullptr || !KVPopup::init())
        return false;
    mpOwner = owner;
    mpCurrentPuzzle = current;
    mvPuzzles = EnterFieldPopup::ChoosablePieces(current->miGroupId);
    // Column 22 of the pieces table orders them.
    std::stable_sort(mvPuzzles.begin(), mvPuzzles.end(), [](const PuzzleDefinition* a, const PuzzleDefinition* b) {
        // Ascending order. The sort is stable, so pieces with equal values stay in the order
        // ChoosablePieces delivered them.
        return a->mfDiscoveryChance < b->mfDiscoveryChance;
    });

    const engine::Size background = BackgroundSizeFor(static_cast<int>(mvPuzzles.size()));
    const engine::Size frame(background.width + kFrameMargin, background.height + kFrameMargin);
    mpFrame = KVScale9Node::create("popup_01.png", "popup_02.png", "popup_03.png", frame);
    if (mpFrame == nullptr)
        return false;
    setContentSize(frame);
    addChild(mpFrame, -5);
    mpBackground = KVGUIBackground::create(background, false);
    if (mpBackground == nullptr)
        return false;
    mpBackground->setPosition(kFrameMargin / 2, kFrameMargin / 2);
    mpFrame->addChild(mpBackground, 1);

    mpShiftMenu = engine::Menu::create();
    mpShiftMenu->setAnchorPoint(engine::Vec2(0, 0));
    mpShiftMenu->setPosition(engine::Vec2(0, 0));
    mpFrame->addChild(mpShiftMenu, 5);
    mpShiftLeftButton = CreateShiftButton(false);
    mpShiftRightButton = CreateShiftButton(true);
    // The arrows sit 11 in from the frame's left and right edges at half height. One that could
    // not be created is left out, and UpdateShiftButtons checks for that too.
    for (auto [button, x] : {std::pair{mpShiftLeftButton, 11.0f}, std::pair{mpShiftRightButton, frame.width - 11}})
        if (button != nullptr)
        {
            button->setPosition(x, frame.height / 2);
            mpShiftMenu->addChild(button);
        }

    SetTouchBlocking(true, 2);

    // The stencil has the panel's size, so the pages to the left and right of the current one stay
    // hidden while the strip lies across them.
    engine::LayerColor* stencil = engine::LayerColor::create(engine::Color4B(255, 255, 255, 255), background.width,
                                                             background.height);
    mpClipNode = engine::ClippingNode::create(stencil);
    mpBackground->addChild(mpClipNode, 2);
    mpPagesNode = engine::Node::create();
    mpPagesNode->setContentSize(background);
    mpClipNode->addChild(mpPagesNode);
    // The mark is a child of the strip, not of a button, so it slides along with the pages and can
    // be moved to a button in any row. Its order of 5 puts it above the rows at 2.
    mpCheckIcon = engine::Sprite::createWithSpriteFrameName("options_check_icon.png");
    if (mpCheckIcon != nullptr)
    {
        mpCheckIcon->setVisible(false);
        mpPagesNode->addChild(mpCheckIcon, 5);
    }
    // Has to come last, as it reads the panel's size and uses the strip, the mark and both arrows.
    LayOutPages();
    return true;
}

// Cuts the sorted pieces into rows of five and places the rows two to a page, first downwards and
// then to the right. Twelve pieces give rows of 5, 5 and 2, the third one opening the second page.
void ChoosePuzzlePopup::LayOutPages()
{
    const float backgroundWidth = mpBackground->getContentSize().width;
    const float top = mpBackground->getContentSize().height - kFirstRowFromTop;
    float pageX = 0.0f;
    float y = top;
    int rowOnPage = 0;
    engine::MenuItemSprite* currentButton = nullptr;
    for (std::size_t first = 0; first < mvPuzzles.size(); first += kPerRow)
    {
        engine::Node* row = engine::Node::create();
        engine::Menu* menu = engine::Menu::create();
        menu->setAnchorPoint(engine::Vec2(0, 0));
        menu->setPosition(engine::Vec2(0, 0));
        row->addChild(menu);
        mvRowMenus.push_back(menu);
        mpPagesNode->addChild(row, 2);

        std::vector<engine::MenuItemSprite*> buttons;
        float height = 0.0f;
        // A piece without an image gets no button and the row closes up, so mvButtons can be
        // shorter than mvPuzzles and the two must not be matched by index.
        for (std::size_t i = first; i < std::min(first + kPerRow, mvPuzzles.size()); ++i)
            if (engine::MenuItemSprite* button = CreatePuzzleButton(mvPuzzles[i]))
            {
                buttons.push_back(button);
                height = std::max(height, button->getContentSize().height);
                if (mvPuzzles[i] == mpCurrentPuzzle)
                    currentButton = button;
            }
        float x = 0.0f;
        for (engine::MenuItemSprite* button : buttons)
        {
            const float width = button->getContentSize().width;
            button->setPosition(x + width / 2, height / 2);
            menu->addChild(button);
            mvButtons.push_back(button);
            x += width + kGap;
        }
        // Takes off the gap added after the last button. Five buttons 100 wide give 570 - 14 =
        // 556.
        const float width = buttons.empty() ? 0.0f : x - kGap;
        row->setContentSize(engine::Size(width, height));
        row->setAnchorPoint(engine::Vec2(0, 0));
        row->setPosition(pageX + kGap, y);
        if (++rowOnPage == 2)
        {
            rowOnPage = 0;
            // The row width plus a gap on either side is the panel's width for full rows, 556 + 28
            // = 584. This has to agree with the distance ShiftPuzzles moves the strip, or later
            // pages would stand off centre.
            pageX += width + 2 * kGap;
            y = top;
        }
        else
        {
            y -= height + kGap;
        }
    }

    const int count = static_cast<int>(mvPuzzles.size());
    const auto found = std::find(mvPuzzles.begin(), mvPuzzles.end(), mpCurrentPuzzle);
    // A piece that is not found yields the count itself. With 20 pieces that would be page 2,
    // which does not exist, so it is capped at 19 / 10 = 1. An empty list gives page 0.
    const int index = static_cast<int>(found - mvPuzzles.begin());
    // A piece no longer offered opens on the last page rather than on an empty one.
    const int page = std::min(index / kPerPage, std::max(0, (count - 1) / kPerPage));
    miFirstShownIndex = page * kPerPage;
    mpPagesNode->setPosition(-backgroundWidth * static_cast<float>(page), 0);
    if (currentButton != nullptr)
        PlaceCheckIcon(currentButton);
    UpdateShiftButtons();
}

// Builds a node of the sprite's scaled size and puts the sprite and its badges inside. The size is
// taken before the pressed variant shrinks to 0.8, so both states of a button cover the same area.
engine::Node* ChoosePuzzlePopup::CreatePuzzleImage(PuzzleDefinition* piece, bool pressed)
{
    engine::Sprite* sprite = piece->CreateSprite(false, false, false, false);
    if (sprite == nullptr)
        return nullptr;
    const engine::Size size = sprite->getContentSize() * sprite->getScale();
    engine::Node* image = engine::Node::create();
    image->setContentSize(size);
    sprite->setPosition(size.width / 2, size.height / 2);
    if (pressed)
        sprite->setScale(sprite->getScale() * 0.8f);
    image->addChild(sprite);

    const Profile* player = Profile::GetInstance();
    const Config* config = Config::GetInstance();
    // Without a profile the research state counts as 0: no animation appears, and the worker badge
    // is left to pieces that are not researchable.
    const int research = player != nullptr ? player->GetPuzzleResearchedFor(piece) : 0;
    const PuzzleGroup* group = config != nullptr ? config->GetPuzzleGroup(piece->miGroupId) : nullptr;
    // The badge needs a group marked as changed and a piece that is either in research state 2 or
    // not researchable at all. State 1 gets the animation below instead.
    if (group != nullptr && group->mbChanged && (research == 2 || !piece->IsResearchable()))
        if (engine::Sprite* worker = engine::Sprite::createWithSpriteFrameName("puzzle_worker.png"))
        {
            const engine::Size badge = worker->getContentSize();
            worker->setPosition(badge.width / 2 - 10, badge.height / 2);
            image->addChild(worker, INT_MAX);
        }
    if (research == 1)
        if (SamAnim::SamAnimNode* animation = researchAnimation())
        {
            animation->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
            animation->setPosition(size.width / 2, size.height / 2);
            image->addChild(animation, 4);
        }
    return image;
}

// The image is built twice because a node can have just one parent and the button holds a separate
// node for each state.
engine::MenuItemSprite* ChoosePuzzlePopup::CreatePuzzleButton(PuzzleDefinition* piece)
{
    engine::Node* normal = CreatePuzzleImage(piece, false);
    engine::Node* pressed = CreatePuzzleImage(piece, true);
    if (normal == nullptr || pressed == nullptr)
        return nullptr;
    return engine::MenuItemSprite::create(normal, pressed,
                                          [this, piece](engine::Ref* sender) { ChoosePuzzle(sender, piece); });
}

engine::MenuItemSprite* ChoosePuzzlePopup::CreateShiftButton(bool right)
{
    // The probe is there for its height, which becomes the bar's width to make the button about
    // square; 40 stands in when the picture is missing.
    const engine::Sprite* probe = engine::Sprite::createWithSpriteFrameName("button_07_01.png");
    const float width = probe != nullptr ? probe->getContentSize().height : 40.0f;
    engine::Node* images[2] = {nullptr, nullptr};
    const char* names[2] = {"button_07_01.png", "button_07_02.png"};
    for (int i = 0; i < 2; ++i)
    {
        KVScaleBar* bar = KVScaleBar::create(names[i], names[i], width);
        if (bar == nullptr)
            return nullptr;
        if (engine::Sprite* arrow = engine::Sprite::createWithSpriteFrameName("arrow_01.png"))
        {
            const engine::Size size = bar->getContentSize();
            // The arrow is moved one unit towards the side it points to, and mirrored for the left
            // button.
            arrow->setPosition(size.width / 2 + (right ? 1.0f : -1.0f), size.height / 2);
            arrow->setFlippedX(!right);
            bar->addChild(arrow, 2);
        }
        bar->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        images[i] = bar;
    }
    images[1]->setScale(0.9f);
    engine::MenuItemSprite* button =
        engine::MenuItemSprite::create(images[0], images[1], [this, right](engine::Ref*) { ShiftPuzzles(right); });
    return button;
}

// With 23 pieces the first page shows the right arrow alone, the page from index 10 shows both,
// and the one from 20 the left alone, because 20 + 10 is not below 23.
void ChoosePuzzlePopup::UpdateShiftButtons()
{
    const int count = static_cast<int>(mvPuzzles.size());
    if (mpShiftRightButton != nullptr)
        mpShiftRightButton->setVisible(miFirstShownIndex + kPerPage < count);
    if (mpShiftLeftButton != nullptr)
        mpShiftLeftButton->setVisible(miFirstShownIndex >= kPerPage);
}

// Ignores calls while a slide is running. The move is relative, so a second one started midway
// would add to the first and leave the strip between pages.
void ChoosePuzzlePopup::ShiftPuzzles(bool right)
{
    if (mbShifting || mpBackground == nullptr)
        return;
    const int next = miFirstShownIndex + (right ? kPerPage : -kPerPage);
    const float width = mpBackground->getContentSize().width;
    if (next < 0 || next >= static_cast<int>(mvPuzzles.size()) || width == 0.0f)
        return;
    // The index and the arrows change at the start of the slide, while mbShifting is released by
    // the last action of the sequence.
    miFirstShownIndex = next;
    UpdateShiftButtons();
    mbShifting = true;
    mpPagesNode->runAction(engine::Sequence::create(
        engine::EaseSineInOut::create(engine::MoveBy::create(kShiftSeconds, engine::Vec2(right ? -width : width, 0))),
        engine::CallFunc::create([this] { mbShifting = false; })));
}

void ChoosePuzzlePopup::PlaceCheckIcon(engine::Node* button)
{
    if (mpCheckIcon == nullptr || button == nullptr || button->getParent() == nullptr)
        return;
    const engine::Size size = button->getContentSize();
    // The button's position is its centre, so the mark lands towards the lower right corner: for a
    // button 100 by 100 at (50, 50) that is about (83, 17). The detour through world space is
    // needed because button and mark have different parents.
    const engine::Vec2 local = button->getPosition() + engine::Vec2(size.width / 3, -size.height / 3);
    const engine::Vec2 world = button->getParent()->convertToWorldSpace(local);
    mpCheckIcon->setPosition(mpCheckIcon->getParent()->convertToNodeSpace(world));
    mpCheckIcon->setVisible(true);
}

// Touching the piece that is already active just plays the sound and closes the popup, without a
// call to the group or the owner.
void ChoosePuzzlePopup::ChoosePuzzle(engine::Ref* sender, PuzzleDefinition* piece)
{
    SoundPlayHook::PlaySound(kClickSound, false, 0.0f, 1.0f);
    if (piece != nullptr && piece != mpCurrentPuzzle)
    {
        PlaceCheckIcon(dynamic_cast<engine::Node*>(sender));
        mpCurrentPuzzle = piece;
        if (const Config* config = Config::GetInstance())
            if (PuzzleGroup* group = config->GetPuzzleGroup(piece->miGroupId))
                group->SetActivePuzzle(piece->miID);
        // The stored owner is compared with the field popup the scene has open before it is used,
        // so a popup that has closed meanwhile is not called. It hears of the choice after the
        // group has its new active piece.
        if (mpOwner != nullptr && mpScene != nullptr && mpScene->GetPopupOfType(EnterFieldPopup::kType) == mpOwner)
            mpOwner->OnPuzzleChosen(piece);
        // Keeps the row buttons from taking another choice while the popup closes.
        SetInteractive(false);
    }
    if (mpScene != nullptr)
        mpScene->ClosePopupOfType(kType);
}

void ChoosePuzzlePopup::SetInteractive(bool interactive)
{
    SetTouchBlocking(interactive, 2);
    for (engine::Menu* menu : mvRowMenus)
        menu->setEnabled(interactive);
}

// Closes without a choice, so the group keeps its active piece.
void ChoosePuzzlePopup::onTouchEnded(engine::Touch*, engine::Event*)
{
    if (mpScene != nullptr)
        mpScene->ClosePopupOfType(kType);
}

void ChoosePuzzlePopup::PlaceTriangle(const engine::Vec2& anchor, bool above)
{
    if (mpFrame == nullptr)
        return;
    mpTriangle = engine::Sprite::createWithSpriteFrameName("popup_triangle.png");
    if (mpTriangle == nullptr)
        return;
    // The anchor comes in world coordinates. Its x is kept so that the tip lines up with the
    // button, while y is replaced by the frame's lower edge when above is true, or by the upper
    // edge with the picture flipped.
    engine::Vec2 position = mpFrame->convertToNodeSpace(anchor);
    if (above)
    {
        position.y = -4;
    }
    else
    {
        mpTriangle->setFlippedY(true);
        position.y = mpFrame->getContentSize().height + 4;
    }
    mpTriangle->setPosition(position);
    mpFrame->addChild(mpTriangle, 2);
}
