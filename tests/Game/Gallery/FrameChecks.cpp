/*
 * Checks a scene for faults that can be measured: placeholder art, nodes cut by an edge, overlaps,
 * black bands and weak text contrast. checkFrame walks the node tree once into a Walk, which
 * gathers labels, buttons, icons and panels with their world boxes and drawing order. The
 * geometric checks run on those lists; the pixel checks use frames from the caller's draw
 * function. Labels are hidden for the second frame and shown again afterwards, so the tree ends as
 * it began. What counts as a panel, strip or list, and the limits, come from the CheckRules.
 */
#include "FrameChecks.h"

#include "director/Director.h"
#include "scene/LayerColor.h"
#include "scene/MenuItem.h"
#include "scene/ProtectedNode.h"
#include "scene/Sprite.h"
#include "text/Label.h"
#include "textures/Texture2D.h"
#include "textures/TextureCache.h"
#include "ui/Widget.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace gallery {

namespace {

// A rectangle in world coordinates with y pointing up. It may be inverted, with right below left,
// when it comes from intersection and the two boxes do not meet.
struct Box
{
    float left = 0, bottom = 0, right = 0, top = 0;
    float width() const { return right - left; }
    float height() const { return top - bottom; }
    // Both sides are clamped before multiplying; otherwise a box inverted in both directions, -10
    // by -10, would have an area of 100.
    float area() const { return std::max(0.0f, width()) * std::max(0.0f, height()); }
};

// Turns an sRGB channel of 0 to 255 into linear light of 0 to 1. The dark end is a straight line:
// 10 / 255 is 0.0392 and takes the division, 11 / 255 is 0.0431 and takes the power.
double channelLuminance(double value)
{
    const double c = value / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Relative luminance. The three weights add up to 1, so black gives 0 and white gives 1, with
// green counting most.
double luminance(const Rgb& colour)
{
    return 0.2126 * channelLuminance(colour.r) + 0.7152 * channelLuminance(colour.g) +
           0.0722 * channelLuminance(colour.b);
}

std::string className(const engine::Node* node)
{
    // The reference makes typeid give the node's real class and not engine::Node, so the pointer
    // must not be null.
    const char* mangled = typeid(*node).name();
    int status = 0;
    // The demangler allocates its result with malloc, which is why the deleter is free. If it
    // fails, the mangled name is used as it is.
    std::unique_ptr<char, void (*)(void*)> plain(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && plain ? plain.get() : mangled;
    // Cuts everything up to the last "::", so "engine::ui::Button" becomes "Button".
    const std::size_t colons = name.rfind("::");
    return colons == std::string::npos ? name : name.substr(colons + 2);
}

// One step of a node's path, such as Label 'title' "Gold"[2]. The tag is written only when there
// is no name, and -1 is read as no tag. The index among the siblings tells apart children that
// look alike.
std::string segment(const engine::Node* node, std::size_t index)
{
    std::string text = className(node);
    if (!node->getName().empty())
        text += " '" + node->getName() + "'";
    else if (node->getTag() != -1)
        text += " #" + std::to_string(node->getTag());
    if (const auto* label = dynamic_cast<const engine::Label*>(node))
        text += " \"" + label->getString() + "\"";
    return text + "[" + std::to_string(index) + "]";
}

// The upright box around the node's four transformed corners. Minimum and maximum are taken over
// the four because a turned or mirrored node changes which corner is leftmost: 100 by 50 turned by
// a quarter gives 50 by 100. At other angles the box is larger than the node itself.
Box worldBox(const engine::Node* node)
{
    const engine::Size& size = node->getContentSize();
    const engine::Vec2 corners[] = {node->convertToWorldSpace(engine::Vec2(0, 0)),
                                    node->convertToWorldSpace(engine::Vec2(size.width, 0)),
                                    node->convertToWorldSpace(engine::Vec2(0, size.height)),
                                    node->convertToWorldSpace(engine::Vec2(size.width, size.height))};
    Box box{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
    for (const engine::Vec2& corner : corners)
    {
        box.left = std::min(box.left, corner.x);
        box.right = std::max(box.right, corner.x);
        box.bottom = std::min(box.bottom, corner.y);
        box.top = std::max(box.top, corner.y);
    }
    return box;
}

std::string figureOf(const Box& box)
{
    char text[96];
    std::snprintf(text, sizeof text, "box (%.0f, %.0f)-(%.0f, %.0f)", box.left, box.bottom, box.right, box.top);
    return text;
}

bool isButton(const engine::Node* node)
{
    return dynamic_cast<const engine::MenuItem*>(node) != nullptr ||
           dynamic_cast<const engine::ui::Widget*>(node) != nullptr;
}

// A visible node with what the checks need of it.
struct Seen
{
    engine::Node* node;
    std::string path;
    Box box;
    const Box* panel; // the nearest enclosing panel, or null
    const Box* strip; // the nearest enclosing strip, or null
    int order = 0;    // in drawing order
};

// A panel's box and when it was drawn.
struct Drawn
{
    const Box* box;
    int order;
};

struct Walk
{
    std::vector<Seen> labels;
    std::vector<Seen> buttons;
    std::vector<Seen> icons; // sprites small enough to be a picture on something, not a backdrop
    float largestIcon = 0;   // in square points
    // Groups of two or more shown buttons with the same parent; only buttons within one group are
    // tested against each other.
    std::vector<std::vector<Seen>> buttonSiblings;
    std::vector<std::pair<std::string, Box>> placeholders;
    // Held by pointer because Seen and Drawn keep the addresses of these boxes, and those must
    // stay valid when the vector grows. The Walk therefore has to outlive the entries.
    std::vector<std::unique_ptr<Box>> panels;
    std::vector<Drawn> drawnPanels;
    // While this is null, no sprite is taken for a placeholder.
    const engine::Texture2D* errorTexture = nullptr;
    std::function<bool(const engine::Node*)> isPanel;
    std::function<bool(const engine::Node*)> isStrip;
    // When it returns true it has filled the array in the order left, bottom, right, top, and that
    // box replaces the label's own.
    std::function<bool(const engine::Node*, float (&)[4])> drawnElsewhere;
    int order = 0;

    const Box* boxOf(engine::Node* node)
    {
        panels.push_back(std::make_unique<Box>(worldBox(node)));
        return panels.back().get();
    }

    // Goes depth first through the tree, handing down the nearest panel and strip by value, so
    // that a box found in one branch does not leak into its siblings.
    void visit(engine::Node* node, const std::string& path, const Box* panel, const Box* strip)
    {
        // Returning here leaves out the whole subtree, children included, and uses up no drawing
        // number.
        if (!node->isVisible() || node->getDisplayedOpacity() == 0)
            return;
        // Numbered before the children are visited, so a parent's number is lower than those of
        // its descendants. The comparisons of order in the later checks rest on this.
        const int drawnAt = ++order;
        if (auto* sprite = dynamic_cast<engine::Sprite*>(node))
        {
            // Compared by texture pointer. A placeholder is reported as missing art and neither it
            // nor its children take part in the other checks.
            if (errorTexture != nullptr && sprite->getTexture() == errorTexture)
            {
                placeholders.emplace_back(path, worldBox(node));
                return;
            }
            const Box box = worldBox(node);
            // A sprite without area or above the limit is not listed as an icon. In both cases the
            // walk goes on, since a sprite can be a panel and have children.
            if (box.area() > 0 && box.area() <= largestIcon)
                icons.push_back({node, path, box, panel, strip, drawnAt});
        }
        if (auto* label = dynamic_cast<engine::Label*>(node))
        {
            // An empty label is not listed, as it has no letters to measure.
            if (!label->getString().empty())
            {
                Box box = worldBox(node);
                float elsewhere[4];
                if (drawnElsewhere && drawnElsewhere(node, elsewhere))
                    box = Box{elsewhere[0], elsewhere[1], elsewhere[2], elsewhere[3]};
                labels.push_back({node, path, box, panel, strip, drawnAt});
            }
            return; // its letters are its own
        }
        // A node without size cannot serve as a panel or strip, because its empty box would make
        // everything inside appear cut.
        const bool sized = node->getContentSize().width > 0 && node->getContentSize().height > 0;
        if (isPanel && sized && isPanel(node))
        {
            // A panel also replaces the strip, so a strip outside the panel no longer bounds what
            // the panel holds. The panel's own entry in the lists above was made with the outer
            // panel.
            panel = strip = boxOf(node);
            drawnPanels.push_back({panel, drawnAt});
        }
        else if (isStrip && sized && isStrip(node))
            strip = boxOf(node);
        // Copied to a plain list so that protected children can follow the ordinary ones. Their
        // path index continues the count: after three ordinary children the first protected one is
        // [3].
        std::vector<engine::Node*> children(node->getChildren().begin(), node->getChildren().end());
        if (auto* prot = dynamic_cast<engine::ProtectedNode*>(node))
            children.insert(children.end(), prot->getProtectedChildren().begin(), prot->getProtectedChildren().end());
        std::vector<Seen> siblingButtons;
        for (std::size_t i = 0; i < children.size(); ++i)
        {
            engine::Node* child = children[i];
            const std::string childPath = path + "/" + segment(child, i);
            // Visibility is tested here as well, because the button is listed before visit has had
            // a chance to turn it down.
            if (isButton(child) && child->isVisible() && child->getDisplayedOpacity() > 0)
            {
                // Its visit below counts it next in the drawing order.
                Seen seen{child, childPath, worldBox(child), panel, nullptr, order + 1};
                buttons.push_back(seen);
                siblingButtons.push_back(seen);
            }
            // Buttons are visited too, which is how their texts, icons and nested buttons get into
            // the lists.
            visit(child, childPath, panel, strip);
        }
        if (siblingButtons.size() > 1)
            buttonSiblings.push_back(std::move(siblingButtons));
    }
};

// A positive tolerance lets the inner box stick out by that much on each side: with 2, a left edge
// at -2 still passes against 0.
bool inside(const Box& inner, const Box& outer, float tolerance)
{
    return inner.left >= outer.left - tolerance && inner.bottom >= outer.bottom - tolerance &&
           inner.right <= outer.right + tolerance && inner.top <= outer.top + tolerance;
}

// Boxes that do not meet give a negative width or height. Callers test those or use area, which
// turns them into 0.
Box intersection(const Box& a, const Box& b)
{
    return Box{std::max(a.left, b.left), std::max(a.bottom, b.bottom), std::min(a.right, b.right),
               std::min(a.top, b.top)};
}

// Mostly under a panel drawn after it.
bool covered(const Seen& label, const std::vector<Drawn>& panels)
{
    // Uses the label's full box. A label of 100 by 20 has an area of 2000, so a later panel over
    // 60 by 20 of it, 1200, covers it, while exactly half does not. The panel that holds the label
    // was drawn earlier and does not count.
    const float area = label.box.area();
    for (const Drawn& panel : panels)
    {
        const Box overlap = intersection(label.box, *panel.box);
        if (panel.order > label.order && area > 0 && overlap.width() > 0 && overlap.height() > 0 &&
            overlap.area() > 0.5f * area)
            return true;
    }
    return false;
}

// The node counts as within itself. A null ancestor gives false, as the climb ends before
// comparing with null.
bool isWithin(const engine::Node* node, const engine::Node* ancestor)
{
    for (const engine::Node* at = node; at != nullptr; at = at->getParent())
        if (at == ancestor)
            return true;
    return false;
}

// A button that shows nothing (a touch area laid over a picture it does not own) hides nothing.
bool drawsSomething(const engine::Node* node)
{
    if (!node->isVisible() || node->getDisplayedOpacity() == 0)
        return false;
    // A sprite without texture or size draws nothing itself, but its children may, so the search
    // goes on below.
    if (const auto* sprite = dynamic_cast<const engine::Sprite*>(node))
        if (sprite->getTexture() != nullptr && sprite->getContentSize().width > 0 && sprite->getContentSize().height > 0)
            return true;
    if (dynamic_cast<const engine::Label*>(node) != nullptr)
        return true;
    for (const engine::Node* child : node->getChildren())
        if (drawsSomething(child))
            return true;
    // Widgets can keep their pictures among the protected children, which getChildren does not
    // list here; without this such a button would pass for empty.
    if (const auto* prot = dynamic_cast<const engine::ProtectedNode*>(node))
        for (const engine::Node* child : prot->getProtectedChildren())
            if (drawsSomething(child))
                return true;
    return false;
}

// Starts at the parent, so a button is not counted as being inside itself.
bool inButton(const engine::Node* node)
{
    for (const engine::Node* at = node->getParent(); at != nullptr; at = at->getParent())
        if (isButton(at))
            return true;
    return false;
}

// Whether the row (or column) is black for the most part: a bar drawn across a band (a header
// over the room beside a board) does not make it drawn.
bool blackLine(const Frame& frame, int index, bool row)
{
    const int length = row ? frame.width : frame.height;
    int black = 0;
    for (int i = 0; i < length; ++i)
    {
        const int x = row ? i : index;
        const int y = row ? index : i;
        // The pixels lie row after row with four bytes each. The cast comes first so that the
        // product is worked out in size_t and not in int.
        const std::size_t at = (static_cast<std::size_t>(y) * frame.width + x) * 4;
        // Up to 8 in each colour channel still passes for black; the fourth byte is not looked at.
        if (frame.pixels[at] <= 8 && frame.pixels[at + 1] <= 8 && frame.pixels[at + 2] <= 8)
            ++black;
    }
    // In a line of 1000 pixels 800 black ones are enough.
    return black >= 0.8 * length;
}

// The thickest run of black rows (or columns): its first index and its thickness.
std::pair<int, int> thickestBlackBand(const Frame& frame, bool rows)
{
    const int count = rows ? frame.height : frame.width;
    std::pair<int, int> thickest{0, 0};
    int start = 0;
    // Runs one step past the last line so that a band touching the end is closed as well. With 10
    // rows of which 7 to 9 are black, row 6 sets start to 7, and i = 10 records {7, 3}.
    for (int i = 0; i <= count; ++i)
    {
        if (i < count && blackLine(frame, i, rows))
            continue;
        // The comparison is strict, so the first of two equally thick bands is kept; without any
        // black line the thickness stays 0.
        if (i - start > thickest.second)
            thickest = {start, i - start};
        start = i + 1;
    }
    return thickest;
}

void checkCoverage(const Frame& frame, double maximumShare, std::vector<Finding>& findings, const std::string& path)
{
    // A frame without size, or with fewer bytes than its size calls for, is not examined, as
    // blackLine reads the pixels without a bounds check.
    if (frame.width <= 0 || frame.height <= 0 ||
        frame.pixels.size() < static_cast<std::size_t>(frame.width) * frame.height * 4)
        return;
    for (const bool rows : {true, false})
    {
        const auto [first, thickness] = thickestBlackBand(frame, rows);
        const int side = rows ? frame.height : frame.width;
        // With a share of 0.05 and 1000 rows, a band of 50 is accepted and one of 51 is reported.
        // Rows and columns are judged separately, so one frame can give two findings.
        if (thickness <= maximumShare * side)
            continue;
        char figure[160];
        if (rows)
            std::snprintf(figure, sizeof figure, "a black band across the window, rows %d-%d of %d (%.1f%% of its height)",
                          first, first + thickness - 1, side, 100.0 * thickness / side);
        else
            std::snprintf(figure, sizeof figure, "a black band down the window, columns %d-%d of %d (%.1f%% of its width)",
                          first, first + thickness - 1, side, 100.0 * thickness / side);
        findings.push_back({"coverage", path, figure});
    }
}

// A label another label lies on, or an icon or a button drawn over it, past the rule's share of
// the label's box. What holds the label (its button, its bar) is drawn under it and not counted.
void checkLabelOverlaps(const std::vector<Seen>& labels, const std::vector<Seen>& icons, const std::vector<Seen>& buttons,
                        double maximumShare, std::vector<Finding>& findings)
{
    // A label's box holds its line's leading above and below the letters: only the band between
    // is counted, or a rule under a title would lie on it.
    const auto letters = [](const Seen& label) {
        // A fifth of the height goes at the bottom and at the top: a label 50 high is measured
        // over its middle 30.
        const float inset = 0.2f * label.box.height();
        return Box{label.box.left, label.box.bottom + inset, label.box.right, label.box.top - inset};
    };
    // The caller chooses the area the share is taken of: the smaller of the two for a pair of
    // labels, the label's own letters for a button or an icon. An empty area gives no overlap.
    const auto over = [&](const Box& label, const Box& other, float smallerArea) {
        const Box overlap = intersection(label, other);
        return smallerArea > 0 && overlap.width() > 0 && overlap.height() > 0 &&
               overlap.area() > maximumShare * smallerArea;
    };
    const auto report = [&](const Seen& label, const Box& other, const std::string& otherPath, const char* what) {
        const Box overlap = intersection(letters(label), other);
        char figure[128];
        // The percentage refers to the first label's letters even where the smaller label decided
        // the case: 100 square points covered out of 1000 read as 10%, though the other label may
        // lie on it entirely.
        std::snprintf(figure, sizeof figure, "%s covers %.0f%% of the label's letters in its %s", what,
                      100.0 * overlap.area() / letters(label).area(), figureOf(label.box).c_str());
        findings.push_back({"overlap", label.path + " and " + otherPath, figure});
    };
    // A popup or banner over a scene hides what lies under its edge on purpose: only what shares
    // the label's panel (or lies in none) is counted.
    const auto apart = [](const Seen& label, const Seen& other) {
        // Something outside any panel is compared with labels everywhere; something in a panel
        // only with labels whose nearest panel is the same one.
        return other.panel != nullptr && other.panel != label.panel;
    };
    for (std::size_t i = 0; i < labels.size(); ++i)
    {
        const Seen& label = labels[i];
        const Box own = letters(label);
        std::vector<const engine::Node*> reported;
        // Starting after i looks at each pair once, so the same two labels are not reported a
        // second time with their places swapped.
        for (std::size_t j = i + 1; j < labels.size(); ++j)
        {
            const Box other = letters(labels[j]);
            if (!apart(label, labels[j]) && over(own, other, std::min(own.area(), other.area())))
            {
                report(label, other, labels[j].path, "the other label");
                reported.push_back(labels[j].node);
            }
        }
        for (const Seen& button : buttons)
        {
            // A button's own text that lies on the label has been named already.
            const bool named = std::any_of(reported.begin(), reported.end(),
                                           [&button](const engine::Node* node) { return isWithin(node, button.node); });
            // The label must have been drawn before the button and not belong to it.
            // drawsSomething stands last because it searches the button's subtree, which is needed
            // only when the rest holds.
            if (!named && !apart(label, button) && button.order > label.order && !isWithin(label.node, button.node) &&
                over(own, button.box, own.area()) && drawsSomething(button.node))
                report(label, button.box, button.path, "a button drawn over it");
        }
        // Icons inside a button are left to the loop above, which judges the button as a whole;
        // otherwise one overlap would be reported twice.
        for (const Seen& icon : icons)
            if (!apart(label, icon) && icon.order > label.order && !isWithin(label.node, icon.node) &&
                !inButton(icon.node) && over(own, icon.box, own.area()))
                report(label, icon.box, icon.path, "an icon drawn over it");
    }
}

} // namespace

// The order of the colours does not matter. The 0.05 on both sides keeps black from dividing by
// zero and sets the range: equal colours give 1, black and white give 1.05 / 0.05 = 21.
double contrastRatio(const Rgb& a, const Rgb& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The middle value of each channel over the box, so that a few stray pixels do not shift it as
// they would an average. The channels are taken separately, so the result need not be the colour
// of a real pixel. Coordinates are used as pixel indices, with bottom leading to the lower row
// index.
Rgb medianInBox(const Frame& frame, float left, float bottom, float right, float top)
{
    // The box is widened to whole pixels and then clipped to the frame, so that the reads below
    // stay inside the buffer.
    const int x0 = std::max(0, static_cast<int>(std::floor(left)));
    const int y0 = std::max(0, static_cast<int>(std::floor(bottom)));
    const int x1 = std::min(frame.width, static_cast<int>(std::ceil(right)));
    const int y1 = std::min(frame.height, static_cast<int>(std::ceil(top)));
    std::vector<std::uint8_t> channels[3];
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
        {
            const std::size_t at = (static_cast<std::size_t>(y) * frame.width + x) * 4;
            for (int c = 0; c < 3; ++c)
                channels[c].push_back(frame.pixels[at + c]);
        }
    Rgb median;
    double* out[3] = {&median.r, &median.g, &median.b};
    for (int c = 0; c < 3; ++c)
    {
        // A box wholly outside the frame collects nothing, and the channel keeps the value Rgb
        // starts with.
        if (channels[c].empty())
            continue;
        // For an even count this is the upper of the two middle values: of 10, 20, 30 and 40 it
        // takes 30. A full sort is not needed, as nth_element puts the right value at this
        // position.
        auto middle = channels[c].begin() + static_cast<long>(channels[c].size() / 2);
        std::nth_element(channels[c].begin(), middle, channels[c].end());
        *out[c] = *middle;
    }
    return median;
}

// Returns the findings in the order the checks run. root must not be null, and draw must render
// the tree as it is at the moment of the call, because the contrast check changes what is visible
// between two calls.
std::vector<Finding> checkFrame(engine::Node* root, const std::function<Frame()>& draw, const CheckRules& rules)
{
    Walk walk;
    walk.isPanel = rules.isPanel;
    walk.isStrip = rules.isStrip;
    walk.drawnElsewhere = rules.drawnElsewhere;
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    // An eighth of the window's area: in a window of 640 by 960 a sprite of up to 76800 square
    // points is an icon, a larger one a backdrop.
    walk.largestIcon = window.width * window.height / 8;
    if (engine::Director* director = engine::Director::getInstance())
        walk.errorTexture = director->getTextureCache()->addImage("error_texture.png");
    // The lists are filled here, so the rules and the error texture have to be set on the walk
    // before this call.
    walk.visit(root, segment(root, 0), nullptr, nullptr);

    std::vector<Finding> findings;
    for (const auto& [path, box] : walk.placeholders)
        findings.push_back({"missing frame", path, "placeholder drawn at " + figureOf(box)});

    const engine::Size screen = engine::Director::getInstance()->getWinSize();
    const Box screenBox{0, 0, screen.width, screen.height};
    // Looks at the ancestors only, so the list itself can still be reported as cut while what
    // scrolls inside it is excused.
    const auto scrolled = [&rules](const engine::Node* node) {
        if (!rules.scrolls)
            return false;
        for (const engine::Node* at = node->getParent(); at != nullptr; at = at->getParent())
            if (rules.scrolls(at))
                return true;
        return false;
    };
    // The tests form one chain, so a node gives at most one finding: the screen's edge first, then
    // its panel, then its strip.
    auto cutChecks = [&](const std::vector<Seen>& nodes) {
        for (const Seen& seen : nodes)
        {
            // Wholly off the screen (parked for a slide-in, or clipped away) is not seen at all.
            if (intersection(seen.box, screenBox).area() <= 0)
                continue;
            if (scrolled(seen.node))
                continue;
            // Overhanging excuses a node from its panel and strip but not from the screen's edge,
            // which is tested first.
            const bool overhangs = rules.overhangs && rules.overhangs(seen.node);
            if (!inside(seen.box, screenBox, rules.edgeTolerance))
                findings.push_back({"cut", seen.path, figureOf(seen.box) + " passes the screen's edge"});
            else if (overhangs)
                continue;
            else if (seen.panel != nullptr && !inside(seen.box, *seen.panel, rules.edgeTolerance))
                findings.push_back({"cut", seen.path, figureOf(seen.box) + " passes its panel's " + figureOf(*seen.panel)});
            else if (seen.strip != nullptr && !inside(seen.box, *seen.strip, rules.edgeTolerance))
                findings.push_back({"cut", seen.path, figureOf(seen.box) + " passes its strip's " + figureOf(*seen.strip)});
        }
    };
    cutChecks(walk.labels);
    cutChecks(walk.buttons);

    for (const std::vector<Seen>& siblings : walk.buttonSiblings)
        for (std::size_t i = 0; i < siblings.size(); ++i)
            for (std::size_t j = i + 1; j < siblings.size(); ++j)
            {
                const Box& a = siblings[i].box;
                const Box& b = siblings[j].box;
                const Box overlap = intersection(a, b);
                // Measured against the smaller button, so that a 10 by 10 button buried in one of
                // 100 by 100 counts as wholly overlapped and not as 1%.
                const float smaller = std::min(a.area(), b.area());
                if (smaller > 0 && overlap.width() > 0 && overlap.height() > 0 &&
                    overlap.area() > rules.maximumOverlap * smaller)
                {
                    char figure[64];
                    std::snprintf(figure, sizeof figure, "%.0f%% of the smaller one", 100.0 * overlap.area() / smaller);
                    findings.push_back({"overlap", siblings[i].path + " and " + siblings[j].path, figure});
                }
            }

    // A popup's shadow over the whole screen dims what lies under it on purpose: those labels are
    // not meant to be read.
    std::vector<int> shadowZ;
    // Shadows are looked for among the root's direct children, since their z orders are compared
    // with those of other direct children. One point of tolerance allows for rounding at the
    // edges.
    for (engine::Node* child : root->getChildren())
        if (auto* layer = dynamic_cast<engine::LayerColor*>(child))
            if (layer->isVisible() && layer->getDisplayedOpacity() > 0 && inside(screenBox, worldBox(layer), 1.0f))
                shadowZ.push_back(layer->getLocalZOrder());
    // Climbs to the branch directly under the root that holds the node. The branch is shaded when
    // its z order is strictly below a shadow's, so a popup at the same level as the shadow stays
    // readable.
    const auto shaded = [&shadowZ, root](engine::Node* node) {
        engine::Node* top = node;
        while (top->getParent() != nullptr && top->getParent() != root)
            top = top->getParent();
        return std::any_of(shadowZ.begin(), shadowZ.end(), [top](int z) { return top->getLocalZOrder() < z; });
    };
    // A list clips what it holds: a row scrolled out of its view is not seen.
    const auto scrolledAway = [&rules](const Seen& seen) {
        if (!rules.scrolls)
            return false;
        for (const engine::Node* at = seen.node->getParent(); at != nullptr; at = at->getParent())
            if (rules.scrolls(at))
            {
                // The nearest list decides. A row with less than half of its box in view counts as
                // scrolled away; a list without area hides nothing.
                const Box view = worldBox(at);
                return view.area() > 0 && intersection(seen.box, view).area() < 0.5f * seen.box.area();
            }
        return false;
    };
    const auto unseen = [&shaded](const Seen& seen) { return shaded(seen.node); };
    // Done after the cut checks, so shaded labels are still tested against the edges but no longer
    // for overlap or contrast.
    walk.labels.erase(std::remove_if(walk.labels.begin(), walk.labels.end(),
                                     [&](const Seen& seen) { return unseen(seen) || scrolledAway(seen); }),
                      walk.labels.end());
    walk.icons.erase(std::remove_if(walk.icons.begin(), walk.icons.end(), unseen), walk.icons.end());
    if (rules.points)
        walk.icons.erase(std::remove_if(walk.icons.begin(), walk.icons.end(),
                                        [&rules](const Seen& seen) {
                                            // The climb starts at the node itself, so an icon is
                                            // dropped both when it points and when it is part of
                                            // something that does.
                                            for (const engine::Node* at = seen.node; at != nullptr; at = at->getParent())
                                                if (rules.points(at))
                                                    return true;
                                            return false;
                                        }),
                         walk.icons.end());
    std::vector<Seen> shownButtons = walk.buttons;
    shownButtons.erase(std::remove_if(shownButtons.begin(), shownButtons.end(), unseen), shownButtons.end());
    // Covered labels are kept out of the overlap check but stay in walk.labels, because they too
    // must be hidden for the backdrop frame.
    std::vector<Seen> readable;
    for (const Seen& seen : walk.labels)
        if (!covered(seen, walk.drawnPanels))
            readable.push_back(seen);
    checkLabelOverlaps(readable, walk.icons, shownButtons, rules.maximumLabelOverlap, findings);
    // This frame is drawn with the labels still shown, unlike the one for the contrast check.
    checkCoverage(draw(), rules.maximumBlackBand, findings, segment(root, 0));

    if (!walk.labels.empty())
    {
        // With the letters gone, the pixels in a label's box are what lies behind it; otherwise
        // the text's own colour would enter the median.
        for (const Seen& seen : walk.labels)
            seen.node->setVisible(false);
        const Frame backdrop = draw();
        // The walk listed visible nodes only, so setting them visible restores exactly the state
        // they had. It is done before the measuring, which needs the captured frame alone.
        for (const Seen& seen : walk.labels)
            seen.node->setVisible(true);
        for (const Seen& seen : walk.labels)
        {
            if (covered(seen, walk.drawnPanels))
                continue;
            // The cast needs no check, because visit puts nothing but Labels in this list.
            auto* label = static_cast<engine::Label*>(seen.node);
            const engine::Color4B& text = label->getTextColor();
            const engine::Color3B& tint = label->getDisplayedColor();
            // The text colour is multiplied by the node's tint, channel by channel: 200 under a
            // tint of 128 becomes about 100. Opacity does not enter.
            const Rgb colour{text.r * tint.r / 255.0, text.g * tint.g / 255.0, text.b * tint.b / 255.0};
            Rgb behind = medianInBox(backdrop, seen.box.left, seen.box.bottom, seen.box.right, seen.box.top);
            // An opaque outline is what the letters stand on, whatever lies behind it.
            const engine::Color4B& outline = label->getEffectColor();
            // A partly transparent outline does not replace the measured backdrop, since what lies
            // behind would still show through it.
            if (label->getLabelEffect() == engine::Label::LabelEffect::OUTLINE && outline.a == 255)
                behind = Rgb{static_cast<double>(outline.r), static_cast<double>(outline.g),
                             static_cast<double>(outline.b)};
            const double ratio = contrastRatio(colour, behind);
            // A ratio equal to the minimum passes.
            if (ratio < rules.minimumContrast)
            {
                char figure[160];
                std::snprintf(figure, sizeof figure, "contrast %.2f : 1, text (%.0f, %.0f, %.0f) on (%.0f, %.0f, %.0f)",
                              ratio, colour.r, colour.g, colour.b, behind.r, behind.g, behind.b);
                findings.push_back({"contrast", seen.path, figure});
            }
        }
    }
    return findings;
}

// Puts a finding on one line as check, path and figure, separated by colons.
std::string describe(const Finding& finding)
{
    return finding.check + ": " + finding.path + ": " + finding.figure;
}

} // namespace gallery
