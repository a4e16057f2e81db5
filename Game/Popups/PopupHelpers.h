#pragma once

#include "math/Size.h"
#include "text/Color3B.h"

#include <functional>
#include <string>

namespace engine {
class Label;
class Node;
class Sprite;
}
namespace SamAnim {
class SamAnimNode;
}

class KVGUIBackground;
class KVPopup;
class MRWToggle;

// What the celebration popups of the board share: their texts and labels, the ribbon ends at the
// frame's sides and the bursts around the frame.
namespace popuphelpers {

// The text of a key; the key itself while no texts are loaded.
std::string Text(const char* key);
// Never null: without texts a plain system-font label stands in.
engine::Label* Label(const std::string& text, int style, unsigned int maxWidth);
// A badge of a number of moves: a bar of at least 62 points with the icon at its right end and
// the number left of it; the bar grows when the number needs it. Null without the bar.
engine::Node* MovesBadge(const char* endCap, const char* middle, const char* icon, int value,
                         const engine::Color3B& textColour, bool tintIcon);
// A ribbon-end animation on the frame, hidden, overlapping the frame's left or right side by 7
// points with its top `below` points under the frame's top. Null when the animation is missing.
SamAnim::SamAnimNode* RibbonEnd(engine::Node* frame, bool left, float below);
// The same with its own overlap, on `parent` (laid out like the frame) at z order `z`.
SamAnim::SamAnimNode* RibbonEnd(engine::Node* frame, bool left, float below, float overlap, int z,
                                engine::Node* parent = nullptr);
// Moves a ribbon end, a sibling of `ribbon`, onto the ribbon's own end: one z order under it, at
// the height of the ribbon's short tail, its inner edge hidden under that tail and filling its
// notch, so the end reads as the ribbon's loose end wherever the frame's side lies.
void HangRibbonEnd(SamAnim::SamAnimNode* end, const engine::Node* ribbon, bool left);
// A title ribbon lies on its background's header strip. These give, before the background is
// made, how much higher it lies there than with its top `lowTop` points under the background's
// top (the room a popup no longer needs above its content), and where its top is on the strip
// of a background `height` high.
float RibbonRise(float lowTop);
float RibbonTopOnHeader(float height);
// Centres `ribbon`, a sibling of `background`, on the background's header strip; false (the
// ribbon left as it is) without the strip.
bool PutRibbonOnHeader(engine::Sprite* ribbon, const KVGUIBackground* background);
// Where a best result's plate goes on its background so that the crown on it, `crownLift` above
// the plate's centre and `crownHeight` high, stands just above the ribbon on the header strip.
float CrownPlateY(float backgroundHeight, float crownLift, float crownHeight);
// A burst one z order under the popup, at the frame's centre moved by up to `spread` of the
// window each way (seeded rand()); nothing when the particle file cannot be loaded.
void SpawnCelebrationParticle(KVPopup* popup, engine::Node* frame, float spread);
void SpawnCelebrationParticle(KVPopup* popup, engine::Node* frame, float spread, const char* particleFile);

// A page toggle of the paint and crest choosers: a 95 point tile with the icon at its centre and,
// while on, a 105 point border around it. Null when the toggle cannot be made.
MRWToggle* PageToggle(const char* icon, const std::function<void()>& action);
// A picture stretched to a size, anchored at its lower left corner; null when it is missing.
engine::Sprite* StretchedSprite(const char* frame, const engine::Size& size);

} // namespace popuphelpers
