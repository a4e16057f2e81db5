/*
 * Plays a list of steps against the running game and keeps a record of what each one showed.
 * afterFrame is called once per frame and is a small state machine: it waits for the step's node,
 * lets it stay on screen a while, records the screen, then acts by sending touches through the
 * view. Recording gathers the state line, the picture and the check findings into the lists the
 * caller reads afterwards. The captured log lines, the held finger and the save text filter are
 * statics shared by the whole process, not members. Order matters within a frame: pixels are read
 * and the picture is written before the screen checks draw over them.
 */
#include "RouteDriver.h"

#include "PngWriter.h"

#include "Game/Gallery/FrameChecks.h"
#include "Game/Gallery/GameCheckRules.h"
#include "Game/Gallery/TextChecks.h"
#include "support/DirectorView.h"

#include "Config/VillageDefinition.h"
#include "Debug/DebugMenu.h"
#include "Foundation/CurrencyType.h"
#include "Foundation/platform/MRWSimpleAudioEngine.h"
#include "Progress/Profile.h"
#include "UI/KVPopup.h"
#include "UI/KVScene.h"

#include "base/Log.h"
#include "director/Director.h"
#include "platform/ENEAGLView.h"
#include "platform/GLView.h"
#include "renderer/Renderer.h"
#include "scene/Scene.h"
#include "audio/SESoundEngine.h"
#include "textures/TextureCache.h"
#include "textures/TextureUploads.h"

#include <algorithm>
#include <fstream>
#include <cxxabi.h>
#include <malloc.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <regex>
#include <sstream>
#include <typeinfo>
#include <utility>

namespace route {

namespace {

// FNV-1a: the same text hashes the same on every machine and library.
std::uint64_t fnv1a(const std::string& text)
{
    // Starting value of the 64-bit hash, and so also the result for an empty text. The
    // multiplication below wraps modulo 2^64, which is well defined for unsigned numbers.
    std::uint64_t hash = 14695981039346656037ull;
    // Bytes are taken as unsigned char, since a negative char would be sign-extended and flip the
    // upper bits of the hash as well.
    for (unsigned char c : text)
    {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

std::string demangle(const char* mangled)
{
    int status = 0;
    // __cxa_demangle returns a buffer from malloc, so the owner releases it with free and not with
    // delete.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    // A name that cannot be demangled is returned as it came, so callers get some text either way.
    return status == 0 && name ? std::string(name.get()) : std::string(mangled);
}

// The game's log lines since the last step's checks, for the texts it asked for and found
// empty. Lines come from the loader's threads too.
std::mutex& logLock()
{
    // A function-local static is built on first use and its construction is thread-safe, so a log
    // line from another thread can arrive first.
    static std::mutex lock;
    return lock;
}

std::vector<std::string>& logLines()
{
    static std::vector<std::string> lines;
    return lines;
}

void keepLogLine(const char* line)
{
    const std::lock_guard<std::mutex> hold(logLock());
    // The text is copied into a string, so nothing here depends on how long the logger keeps its
    // buffer.
    logLines().emplace_back(line);
}

// Empties the store and hands over what was in it, so a line is judged at one step only. The swap
// keeps the lock short: the lines are read by the caller after it is released.
std::vector<std::string> takeLogLines()
{
    const std::lock_guard<std::mutex> hold(logLock());
    std::vector<std::string> taken;
    taken.swap(logLines());
    return taken;
}

// The finger of a hold, while it is down: where, and how long the game's clock still has to run.
struct HeldFinger
{
    bool down = false;
    // In world coordinates, the form press and lift take.
    engine::Vec2 at;
    float left = 0.0f;
};

// One finger for the process, because hold is static and can be called from a step's act without a
// driver at hand. It has no lock, so it belongs to the thread that runs the frames.
HeldFinger& heldFinger()
{
    static HeldFinger finger;
    return finger;
}

} // namespace

RouteDriver::RouteDriver(std::vector<Step> steps, std::string pictures)
    : _steps(std::move(steps)), _pictures(std::move(pictures))
{
    // Drops lines kept before this driver, so that they are not counted against its first step.
    // The sink and the store are global: two drivers alive at once would share them, and the first
    // one destroyed would end the listening for both.
    takeLogLines();
    engine::setLogSink(keepLogLine);
}

RouteDriver::~RouteDriver()
{
    // The sink goes first, then the store is emptied; in the other order a line could still come
    // in after the emptying.
    engine::setLogSink(nullptr);
    takeLogLines();
}

// Runs one turn and returns at the first thing that still has to be waited for, in this order:
// held finger, end of route, pause, the until condition, the node, its steady time. At most one
// action is sent per call.
bool RouteDriver::afterFrame(int)
{
    const std::int64_t uploaded = engine::textureBytesUploaded();
    // The counter is a running total, so a frame's share is a difference. The first call finds -1
    // and only sets the baseline. Totals of 1000, 1500, 1500 and 4000 give 500, 0 and 2500, so the
    // largest is 2500.
    if (_uploadedBefore >= 0)
        _largestFrameUpload = std::max(_largestFrameUpload, uploaded - _uploadedBefore);
    _uploadedBefore = uploaded;
    // Comes before the test for the end of the route, so that a hold made by the last step is
    // still lifted before false is returned.
    if (HeldFinger& held = heldFinger(); held.down)
    {
        // The game's own clock, as its hold timers read it: frames alone say nothing of time.
        held.left -= engine::Director::getInstance()->getDeltaTime();
        // With 0.5 seconds to run and frames of 0.25, the first frame leaves 0.25 and the second
        // leaves 0, which lifts the finger.
        if (held.left > 0.0f)
            return true;
        held.down = false;
        lift(held.at);
        _pause = 10;
        return true;
    }
    // A failure is final: this test keeps the step from being tried again on later calls.
    if (!_failure.empty() || _next >= _steps.size())
        return false;
    // A few frames after each action, so that the next step does not act on the screen the
    // last one left.
    if (_pause > 0)
    {
        --_pause;
        return true;
    }
    const Step& step = _steps[_next];
    // The condition is asked only after at least one action, so a repeated step acts once even if
    // it already holds. It is asked before the node is looked up, because the last action may have
    // taken the node away.
    if (step.until && _actions > 0 && step.until())
    {
        record(step, step.name + " (" + std::to_string(_actions) + " times)");
        nextStep();
        return true;
    }
    engine::Node* node = step.find ? step.find() : nullptr;
    if (node == nullptr || !isShown(node))
    {
        // Hiding for a single frame restarts the steady count, so steadyFrames means that many
        // shown frames in a row.
        _steady = 0;
        // Counts hidden frames since the last action, and showing up briefly does not reset it.
        // With withinFrames at 600 the 601st hidden frame fails the step.
        if (++_waited <= step.withinFrames)
            return true;
        _failure = "step \"" + step.name + "\": its node was not shown within " + std::to_string(step.withinFrames) +
                   " frames; showing instead: " + stateLine();
        writePicture(step.name + "-failed");
        return false;
    }
    // With steadyFrames at 45 the first 44 shown frames return here and the 45th goes on to act.
    if (++_steady < step.steadyFrames)
        return true;
    // Reached only once the node is steady again and the condition has just been found false, so
    // the last permitted action had its time to take effect.
    if (step.until && _actions >= step.maxActions)
    {
        _failure = "step \"" + step.name + "\": still not over after " + std::to_string(_actions) +
                   " times; showing: " + stateLine();
        writePicture(step.name + "-failed");
        return false;
    }
    // A plain step is recorded before it acts, so its line and picture show the screen the action
    // meets. A repeated step is recorded above, when its condition holds. checkDrawn needs the
    // frame as the game drew it, so it precedes record, whose checks draw again.
    if (!step.until)
    {
        checkDrawn(step, node);
        record(step, step.name);
    }
    // An own act wins over holdSeconds, and the tap is the fallback. The node is not touched after
    // this, so an action may remove it.
    if (step.act)
        step.act(node);
    else if (step.holdSeconds > 0.0f)
    {
        const engine::Size size = node->getContentSize();
        hold(node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2)), step.holdSeconds);
    }
    else
        tap(node);
    ++_actions;
    // Each repeat gets the full withinFrames and steadyFrames again.
    _waited = 0;
    _steady = 0;
    _pause = 10;
    // A step with a condition stays current, and the next turns look at it again.
    if (!step.until)
        nextStep();
    return true;
}

// Adds the step to the transcript, the optional memory log, the pictures, the findings and the
// gallery index. The state is read once, at the top, so the transcript and the memory log agree.
void RouteDriver::record(const Step& step, const std::string& line)
{
    std::string state = stateLine();
    // Turns "scene X | popups 4 7 | level 3" into "scene X | popups vary | level 3". It relies on
    // stateLine putting a bar after the popups, which it does with or without a profile.
    if (step.popupsVary)
        state = std::regex_replace(state, std::regex(R"(popups [^|]*\|)"), "popups vary |");
    _transcript.push_back(line + (step.note ? " [" + step.note() + "]" : std::string()) + " | " + state);
    // The resident size at each step, for whoever follows the memory a scene leaves behind.
    if (const char* residentLog = std::getenv("KV2_ROUTE_RESIDENT"))
    {
        std::ifstream status("/proc/self/status");
        std::string kib;
        std::string mapped;
        for (std::string entry; std::getline(status, entry);)
            if (entry.rfind("VmRSS:", 0) == 0)
                kib = entry.substr(6);
            else if (entry.rfind("RssAnon:", 0) == 0 || entry.rfind("RssFile:", 0) == 0)
                mapped += '\t' + entry; // the loaded libraries' code is in the second
        // What holds it: the cached pictures (as the renderer stores them) and the heap in use,
        // which the renderer's own storage is part of.
        std::string textures;
        if (engine::TextureCache* cache = engine::Director::getInstance()->getTextureCache())
        {
            const std::string listed = cache->describeCachedTextures();
            // The search starts one character before the end, so a closing newline is not the one
            // found. Only the last line of the description goes into the memory log; the whole of
            // it is appended to the ".textures" file beside it.
            const std::size_t last = listed.rfind('\n', listed.size() - 2);
            textures = listed.substr(last == std::string::npos ? 0 : last + 1);
            while (!textures.empty() && textures.back() == '\n')
                textures.pop_back();
            std::ofstream(std::string(residentLog) + ".textures", std::ios::app) << "== " << step.name << '\n' << listed;
        }
        // The struct keyword is needed because glibc has a function of the same name. In use is
        // uordblks plus hblkhd, since blocks mapped on their own are not counted in the first.
        const struct mallinfo2 heap = ::mallinfo2();
        const engine::SESoundEngine* sounds = MRWSimpleAudioEngine::sharedSoundEngine();
        std::ofstream(residentLog, std::ios::app) << kib << mapped << '\t' << step.name << '\t' << state.substr(0, state.find('|'))
                                                  << "\theap in use " << (heap.uordblks + heap.hblkhd) / 1024 << " kB\t"
                                                  << "sounds " << (sounds != nullptr ? sounds->loadedBytes() / 1024 : 0)
                                                  << " kB\tlargest frame upload " << _largestFrameUpload / 1024
                                                  << " kB\t" << textures << "\tfree in the heap " << heap.fordblks / 1024
                                                  << " kB, at its top " << heap.keepcost / 1024 << " kB\n";
        // Starts the measure afresh, so the next logged step reports only the frames after this
        // one.
        _largestFrameUpload = 0;
    }
    // Written before checkScreen, which draws the scene again without the debug menu; afterwards
    // the view would no longer hold the frame the player saw.
    writePicture(step.name);
    // Marks where the findings of this checkScreen call begin, so that the loop below copies those
    // and not the ones of earlier steps.
    const std::size_t before = _findings.size();
    _waivedShown.clear();
    checkScreen(step);
    const engine::Size size = engine::Director::getInstance()->getWinSizeInPixels();
    // The gallery finds the pictures in the folder named after the route.
    const std::string folder = _pictures.substr(_pictures.find_last_of('/') + 1);
    std::string entry = folder + ": " + step.name + '\t' + folder + "/" + pictureFile(step.name) + '\t' +
                        std::to_string(static_cast<int>(size.width)) + '\t' +
                        std::to_string(static_cast<int>(size.height)) + '\t';
    // Tabs part the fields of the line, and the character 0x1f ends each finding within the last
    // field.
    for (std::size_t i = before; i < _findings.size(); ++i)
        entry += _findings[i] + '\x1f';
    // As the gallery shows its own: what is waived stays in the index, with the reason.
    for (const std::string& waived : _waivedShown)
        entry += waived + '\x1f';
    _galleryLines.push_back(entry);
}

void RouteDriver::checkDrawn(const Step& step, const engine::Node* node)
{
    engine::Director* director = engine::Director::getInstance();
    engine::GLView* glView = director->getOpenGLView();
    engine::ENEAGLView* view = glView != nullptr ? glView->getEAGLView() : nullptr;
    if (view == nullptr || node == nullptr)
        return;
    const std::vector<std::uint8_t> pixels = view->readFramePixels();
    const int width = static_cast<int>(view->getSurfaceSize().width);
    const int height = static_cast<int>(view->getSurfaceSize().height);
    // Four bytes per pixel are read below, so a buffer too short for the surface ends the check
    // without a finding.
    if (width < 1 || height < 1 || pixels.size() < static_cast<std::size_t>(width) * height * 4)
        return;
    const engine::Size window = director->getWinSize();
    // Scales from design units to surface pixels. With a surface 2048 wide and a window of 1024, a
    // node from x 100 to 150 covers columns 200 up to, but not including, 300.
    const float sx = static_cast<float>(width) / window.width;
    const float sy = static_cast<float>(height) / window.height;
    const engine::Size size = node->getContentSize();
    const engine::Vec2 a = node->convertToWorldSpace(engine::Vec2::ZERO);
    const engine::Vec2 b = node->convertToWorldSpace(engine::Vec2(size.width, size.height));
    // The smaller corner is picked by min because a node with negative scale has its corners
    // swapped. Clamping to the surface keeps the pixel index in range for a node that hangs over
    // the edge.
    const int left = std::max(0, static_cast<int>(std::min(a.x, b.x) * sx));
    const int right = std::min(width, static_cast<int>(std::max(a.x, b.x) * sx));
    const int bottom = std::max(0, static_cast<int>(std::min(a.y, b.y) * sy));
    const int top = std::min(height, static_cast<int>(std::max(a.y, b.y) * sy));
    // Drawn means more than one colour where the node stands: a flat patch is the background.
    bool varied = false;
    std::uint32_t first = 0;
    // Rows count from the bottom, as world coordinates do, so y needs no flip here, unlike in
    // viewPixels. An area that is empty after clamping runs no pass and is reported as not drawn.
    for (int y = bottom; y < top && !varied; ++y)
        for (int x = left; x < right; ++x)
        {
            const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 4;
            // The fourth byte is left out, so a difference in alpha alone does not count as
            // something drawn.
            const std::uint32_t colour = static_cast<std::uint32_t>(pixels[at]) << 16 |
                                         static_cast<std::uint32_t>(pixels[at + 1]) << 8 | pixels[at + 2];
            if (x == left && y == bottom)
                first = colour;
            else if (colour != first)
            {
                varied = true;
                break;
            }
        }
    if (!varied)
        _findings.push_back(step.name + ": nothing is drawn where its " + demangle(typeid(*node).name()) + " stands");
}

// "Open map 2" becomes "Open-map-2.png". Names that differ only in punctuation or spaces give the
// same file, so step names have to differ in letters or digits.
std::string RouteDriver::pictureFile(const std::string& stepName)
{
    std::string file;
    for (char c : stepName)
        file += (std::isalnum(static_cast<unsigned char>(c)) != 0) ? c : '-';
    return file + ".png";
}

void RouteDriver::nextStep()
{
    ++_next;
    _actions = 0;
    _waited = 0;
    _steady = 0;
}

KVScene* RouteDriver::runningScene()
{
    engine::Director* director = engine::Director::getInstance();
    return director != nullptr ? dynamic_cast<KVScene*>(director->getRunningScene()) : nullptr;
}

KVPopup* RouteDriver::topPopup()
{
    KVScene* scene = runningScene();
    return scene != nullptr ? scene->GetTopPopup() : nullptr;
}

void RouteDriver::tap(engine::Node* node)
{
    const engine::Size size = node->getContentSize();
    tapAt(node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2)));
}

// A drag with a single point: it has nothing to move through, so it is just a press and a lift in
// one place.
void RouteDriver::tapAt(const engine::Vec2& world)
{
    drag({world});
}

namespace {

// The view's pixels, origin top left, as the platform hands them over.
std::pair<float, float> viewPixels(const engine::GLView* view, const engine::Vec2& point)
{
    const engine::Size design = view->getDesignResolutionSize();
    const engine::Rect& port = view->getViewPortRect();
    // Scales, shifts by the viewport's origin and turns y over. With a design height of 768, a
    // scale of 2 and an origin of 10, a point at y 700 lands at (768 - 700) * 2 + 10 = 146.
    return {point.x * view->getScaleX() + port.origin.x, (design.height - point.y) * view->getScaleY() + port.origin.y};
}

// Begin, move and end carry the same id, which is what joins them into one touch. It is a named
// constant because the view takes the address of an id.
constexpr std::intptr_t kFinger = 1;

} // namespace

// The whole path is sent within one call, so no frame passes between press and lift. An empty path
// sends nothing, as front and back would be undefined on it.
void RouteDriver::drag(const std::vector<engine::Vec2>& world)
{
    if (world.empty())
        return;
    engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
    press(world.front());
    for (std::size_t i = 1; i < world.size(); ++i)
    {
        auto [x, y] = viewPixels(view, world[i]);
        view->handleTouchesMove(1, &kFinger, &x, &y);
    }
    lift(world.back());
}

void RouteDriver::press(const engine::Vec2& world)
{
    engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
    auto [x, y] = viewPixels(view, world);
    view->handleTouchesBegin(1, &kFinger, &x, &y);
}

void RouteDriver::hold(const engine::Vec2& world, float seconds)
{
    HeldFinger& held = heldFinger();
    // There is one finger and one id, so a hold still running is ended where it stands before the
    // new one begins.
    if (held.down)
        lift(held.at);
    held = {true, world, seconds};
    press(world);
}

void RouteDriver::lift(const engine::Vec2& world)
{
    engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
    auto [x, y] = viewPixels(view, world);
    view->handleTouchesEnd(1, &kFinger, &x, &y);
}

// Climbs from the node to the running scene and fails at the first ancestor that is hidden or not
// running. A null node, or a tree whose root is not the running scene, runs out of parents and
// gives false.
bool RouteDriver::isShown(const engine::Node* node)
{
    const engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    for (const engine::Node* at = node; at != nullptr; at = at->getParent())
    {
        if (!at->isVisible() || !at->isRunning())
            return false;
        if (at == scene)
            return true;
    }
    return false;
}

std::string RouteDriver::sceneName(const engine::Scene* scene)
{
    if (scene == nullptr)
        return "none";
    // typeid on the object gives its actual class, and the namespaces are cut off:
    // "game::MapScene" becomes "MapScene".
    std::string name = demangle(typeid(*scene).name());
    const std::size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

namespace {

std::function<std::string(const std::string&)>& saveTextFilter()
{
    static std::function<std::string(const std::string&)> filter;
    return filter;
}

// The day a video was last watched is the wall clock's day in a run whose clock is not stood at
// a fixed start: the fingerprint leaves it out, so that a transcript holds on another day.
std::string withoutWatchDay(const std::string& text)
{
    // Static, so the pattern is compiled once. "DayOfTheYear": 214 and "DayOfTheYear": -1 both
    // become "DayOfTheYear":0, wherever they stand in the text.
    static const std::regex day("\"DayOfTheYear\":\\s*-?[0-9]+");
    return std::regex_replace(text, day, "\"DayOfTheYear\":0");
}

} // namespace

void RouteDriver::setSaveTextFilter(std::function<std::string(const std::string&)> filter)
{
    saveTextFilter() = std::move(filter);
}

// Builds the text that transcripts and failure messages carry. Parts are divided by " | ", and
// record cuts and replaces by those bars, so a change of format here has to be matched there.
std::string RouteDriver::stateLine()
{
    std::ostringstream line;
    engine::Director* director = engine::Director::getInstance();
    line << "scene " << sceneName(director != nullptr ? director->getRunningScene() : nullptr);
    line << " | popups";
    // In a scene that is not a KVScene the word "popups" stands alone, which tells it apart from
    // "none" for a game scene without any.
    if (KVScene* scene = runningScene())
    {
        if (scene->GetOpenPopupsCount() == 0)
            line << " none";
        for (KVPopup* popup : scene->GetOpenPopups())
            line << ' ' << popup->GetPopupType();
    }
    Profile* profile = Profile::GetInstance();
    if (profile == nullptr || !profile->IsProfileLoaded())
    {
        line << " | no profile";
        return line.str();
    }
    line << " | level " << profile->GetLevel() << " | coins " << profile->GetCurrencyAmount(kCurrencyCoins)
         << " runes " << profile->GetCurrencyAmount(kCurrencyRunes) << " influence "
         << profile->GetCurrencyAmount(kCurrencyInfluence);
    KVScene* scene = runningScene();
    if (VillageDefinition* village = scene != nullptr ? scene->GetVillageDefinition() : nullptr)
    {
        line << " | village " << village->GetId() << " stock";
        if (village->GetResources().empty())
            line << " none";
        for (const auto& [resource, quantity] : village->GetResources())
            line << ' ' << resource << ':' << quantity;
    }
    // Sixteen hex digits, zero-padded, and the closing null.
    char hash[17];
    // The filter runs first and the watch day is blanked in what it returns. The hash covers each
    // remaining byte, so a mere change in the order of the save text shows up as another profile.
    const std::string saved =
        withoutWatchDay(saveTextFilter() ? saveTextFilter()(profile->BuildSaveText()) : profile->BuildSaveText());
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(fnv1a(saved)));
    // Writes the very text that was hashed, under its hash, so when two runs differ the two files
    // can be compared to see where.
    if (const char* dump = std::getenv("KV2_ROUTE_DUMP"))
        std::ofstream(std::string(dump) + "/" + hash + ".json") << saved;
    line << " | profile " << hash;
    return line.str();
}

// A key "cut: AchievementDone" needs the check "cut" and a path holding "AchievementDone"; a key
// "cut" covers each finding of that check. The first match in the map's order gives the reason,
// and the pointer stays valid as long as the step's map does.
const std::string* RouteDriver::waiverOf(const Step& step, const gallery::Finding& finding)
{
    for (const auto& [key, why] : step.waived)
    {
        const std::size_t colon = key.find(": ");
        if (key.substr(0, colon) != finding.check)
            continue;
        // The test for npos comes first, so colon + 2 is computed only when there is a colon.
        if (colon == std::string::npos || finding.path.find(key.substr(colon + 2)) != std::string::npos)
            return &why;
    }
    return nullptr;
}

void RouteDriver::checkScreen(const Step& step)
{
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* scene = director->getRunningScene();
    engine::GLView* glView = director->getOpenGLView();
    engine::ENEAGLView* view = glView != nullptr ? glView->getEAGLView() : nullptr;
    if (scene == nullptr || view == nullptr)
        return;
    gallery::CheckRules rules;
    gallery::gameCheckRules(rules);
    const auto draw = [scene, view] {
        support::drawIntoView(view, scene);
        return gallery::Frame{static_cast<int>(view->getSurfaceSize().width),
                              static_cast<int>(view->getSurfaceSize().height), view->readFramePixels()};
    };
    // The developer's menu lies over every scene and is left out, as the scenes leave it out of
    // their screenshots: what is judged is the player's screen.
    engine::Node* debugMenu = DebugMenu::GetInstance() != nullptr ? DebugMenu::GetInstance()->GetRootNode() : nullptr;
    // The menu's state is remembered so that one already hidden is not switched on by the restore
    // below.
    const bool debugMenuShown = debugMenu != nullptr && debugMenu->isVisible();
    if (debugMenu != nullptr)
        debugMenu->setVisible(false);
    std::vector<gallery::Finding> found = gallery::checkFrame(scene, draw, rules);
    // Static, so the table is read at the first checked step and shared by the later ones.
    static const std::set<std::string> keys = gallery::readTextKeys(KV2_SOURCE_DIR "/Resources/Config/stringdb.csv");
    // Taking the log lines here also clears them, so an empty text is charged to the step during
    // which it was logged.
    for (std::vector<gallery::Finding> texts : {gallery::checkTexts(scene, keys), gallery::emptyTextFindings(takeLogLines())})
        found.insert(found.end(), texts.begin(), texts.end());
    // A finding goes to one of two lists: waived ones reach only the step's gallery line, while
    // the others also count in findings().
    for (const gallery::Finding& finding : found)
    {
        if (const std::string* why = waiverOf(step, finding))
            _waivedShown.push_back("(waived: " + *why + ") " + gallery::describe(finding));
        else
            _findings.push_back(step.name + ": " + gallery::describe(finding));
    }
    if (debugMenu != nullptr)
        debugMenu->setVisible(debugMenuShown);
    // The checks drew over the frame; what they queued is dropped before the next frame.
    director->getRenderer()->clean();
}

// Saves the frame the view holds at the moment, without drawing. With no folder given, or no view
// yet, it does nothing.
void RouteDriver::writePicture(const std::string& stepName) const
{
    if (_pictures.empty())
        return;
    engine::Director* director = engine::Director::getInstance();
    engine::GLView* glView = director != nullptr ? director->getOpenGLView() : nullptr;
    engine::ENEAGLView* view = glView != nullptr ? glView->getEAGLView() : nullptr;
    if (view == nullptr)
        return;
    writePng(_pictures + "/" + pictureFile(stepName), static_cast<int>(view->getSurfaceSize().width),
             static_cast<int>(view->getSurfaceSize().height), view->readFramePixels());
}

} // namespace route
