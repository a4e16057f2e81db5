#pragma once

#include "math/Vec2.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine {
class Node;
class Scene;
}

class KVPopup;
class KVScene;

namespace gallery {
struct Finding;
}

namespace route {

// Plays the running game as a finger would, one step after another: each step waits until the
// node it names is on screen (visible, enabled, in the running scene), then taps it or does its
// action. Called after each frame of the real application's loop.
class RouteDriver
{
public:
    struct Step
    {
        std::string name;
        // The node the step acts on, or null while it is not there yet.
        std::function<engine::Node*()> find;
        // What the step does with it; unset: a tap at its centre.
        std::function<void(engine::Node*)> act;
        // Frames the node may take to show up.
        int withinFrames = 600;
        // Frames the node must stay shown before the screen is recorded and acted on, so that
        // what opened it has settled as a player would see it.
        int steadyFrames = 45;
        // Frame checks the step's screen is known to fail: check -> why. A key "check: node"
        // waives only the findings whose node path holds that text ("cut: AchievementDone").
        std::map<std::string, std::string> waived;
        // When set, the step acts again (each time its node is steady) until this holds, at most
        // `maxActions` times; its line and picture come when it holds.
        std::function<bool()> until;
        int maxActions = 200;
        // When set, what it answers is added to the step's line: what the state line leaves out.
        std::function<std::string()> note;
        // When set, the line leaves out which popups show: after this step two popups come in an
        // order that threads' answers pick, which a player cannot tell apart.
        bool popupsVary = false;
        // When above 0 and the step has no act of its own: a touch-and-hold at the node's centre,
        // the finger kept down until the game's clock has moved on this many seconds.
        float holdSeconds = 0.0f;
    };

    // `pictures`: where each step's frame is written as PNG ("" for none).
    // It hears the game's log while it lives, for the texts asked for and found empty.
    RouteDriver(std::vector<Step> steps, std::string pictures);
    ~RouteDriver();
    RouteDriver(const RouteDriver&) = delete;
    RouteDriver& operator=(const RouteDriver&) = delete;

    // One frame's turn; false once the route is over (done or failed).
    bool afterFrame(int frame);

    bool finished() const { return _next >= _steps.size() && _failure.empty(); }
    const std::string& failure() const { return _failure; }
    // One line per step, as the game stood when the step acted.
    const std::vector<std::string>& transcript() const { return _transcript; }
    // What the legibility checks found on each step's screen and no waiver covers.
    const std::vector<std::string>& findings() const { return _findings; }
    // One line per recorded step in the gallery's list form (name, picture relative to the
    // gallery, width, height, findings), for its index.
    const std::vector<std::string>& galleryLines() const { return _galleryLines; }

    // The running scene, when it is one of the game's and its transition is over.
    static KVScene* runningScene();
    static KVPopup* topPopup();
    // A tap: a finger down and up at the node's centre, through the view as the platform's
    // touches come.
    static void tap(engine::Node* node);
    static void tapAt(const engine::Vec2& world);
    // A finger put down on the first point, moved through the others and lifted on the last.
    static void drag(const std::vector<engine::Vec2>& world);
    // A finger put down at a point and, later, lifted there: the two halves of a hold.
    static void press(const engine::Vec2& world);
    static void lift(const engine::Vec2& world);
    // A touch-and-hold from a step's act: the finger goes down now, and the driver lifts it once
    // the game's clock has run `seconds` on; the next step waits for that.
    static void hold(const engine::Vec2& world, float seconds);
    // Whether the node and all its parents are visible and it hangs in the running scene.
    static bool isShown(const engine::Node* node);
    // The game's state in one line: scene, popups, level, currencies, village stock and a hash
    // of the profile's save text.
    static std::string stateLine();
    // What the state line's hash leaves out of the profile's save text: what a server draws
    // anew at each start. Unset: the text as it is.
    static void setSaveTextFilter(std::function<std::string(const std::string&)> filter);
    static std::string sceneName(const engine::Scene* scene);

private:
    void writePicture(const std::string& stepName) const;
    static std::string pictureFile(const std::string& stepName);
    void checkScreen(const Step& step);
    // The reason of the step's waiver that covers the finding, or null.
    static const std::string* waiverOf(const Step& step, const gallery::Finding& finding);
    // A finding when the node's area of the frame is one flat colour.
    void checkDrawn(const Step& step, const engine::Node* node);
    void record(const Step& step, const std::string& line);
    void nextStep();

    std::vector<Step> _steps;
    std::string _pictures;
    std::size_t _next = 0;
    int _waited = 0;
    int _steady = 0;
    int _actions = 0;
    int _pause = 0;
    // The texture bytes uploaded by the last frame, and the most one frame uploaded since the
    // last recorded step, for the resident log.
    std::int64_t _uploadedBefore = -1;
    std::int64_t _largestFrameUpload = 0;
    std::string _failure;
    std::vector<std::string> _transcript;
    std::vector<std::string> _findings;
    std::vector<std::string> _galleryLines;
    std::vector<std::string> _waivedShown; // the current step's, for its index line
};

} // namespace route
