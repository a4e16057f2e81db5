#pragma once

#include "math/Size.h"
#include "scene/MenuItemSprite.h"
#include "text/Color3B.h"

#include <string>

namespace engine {
class Node;
class RepeatForever;
class Sequence;
class Sprite;
}
class KVLongPressMenuItemSprite;
class KVScale9Node;
class PulsateScale;
class ResourceDefinition;

// Free functions that build the small pieces of interface the screens share. Each call makes
// new autoreleased nodes or actions for the caller to add; nothing is kept between calls.

// The resource must not be null. The amount's counter has tag 1201.
KVScale9Node* CreateResourceTile(const ResourceDefinition* resource, int amount, const engine::Size& size,
                                 bool withBorder, bool dimIcon, bool locked);
engine::MenuItemSprite* CreateResourceTileButton(const ResourceDefinition* resource, int amount,
                                                 const engine::MenuCallback& callback, const engine::Size& size,
                                                 bool withBorder, bool dimIcon, bool locked, bool keepEnabled);
KVLongPressMenuItemSprite* CreateResourceTileLongPressButton(const ResourceDefinition* resource, int amount,
                                                             const engine::MenuCallback& onTap,
                                                             const engine::MenuCallback& onHold,
                                                             const engine::MenuCallback& onPress,
                                                             const engine::Size& size, bool withBorder, bool dimIcon,
                                                             bool locked);

// Coins show the coin icon; every other currency the rune icon.
// A bubble's or menu's going: a shrink when it shows, then hidden, and taken off its parent when
// `remove` is set; nothing when there is nothing to do.
void FadeOutAndCleanup(engine::Node* node, bool remove);

engine::Node* CreateAmountWithCurrencyIcon(int amount, int currency);
engine::Node* CreateSmallAmountWithCurrencyIcon(int amount, int currency);
// `middle` 0 an arrow, 1 an equals sign, other values nothing. The counters have tags 4455
// (left) and 4456 (right).
engine::Node* CreateExchangeNode(engine::Node* leftIcon, int leftAmount, engine::Node* rightIcon, int rightAmount,
                                 const engine::Size& size, int middle);
// At most two lines: the words that fit on the first, all the rest unfitted on the second; the
// icon follows the last line, or takes a line of its own when there is no room. `alignment` 0
// left, 1 centre, 2 right.
engine::Node* CreateTextWithIcon(const std::string& text, int fontStyle, int alignment, const engine::Color3B& color,
                                 engine::Node* icon, float maxWidth);
KVScale9Node* CreateTextBubble(bool withTail, float width, float height);
void AddTextBubbleTail(KVScale9Node* bubble);

// Scales down into the box, never up; null gives null.
engine::Node* ScaleNodeToFit(engine::Node* node, const engine::Size& box);
// Copies only sprites and their layout: no labels, no actions.
engine::Sprite* CloneNodeAsSprites(engine::Node* node);
// A snapshot of the node's content size (or scaled content size) with its bottom-left corner at
// the texture's origin. The picture is drawn before the call returns, so the node may go at once.
engine::Sprite* RenderNodeToSprite(engine::Node* node);
engine::Sprite* RenderScaledNodeToSprite(engine::Node* node);

// After the delay the bounce lasts 0.76 of `duration` and ends at `scale`.
engine::Sequence* CreateBoingAction(float delay, float scale, float duration);
// Between scale × (1 − amplitude) and scale × (1 + amplitude), once every period, forever.
PulsateScale* CreatePulsateAction(float scale, float amplitude, float period);
engine::RepeatForever* CreateBreathingAction();
engine::RepeatForever* CreateWiggleAction();
engine::RepeatForever* CreateHeartbeatAction(float scale);
