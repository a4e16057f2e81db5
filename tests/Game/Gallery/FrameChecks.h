#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class Node;
}

namespace gallery {

// A frame read back from the view: RGBA8, rows bottom first (as GL reads them).
struct Frame
{
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

struct Rgb
{
    double r = 0, g = 0, b = 0; // 0..255
};

// The contrast ratio of two colours, from their relative luminance: 1 (same) to 21 (black on white).
double contrastRatio(const Rgb& a, const Rgb& b);
// The per-channel median of the frame's pixels inside the box (world points, y up), clipped to the frame.
Rgb medianInBox(const Frame& frame, float left, float bottom, float right, float top);

struct Finding
{
    std::string check; // "contrast", "cut", "overlap", "coverage", "missing frame"
    std::string path;  // the node's path from the scene
    std::string figure;
};

// What a frame must hold. Minimums and tolerances are in world points.
struct CheckRules
{
    double minimumContrast = 3.0;
    float edgeTolerance = 1.0f;
    double maximumOverlap = 0.25; // of the smaller button's area
    // Of a label's box: what another label, or an icon or button drawn after it, may cover.
    double maximumLabelOverlap = 0.1;
    // Of the window's side: the thickest band of black rows or columns the drawn scene may leave.
    double maximumBlackBand = 0.02;
    // The nodes whose bounds hold their labels and buttons (a popup, a banner); none when unset.
    std::function<bool(const engine::Node*)> isPanel;
    // The nodes whose bounds hold their labels only (a bar or a slice, whose buttons may hang
    // over its edge by design).
    std::function<bool(const engine::Node*)> isStrip;
    // Where a label is seen that another node draws away from the label's own place (a ribbon
    // bends its text onto its quads): left, bottom, right, top in world points. False for a label
    // drawn where it stands; none when unset.
    std::function<bool(const engine::Node* label, float (&box)[4])> drawnElsewhere;
    // The nodes whose content the player scrolls past their edge (a map, a list): what they hold
    // is cut by their own clip as it scrolls, not by the screen's or the panel's edge. None when
    // unset.
    std::function<bool(const engine::Node*)> scrolls;
    // Buttons that hang over their panel's edge by design (a popup's close button on its corner):
    // the panel's bounds do not hold them, the screen's still do. None when unset.
    std::function<bool(const engine::Node*)> overhangs;
    // Pictures that lie over what they point at on purpose (a pointing finger): not counted as
    // icons over a label. None when unset.
    std::function<bool(const engine::Node*)> points;
};

// Runs every check on the tree under `root`, as drawn at the frame's size. `draw` draws the tree
// and returns the frame: it is called with the labels hidden, to read what lies behind them.
// A label that a panel drawn after it covers for the most part is not seen, so its contrast is
// not read (the tree is walked in drawing order, as the draw before the check sorted it).
std::vector<Finding> checkFrame(engine::Node* root, const std::function<Frame()>& draw, const CheckRules& rules = {});

std::string describe(const Finding& finding);

} // namespace gallery
