/*
 * Provides a games service whose player, friends, scores and achievements live in one JSON file.
 * `readFile` fills the members, the calls of the game change them, and `writeFile` hands a
 * snapshot to the shared SaveWriter, whose results `collectWrites` picks up later. Answers to the
 * game go through `post` and so arrive from the main queue after the call has returned. Signing in
 * runs from `tellHandler` to `presentSignInView` and ends in `acceptSignIn` or `refuseSignIn`. A
 * malformed file blocks every write, so it is kept as found.
 */
#include "LocalGameKit.h"

#include "GameServiceView.h"
#include "JsonFile.h"
#include "SignInOverlay.h"

#include "Config/AchievementDefinition.h"
#include "Foundation/SaveWriter.h"
#include "Progress/AchievementManager.h"

#include "base/Log.h"
#include "director/Director.h"
#include "events/EventDispatcher.h"
#include "platform/MainQueue.h"
#include "scene/LayerColor.h"
#include "scene/Scene.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <random>
#include <utility>

namespace {

engine::Scene* runningScene()
{
    engine::Director* director = engine::Director::getInstance();
    return director != nullptr ? director->getRunningScene() : nullptr;
}

// The kit's panels stand above everything in the running scene, kept by the kit while shown.
void showPanel(engine::Scene* running, engine::Node* panel, engine::Node*& shown)
{
    // A null panel leaves `shown` alone. Otherwise the extra reference keeps the pointer valid
    // even if the scene drops the panel first; `removePanel` gives it back.
    if (panel == nullptr)
        return;
    running->addChild(panel, INT_MAX);
    panel->retain();
    shown = panel;
}

void removePanel(engine::Node*& shown)
{
    if (shown == nullptr)
        return;
    // The slot is emptied before anything else, so a nested call finds nothing to remove. The
    // kit's reference is released last, as the panel is used until then.
    engine::Node* panel = shown;
    shown = nullptr;
    // Its touch guard is registered for the panel itself.
    if (engine::Director* director = engine::Director::getInstance())
        director->getEventDispatcher()->removeListenersForNode(panel);
    panel->removeFromParent();
    panel->release();
}

const char* const kCancelledError = "The requested operation has been cancelled.";
const char* const kOfflineError = "The Internet connection appears to be offline.";
const char* const kSignedOutError = "The requested operation could not be completed because local player has not been authenticated.";
const char* const kDisabledError = "The local player has turned the game service off.";

// A missing member and one of another type both read as empty text, so a file edited by hand
// cannot trip the string access.
std::string textMember(const rapidjson::Value& object, const char* key)
{
    const auto found = object.FindMember(key);
    if (found == object.MemberEnd() || !found->value.IsString())
        return std::string();
    return std::string(found->value.GetString(), found->value.GetStringLength());
}

bool boolMember(const rapidjson::Value& object, const char* key)
{
    const auto found = object.FindMember(key);
    return found != object.MemberEnd() && found->value.IsBool() && found->value.GetBool();
}

// Makes "G:" followed by ten random decimal digits, such as "G:0482915736". Leading zeros are kept
// because the id is text.
std::string newPlayerId()
{
    std::random_device device;
    std::uniform_int_distribution<unsigned> digit(0, 9);
    std::string id = "G:";
    for (int i = 0; i < 10; ++i)
        id.push_back(static_cast<char>('0' + digit(device)));
    return id;
}

// Passing the allocator makes rapidjson copy the characters, so the value does not depend on the
// string's lifetime.
rapidjson::Value text(const std::string& value, rapidjson::Document::AllocatorType& allocator)
{
    return rapidjson::Value(value.c_str(), static_cast<rapidjson::SizeType>(value.size()), allocator);
}

} // namespace

// What one write puts in the file: a copy of the kit's state, so that the writer's thread
// never reads the kit itself.
struct LocalGameKit::FileState
{
    // Shared and not copied: the document is const once `readFile` has published it, and a later
    // read puts a new one in its place.
    std::shared_ptr<const rapidjson::Document> otherMembers;
    // Points to a string literal, which lives as long as the program.
    const char* signIn = "needsSignIn";
    std::string playerID;
    std::string alias;
    std::vector<Score> scores;
    std::vector<Achievement> achievements;
};

namespace {

// Together with `this`, names the kit's writes when they are posted to SaveWriter and when it is
// asked whether one is pending.
constexpr int kFileSlot = 0;

// The members `writeState` adds itself. They are removed from the preserved document on reading,
// because AddMember does not look for an existing name and the file would end up with each of them
// twice. A new member written there belongs in this list too.
const char* const kOwnedMembers[] = {"signIn", "playerID", "alias", "scores", "achievements"};

} // namespace

// A token without content: the game receives it from the handler and passes it to
// `presentSignInView`, which checks just that there is one. The visible panel is the
// SignInOverlay.
class LocalGameKit::LocalSignInView : public GameKitLayer::SignInView
{
};

LocalGameKit::LocalGameKit(const std::string& documentsDirectory)
    : msPath(documentsDirectory.empty() || documentsDirectory.back() == '/' ? documentsDirectory + kFileName
                                                                              : documentsDirectory + "/" + kFileName)
{
    // An earlier kit's write may still be on its way to the same file.
    SaveWriter::Shared().waitIdle();
    readFile();
}

// Takes the panels down while the members they use still exist, then waits for the file.
LocalGameKit::~LocalGameKit()
{
    removeOverlay();
    removeGameCenterView();
    // What the player earned reaches the file before the kit goes; a write that failed is
    // tried once more.
    finishWrites();
    // Valid at this point because `finishWrites` has just collected the results.
    if (mbLastWriteFailed)
    {
        writeFile();
        finishWrites();
    }
}

// Queues a task for the main queue and drops it if the kit is gone by then. This check is what
// lets the tasks in this class capture `this`; one put on the queue directly would lack it.
void LocalGameKit::post(std::function<void()> task) const
{
    std::weak_ptr<bool> alive = mpAlive;
    engine::MainQueue::getInstance()->post([alive, task = std::move(task)] {
        if (!alive.expired())
            task();
    });
}

// Keeps one entry for each leaderboard, the highest, and returns whether anything changed, which
// decides if the file is written. With 500 kept, another 500 or a 300 returns false, and 620
// replaces the entry along with its context.
bool LocalGameKit::keepScore(const Score& score)
{
    const auto kept = std::find_if(mvScores.begin(), mvScores.end(),
                                   [&](const Score& entry) { return entry.leaderboardId == score.leaderboardId; });
    if (kept == mvScores.end())
    {
        mvScores.push_back(score);
        return true;
    }
    if (score.value <= kept->value)
        return false;
    *kept = score;
    return true;
}

bool LocalGameKit::keepAchievement(const Achievement& achievement)
{
    const auto kept = std::find_if(mvAchievements.begin(), mvAchievements.end(), [&](const Achievement& entry) {
        return entry.identifier == achievement.identifier;
    });
    if (kept == mvAchievements.end())
    {
        mvAchievements.push_back(achievement);
        return true;
    }
    // Written as a negated comparison so that a NaN does not replace a kept value. An equal report
    // is no change either, so repeating 40 after 40 causes no write.
    if (!(achievement.percentComplete > kept->percentComplete))
        return false;
    *kept = achievement;
    return true;
}

// Sets every member it reads back to its default first, so a reload carries nothing over from the
// previous contents. A missing file ends there, with a player who still needs to sign in.
void LocalGameKit::readFile()
{
    rapidjson::Document document;
    const JsonFile::State state = JsonFile::read(msPath, &document);
    mbMalformed = state == JsonFile::State::Malformed;
    meSignIn = SignIn::NeedsSignIn;
    msError.clear();
    msPlayerID.clear();
    msAlias.clear();
    mvFriends.clear();
    mbFriendsFail = false;
    msDefaultLeaderboard.clear();
    mvScores.clear();
    mvAchievements.clear();
    mpOtherMembers.reset();
    if (mbMalformed)
    {
        engine::log("LocalGameKit: %s is not a game-service identity; signed out", msPath.c_str());
        // Disabled makes `tellHandler` report the error and not offer a sign-in.
        meSignIn = SignIn::Disabled;
        msError = "The local player's identity cannot be read.";
    }
    if (state != JsonFile::State::Read)
        return;
    // A word other than these two leaves the state at NeedsSignIn.
    const std::string signIn = textMember(document, "signIn");
    if (signIn == "signedIn")
        meSignIn = SignIn::SignedIn;
    else if (signIn == "disabled")
        meSignIn = SignIn::Disabled;
    msError = textMember(document, "error");
    if (meSignIn == SignIn::Disabled && msError.empty())
        msError = kDisabledError;
    msPlayerID = textMember(document, "playerID");
    msAlias = textMember(document, "alias");
    // Being signed in needs an id to sign with; without one the player is asked again.
    if (meSignIn == SignIn::SignedIn && msPlayerID.empty())
        meSignIn = SignIn::NeedsSignIn;
    const auto friends = document.FindMember("friends");
    if (friends != document.MemberEnd() && friends->value.IsArray())
        for (const rapidjson::Value& id : friends->value.GetArray())
            if (id.IsString())
                mvFriends.emplace_back(id.GetString(), id.GetStringLength());
    mbFriendsFail = boolMember(document, "friendsFail");
    msDefaultLeaderboard = textMember(document, "defaultLeaderboard");
    // Earlier runs' reports stay; a file that logged every report folds to what it earned.
    std::size_t entries = 0;
    // Entries without a usable value are passed over and not counted. The rest go through the same
    // rule as live reports, so the order in the file does not decide which one wins.
    const auto scores = document.FindMember("scores");
    if (scores != document.MemberEnd() && scores->value.IsArray())
        for (const rapidjson::Value& entry : scores->value.GetArray())
            if (entry.IsObject() && entry.HasMember("value") && entry["value"].IsInt64())
            {
                ++entries;
                keepScore({textMember(entry, "leaderboard"), entry["value"].GetInt64(),
                           entry.HasMember("context") && entry["context"].IsUint64() ? entry["context"].GetUint64() : 0});
            }
    const auto achievements = document.FindMember("achievements");
    if (achievements != document.MemberEnd() && achievements->value.IsArray())
        for (const rapidjson::Value& entry : achievements->value.GetArray())
            if (entry.IsObject() && entry.HasMember("percentComplete") && entry["percentComplete"].IsNumber())
            {
                ++entries;
                keepAchievement({textMember(entry, "identifier"), entry["percentComplete"].GetDouble(),
                                 boolMember(entry, "showsCompletionBanner")});
            }
    // What remains, such as the friends and the default leaderboard, is carried through later
    // writes unchanged.
    for (const char* member : kOwnedMembers)
        document.RemoveMember(member);
    auto others = std::make_shared<rapidjson::Document>();
    // Swap takes over the contents together with their allocator, without copying them.
    others->Swap(document);
    mpOtherMembers = std::move(others);
    // More entries than kept records means that some were folded. Scores of 10, 30 and 20 on one
    // leaderboard leave a single 30, and the file is written anew. This has to follow the
    // assignment of `mpOtherMembers`, or that write would lose the other members.
    if (entries > mvScores.size() + mvAchievements.size())
    {
        engine::log("LocalGameKit: %zu reports in %s fold to %zu scores and %zu achievements", entries,
                    msPath.c_str(), mvScores.size(), mvAchievements.size());
        writeFile();
    }
}

// Runs on the writer's thread and works from its arguments alone.
bool LocalGameKit::writeState(const std::string& path, const FileState& state)
{
    rapidjson::Document document;
    auto& allocator = document.GetAllocator();
    // A deep copy into this document's own allocator; the shared one may be in use by the kit or
    // by another snapshot and must not change.
    if (state.otherMembers != nullptr && state.otherMembers->IsObject())
        document.CopyFrom(*state.otherMembers, allocator);
    else
        document.SetObject();
    // StringRef stores the pointer without copying, which suits a literal but not the other texts.
    document.AddMember("signIn", rapidjson::StringRef(state.signIn), allocator);
    document.AddMember("playerID", text(state.playerID, allocator), allocator);
    document.AddMember("alias", text(state.alias, allocator), allocator);
    rapidjson::Value scores(rapidjson::kArrayType);
    for (const Score& score : state.scores)
    {
        rapidjson::Value entry(rapidjson::kObjectType);
        entry.AddMember("leaderboard", text(score.leaderboardId, allocator), allocator);
        entry.AddMember("value", score.value, allocator);
        entry.AddMember("context", score.context, allocator);
        scores.PushBack(entry, allocator);
    }
    document.AddMember("scores", scores, allocator);
    rapidjson::Value achievements(rapidjson::kArrayType);
    for (const Achievement& achievement : state.achievements)
    {
        rapidjson::Value entry(rapidjson::kObjectType);
        entry.AddMember("identifier", text(achievement.identifier, allocator), allocator);
        entry.AddMember("percentComplete", achievement.percentComplete, allocator);
        entry.AddMember("showsCompletionBanner", achievement.showsCompletionBanner, allocator);
        achievements.PushBack(entry, allocator);
    }
    document.AddMember("achievements", achievements, allocator);
    // Synced is slow, one more reason to keep this off the main thread.
    return JsonFile::write(path, document, JsonFile::Durability::Synced);
}

void LocalGameKit::writeFile()
{
    // A file the player cannot have meant as it is stays as it is.
    if (mbMalformed)
        return;
    collectWrites();
    // The snapshot is filled here, so changes made after this call go into the next write. The
    // task captures the path and the snapshot but not the kit.
    auto state = std::make_shared<FileState>();
    state->otherMembers = mpOtherMembers;
    state->signIn = meSignIn == SignIn::SignedIn ? "signedIn" : meSignIn == SignIn::Disabled ? "disabled" : "needsSignIn";
    state->playerID = msPlayerID;
    state->alias = msAlias;
    state->scores = mvScores;
    state->achievements = mvAchievements;
    SaveWriter::Shared().post(this, kFileSlot, [path = msPath, state](std::vector<std::string>& lines) {
        const bool written = writeState(path, *state);
        // The line travels back with the result and is logged by `collectWrites`.
        if (!written)
            lines.push_back("LocalGameKit: cannot write " + path + "; the next change writes it again");
        return written;
    });
    // The line of a failed write is logged without waiting for the next change.
    post([this] { collectWrites(); });
}

// Logs what finished writes have reported and keeps the outcome of the last one: a failure
// followed by a success clears the flag. With no results the flag stays as it was.
void LocalGameKit::collectWrites()
{
    for (const SaveWriter::Result& result : SaveWriter::Shared().takeResults(this))
    {
        for (const std::string& line : result.lines)
            engine::log("%s", line.c_str());
        mbLastWriteFailed = !result.ok;
    }
}

void LocalGameKit::finishWrites()
{
    // Waits just when a write of this kit is pending, since waitIdle waits for the shared writer
    // as a whole.
    if (SaveWriter::Shared().isPending(this, kFileSlot))
        SaveWriter::Shared().waitIdle();
    collectWrites();
}

void LocalGameKit::setAuthenticateHandler(AuthenticateHandler handler)
{
    // A new handler is told the present state straight away, so it need not wait for a change.
    mHandler = std::move(handler);
    tellHandler();
}

void LocalGameKit::reload()
{
    // A pending write has to land first, or the read would bring back the older contents.
    finishWrites();
    readFile();
    tellHandler();
}

void LocalGameKit::tellHandler()
{
    // Takes effect at once, while the handler hears of it later from the queue. Calls made in
    // between already see the new state.
    mbAuthenticated = meSignIn == SignIn::SignedIn;
    if (!mHandler)
        return;
    // State and error are copied so that the answer matches this moment. The handler itself is
    // looked up when the task runs, so one set in the meantime gets the answer.
    const SignIn signIn = meSignIn;
    const std::string error = msError;
    post([this, signIn, error] {
        if (!mHandler)
            return;
        // The handler tells the cases apart by its arguments: a view means sign in, an error means
        // unavailable, and neither means signed in.
        if (signIn == SignIn::NeedsSignIn)
            mHandler(std::make_shared<LocalSignInView>(), nullptr);
        else if (signIn == SignIn::Disabled)
            mHandler(nullptr, &error);
        else
            mHandler(nullptr, nullptr);
    });
}

// Signs the player id and a timestamp with HMAC-SHA256 under the key from the environment. It
// returns false when signed out or without an id or key, and leaves both outputs untouched then.
bool LocalGameKit::generateIdentitySignature(std::string* signature, std::int64_t* timestamp) const
{
    const char* key = std::getenv("KV2_GAMEKIT_KEY");
    if (!mbAuthenticated || msPlayerID.empty() || key == nullptr || *key == '\0')
        return false;
    // The server takes each signature once: two in one second are stamped a second apart.
    static std::int64_t sLastStamp = 0;
    // Calls within second 1000 get 1000, 1001, 1002 and so on. The maximum also keeps stamps
    // rising if the clock is set back. The last stamp is static, so it is shared by all kits in
    // the process.
    const std::int64_t now = std::max(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count(),
        sLastStamp + 1);
    sLastStamp = now;
    // The id, a newline and the decimal seconds; whoever checks the signature must build the same
    // bytes.
    const std::string message = msPlayerID + "\n" + std::to_string(now);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (HMAC(EVP_sha256(), key, static_cast<int>(std::char_traits<char>::length(key)),
             reinterpret_cast<const unsigned char*>(message.data()), message.size(), digest, &length) == nullptr)
        return false;
    static const char kHex[] = "0123456789abcdef";
    signature->clear();
    for (unsigned int i = 0; i < length; ++i)
    {
        // High half first: the byte 0xA7 becomes "a7", and the 32 byte digest 64 characters.
        signature->push_back(kHex[digest[i] >> 4]);
        signature->push_back(kHex[digest[i] & 0x0F]);
    }
    *timestamp = now;
    return true;
}

void LocalGameKit::loadFriends(FriendsCompletion completion)
{
    // The answer reflects the state at the time of the call, even if a reload happens before the
    // task runs. Being signed out takes precedence over the failure set in the file.
    const bool authenticated = mbAuthenticated;
    const bool fail = mbFriendsFail;
    const std::vector<std::string> friends = mvFriends;
    post([authenticated, fail, friends, completion = std::move(completion)] {
        if (!authenticated)
        {
            const std::string error = kSignedOutError;
            completion({}, &error);
        }
        else if (fail)
        {
            const std::string error = kOfflineError;
            completion({}, &error);
        }
        else
            completion(friends, nullptr);
    });
}

void LocalGameKit::presentSignInView(const std::shared_ptr<SignInView>& view)
{
    if (!view || mbSignInPresented)
        return;
    // Set even if there is no running scene to show the overlay in. `acceptSignIn` and
    // `refuseSignIn` go by this flag and not by the panel.
    mbSignInPresented = true;
    showOverlay();
}

void LocalGameKit::acceptSignIn()
{
    // Makes a second answer, such as another tap, do nothing.
    if (!mbSignInPresented)
        return;
    mbSignInPresented = false;
    removeOverlay();
    if (mbMalformed)
    {
        // Nothing to sign in with that would not overwrite the player's file.
        msError = kCancelledError;
        mbAuthenticated = false;
        if (mHandler)
            post([this] {
                const std::string error = msError;
                if (mHandler)
                    mHandler(nullptr, &error);
            });
        return;
    }
    // An id or alias from the file is kept, so a player who signs in again stays the same one.
    if (msPlayerID.empty())
        msPlayerID = newPlayerId();
    if (msAlias.empty())
        msAlias = "Player";
    // The state has to be complete before `writeFile` takes its snapshot and `tellHandler` reads
    // it.
    meSignIn = SignIn::SignedIn;
    msError.clear();
    writeFile();
    tellHandler();
}

void LocalGameKit::refuseSignIn()
{
    if (!mbSignInPresented)
        return;
    mbSignInPresented = false;
    removeOverlay();
    // `meSignIn` and the file stay as they were, so the next `tellHandler` answers from the stored
    // state again.
    mbAuthenticated = false;
    if (mHandler)
        post([this] {
            const std::string error = kCancelledError;
            if (mHandler)
                mHandler(nullptr, &error);
        });
}

void LocalGameKit::showOverlay()
{
    engine::Scene* running = runningScene();
    // At most one overlay is shown, as there is a single pointer to hold it.
    if (running == nullptr || mpOverlay != nullptr)
        return;
    showPanel(running, SignInOverlay::create([this] { acceptSignIn(); }, [this] { refuseSignIn(); }), mpOverlay);
}

void LocalGameKit::removeOverlay()
{
    removePanel(mpOverlay);
}

bool LocalGameKit::presentGameCenterView(int viewState, std::function<void()> didFinish)
{
    if (!mbGameCenterViewAvailable)
        return false;
    // The requested state is recorded but does not change what is shown. The call returns true
    // even when no scene is running and no panel appears.
    mvViewStates.push_back(viewState);
    mGameCenterViewFinish = std::move(didFinish);
    // The dashboard opens on its achievements too: they are all this kit keeps.
    showGameCenterView();
    return true;
}

double LocalGameKit::reportedPercent(const std::string& achievementId) const
{
    // The service keeps the best progress ever reported.
    double best = 0.0;
    for (const Achievement& report : mvAchievements)
        if (report.identifier == achievementId)
            best = std::max(best, report.percentComplete);
    return best;
}

void LocalGameKit::showGameCenterView()
{
    // An older view goes first, since `showPanel` would overwrite its pointer and its reference
    // could not be given back.
    removeGameCenterView();
    engine::Scene* running = runningScene();
    if (running == nullptr)
        return;
    // The service knows the achievements the game registered with it, in the book's order.
    std::vector<GameServiceView::Entry> entries;
    if (const AchievementManager* achievements = AchievementManager::GetInstance())
        for (int category = 1; category <= 6; ++category)
            if (const std::vector<AchievementDefinition*>* list = achievements->GetAchievementsOfCategory(category))
                for (const AchievementDefinition* achievement : *list)
                {
                    // Badges and achievements without a service id are not listed.
                    if (achievement->msServiceId.empty() || achievement->IsBadge())
                        continue;
                    // A tier outside 1 to 6 gets an empty frame name, which makes the row leave
                    // out the trophy.
                    const bool knownTier = achievement->miTrophyTier >= 1 && achievement->miTrophyTier <= 6;
                    entries.push_back({achievement->msNameKey, knownTier ? achievement->GetFilename() : std::string(),
                                       reportedPercent(achievement->msServiceId)});
                }
    // The callback is stored in the view and holds a plain `this`, so it checks that the kit still
    // exists before using it.
    std::weak_ptr<bool> alive = mpAlive;
    showPanel(running, GameServiceView::create(entries, [this, alive] {
        if (!alive.expired())
            finishGameCenterView();
    }), mpGameCenterView);
}

void LocalGameKit::removeGameCenterView()
{
    removePanel(mpGameCenterView);
}

void LocalGameKit::finishGameCenterView()
{
    if (!mGameCenterViewFinish)
        return;
    // Called through a copy, because the callback may call `dismissGameCenterView`, which clears
    // the member while the function is still running. The view is not removed here; that is the
    // dismissal's part.
    std::function<void()> finish = mGameCenterViewFinish;
    finish();
}

void LocalGameKit::dismissGameCenterView()
{
    // The callback is dropped without being called, so dismissing does not report a finish.
    mGameCenterViewFinish = nullptr;
    removeGameCenterView();
}

void LocalGameKit::reportAchievement(const std::string& achievementId, double percentComplete,
                                     bool showsCompletionBanner, ErrorCompletion completion)
{
    // The kit keeps achievement reports signed in or not, as the platform's keeps them until it
    // can send them.
    if (keepAchievement({achievementId, percentComplete, showsCompletionBanner}))
        writeFile();
    if (completion)
        post([completion = std::move(completion)] { completion(nullptr); });
}

void LocalGameKit::reportScore(const std::string& leaderboardId, std::int64_t value, std::uint64_t context,
                               ErrorCompletion completion)
{
    // Signed out, a score is not kept at all and the completion gets an error, unlike an
    // achievement report. The flag is copied so that the answer agrees with what was done here.
    const bool authenticated = mbAuthenticated;
    if (authenticated)
    {
        if (keepScore({leaderboardId, value, context}))
            writeFile();
    }
    post([authenticated, completion = std::move(completion)] {
        if (!completion)
            return;
        if (authenticated)
            completion(nullptr);
        else
        {
            const std::string error = kSignedOutError;
            completion(&error);
        }
    });
}

void LocalGameKit::loadDefaultLeaderboardIdentifier(LeaderboardCompletion completion)
{
    // Signed out and no leaderboard set both become empty text, and so give the same error.
    const std::string leaderboard = mbAuthenticated ? msDefaultLeaderboard : std::string();
    post([leaderboard, completion = std::move(completion)] {
        if (leaderboard.empty())
        {
            const std::string error = "No default leaderboard is set.";
            completion(std::string(), &error);
        }
        else
            completion(leaderboard, nullptr);
    });
}
