/*
 * Plays the system's notification service for a desktop build: it keeps scheduled notifications,
 * the permission answer, the icon badge and a device token in memory, and mirrors them to one JSON
 * file. open() picks the file and loads it, and the methods that change this saved state write the
 * whole file again through save(). Permission and remote registration answer through the callbacks
 * in _delegate. Once startDelivering() has run, a timer on the main queue moves due notifications
 * out of the list and hands them to the delegate. With an empty path the same logic runs in memory
 * alone.
 */
#include "LocalNotificationPlatform.h"

#include "Foundation/TimeManager.h"
#include "Online/ServerJson.h"

#include "base/Log.h"
#include "platform/MainQueue.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

namespace {

constexpr std::size_t kTokenBytes = 32;

// Writes two lowercase digits a byte, high half first, so 163 becomes "a3" and a token of
// kTokenBytes takes 64 characters. fromHex() reads this form back.
std::string toHex(const std::vector<std::uint8_t>& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (std::uint8_t byte : bytes)
    {
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }
    return text;
}

// Accepts lowercase digits only, as toHex() writes them: "a3" gives 10 * 16 + 3 = 163, while "A3"
// or an odd length is refused. After a bad digit, bytes holds the part decoded so far, so use it
// only when the result is true.
bool fromHex(const std::string& text, std::vector<std::uint8_t>* bytes)
{
    auto value = [](char c) {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        return -1;
    };
    if (text.size() % 2 != 0)
        return false;
    bytes->clear();
    for (std::size_t i = 0; i < text.size(); i += 2)
    {
        const int high = value(text[i]);
        const int low = value(text[i + 1]);
        if (high < 0 || low < 0)
            return false;
        bytes->push_back(static_cast<std::uint8_t>(high * 16 + low));
    }
    return true;
}

// Splits "1.10.2" into numbers; a missing part counts as 0.
int compareVersions(const std::string& a, const std::string& b)
{
    std::istringstream left(a);
    std::istringstream right(b);
    // Runs until both texts are used up. Parts compare as numbers, not as text: "1.10" against
    // "1.9" gives 10 > 9 and returns 1. "1.2" equals "1.2.0", because reading past the end leaves
    // an empty part that strtol turns into 0.
    while (left.good() || right.good())
    {
        std::string l;
        std::string r;
        std::getline(left, l, '.');
        std::getline(right, r, '.');
        const long x = std::strtol(l.c_str(), nullptr, 10);
        const long y = std::strtol(r.c_str(), nullptr, 10);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

// Each member that save() writes is required with its exact type, apart from the tag. On false,
// out may be half filled and must be thrown away, as load() does.
bool readNotification(const rapidjson::Value& value, LocalNotification* out)
{
    if (!value.IsObject())
        return false;
    auto stringMember = [&value](const char* key, std::string* field) {
        const auto member = value.FindMember(key);
        if (member == value.MemberEnd() || !member->value.IsString())
            return false;
        *field = member->value.GetString();
        return true;
    };
    const auto fire = value.FindMember("fireTime");
    const auto hasAction = value.FindMember("hasAction");
    const auto badge = value.FindMember("badge");
    if (fire == value.MemberEnd() || !fire->value.IsInt64() || hasAction == value.MemberEnd() ||
        !hasAction->value.IsBool() || badge == value.MemberEnd() || !badge->value.IsInt())
        return false;
    out->fireTime = fire->value.GetInt64();
    out->hasAction = hasAction->value.GetBool();
    out->badge = badge->value.GetInt();
    if (!stringMember("timeZone", &out->timeZone) || !stringMember("title", &out->title) ||
        !stringMember("body", &out->body) || !stringMember("action", &out->action) ||
        !stringMember("soundName", &out->soundName))
        return false;
    // A missing tag is valid and leaves the field empty, but a tag of another type rejects the
    // entry.
    const auto tag = value.FindMember("tag");
    if (tag != value.MemberEnd())
    {
        if (!tag->value.IsUint64())
            return false;
        out->tag = tag->value.GetUint64();
    }
    return true;
}

} // namespace

LocalNotificationPlatform* LocalNotificationPlatform::sharedInstance()
{
    static LocalNotificationPlatform platform;
    return &platform;
}

// The state goes back to its defaults before loading, so a missing or damaged file leaves nothing
// of the previous path behind. A _grantedTypes of -1 means the player has not been asked yet,
// whereas 0 means asked and nothing granted.
void LocalNotificationPlatform::open(const std::string& path)
{
    _path = path;
    _scheduled.clear();
    _grantedTypes = -1;
    _deviceToken.clear();
    _badge = 0;
    if (!_path.empty())
        load();
}

void LocalNotificationPlatform::reset()
{
    // Must come before the assignment, which overwrites _deliveryTimer: without the id the running
    // timer could no longer be cancelled.
    stopDelivering();
    *this = LocalNotificationPlatform();
}

bool LocalNotificationPlatform::isSystemVersionBelow(const std::string& version) const
{
    return compareVersions(_systemVersion, version) < 0;
}

// The history also records a repeated value. It stays in memory, while the badge itself is saved.
void LocalNotificationPlatform::setIconBadgeNumber(int badge)
{
    _badge = badge;
    _badgeHistory.push_back(badge);
    save();
}

void LocalNotificationPlatform::registerUserNotificationSettings(int types)
{
    if (_grantedTypes >= 0)
    {
        // Asked once: the platform answers with what the player chose then.
        if (_delegate.settingsRegistered)
            _delegate.settingsRegistered(&_grantedTypes);
        return;
    }
    switch (_answer)
    {
    // No callback comes yet. The types asked for here are not kept; answerPermission() supplies
    // the ones to grant.
    case PermissionAnswer::Ask: _questionWaiting = true; break;
    case PermissionAnswer::Allow: grant(types); break;
    case PermissionAnswer::Refuse: grant(0); break;
    // Stores 0 like a refusal, but the delegate receives a null pointer instead of a pointer to 0.
    case PermissionAnswer::NoTypes: grant(0, false); break;
    }
}

bool LocalNotificationPlatform::answerPermission(int types)
{
    if (!_questionWaiting)
        return false;
    grant(types);
    return true;
}

// Changes the stored answer without telling the delegate, unlike grant(). Bits outside kAllTypes
// are dropped.
void LocalNotificationPlatform::changePermission(int types)
{
    _grantedTypes = types & kAllTypes;
    save();
}

// State is updated and saved before the callback, so a delegate that calls back into this object
// finds the question closed and the new types in place. The pointer it gets refers to the member
// itself, not to a copy.
void LocalNotificationPlatform::grant(int types, bool withSettings)
{
    _questionWaiting = false;
    _grantedTypes = types & kAllTypes;
    save();
    if (_delegate.settingsRegistered)
        _delegate.settingsRegistered(withSettings ? &_grantedTypes : nullptr);
}

void LocalNotificationPlatform::registerForRemoteNotifications()
{
    if (_remoteFails)
    {
        _registeredForRemote = false;
        if (_delegate.remoteFailed)
            _delegate.remoteFailed("Error Domain=LocalNotificationPlatform Code=3010 \"remote notifications are "
                                   "not available\"");
        return;
    }
    // The token is made once and saved, so later registrations, also in later runs on the same
    // file, report the same one. The registered flag is not saved.
    if (_deviceToken.empty())
    {
        std::random_device device;
        for (std::size_t i = 0; i < kTokenBytes; ++i)
            _deviceToken.push_back(static_cast<std::uint8_t>(device() & 0xFF));
        save();
    }
    _registeredForRemote = true;
    if (_delegate.remoteRegistered)
        _delegate.remoteRegistered(_deviceToken);
}

void LocalNotificationPlatform::scheduleLocalNotification(LocalNotification notification)
{
    _scheduled.push_back(std::move(notification));
    save();
}

std::size_t LocalNotificationPlatform::cancelLocalNotifications(
    const std::function<bool(const LocalNotification&)>& matches)
{
    // The count is the drop in list size. The file is written only when something was removed, and
    // the remaining entries keep their order.
    const std::size_t before = _scheduled.size();
    _scheduled.erase(std::remove_if(_scheduled.begin(), _scheduled.end(), matches), _scheduled.end());
    const std::size_t cancelled = before - _scheduled.size();
    if (cancelled > 0)
        save();
    return cancelled;
}

void LocalNotificationPlatform::cancelAllLocalNotifications()
{
    _scheduled.clear();
    save();
}

// A notification firing exactly at now is due. With now = 100 and stored times 100, 90, 101, the
// result is 90, 100 and 101 stays scheduled. The shortened list is saved before the caller sees
// the due ones, and equal times keep the order they were scheduled in.
std::vector<LocalNotification> LocalNotificationPlatform::takeDueNotifications(std::int64_t now)
{
    std::vector<LocalNotification> due;
    std::vector<LocalNotification> waiting;
    for (LocalNotification& notification : _scheduled)
        (notification.fireTime <= now ? due : waiting).push_back(std::move(notification));
    _scheduled = std::move(waiting);
    if (!due.empty())
        save();
    std::stable_sort(due.begin(), due.end(),
                     [](const LocalNotification& a, const LocalNotification& b) { return a.fireTime < b.fireTime; });
    return due;
}

void LocalNotificationPlatform::deliverDueNotifications(std::int64_t now)
{
    // The loop runs over a separate list, so a callback may schedule or cancel without disturbing
    // it. Due notifications leave the schedule even when no callback is set.
    for (const LocalNotification& notification : takeDueNotifications(now))
        if (_delegate.localNotificationDue)
            _delegate.localNotificationDue(notification);
}

void LocalNotificationPlatform::startDelivering()
{
    // An id of 0 means no timer, so a second start changes nothing. The timer's task holds a bare
    // this, so it must be stopped before the object goes away.
    if (_deliveryTimer != 0)
        return;
    _deliveryTimer = engine::MainQueue::getInstance()->addRepeatingTimer(
        1.0, [this] { deliverDueNotifications(TimeManager::GetCurrentTime()); });
}

void LocalNotificationPlatform::stopDelivering()
{
    if (_deliveryTimer != 0)
        engine::MainQueue::getInstance()->invalidateTimer(_deliveryTimer);
    _deliveryTimer = 0;
}

void LocalNotificationPlatform::load()
{
    std::ifstream file(_path, std::ios::binary);
    if (!file)
        return;
    std::stringstream content;
    content << file.rdbuf();
    const std::string text = content.str();

    rapidjson::Document document;
    // A damaged file nested deep must not overflow the stack.
    bool sound = ServerJson::ParseAnswer(document, text, text.size()) == nullptr;
    // Everything is read into locals first and moved to the members only once the whole file has
    // proved sound; one bad entry rejects all of it.
    std::vector<LocalNotification> scheduled;
    int granted = -1;
    int badge = 0;
    std::vector<std::uint8_t> token;
    if (sound)
    {
        const auto list = document.FindMember("notifications");
        const auto types = document.FindMember("grantedTypes");
        const auto badgeMember = document.FindMember("badge");
        const auto tokenMember = document.FindMember("deviceToken");
        // The order matters: each end check guards the access after it, and fromHex() runs last
        // because it fills token.
        sound = list != document.MemberEnd() && list->value.IsArray() && types != document.MemberEnd() &&
                types->value.IsInt() && badgeMember != document.MemberEnd() && badgeMember->value.IsInt() &&
                tokenMember != document.MemberEnd() && tokenMember->value.IsString() &&
                fromHex(tokenMember->value.GetString(), &token);
        if (sound)
        {
            granted = types->value.GetInt();
            badge = badgeMember->value.GetInt();
            for (const rapidjson::Value& entry : list->value.GetArray())
            {
                LocalNotification notification;
                if (!readNotification(entry, &notification))
                {
                    sound = false;
                    break;
                }
                scheduled.push_back(std::move(notification));
            }
        }
    }
    if (!sound)
    {
        engine::log("LocalNotificationPlatform: %s is damaged; no notification is scheduled", _path.c_str());
        return;
    }
    _scheduled = std::move(scheduled);
    // The sign is tested before masking: -1 has all bits set, so -1 & kAllTypes would turn "not
    // asked" into every type granted.
    _grantedTypes = granted < 0 ? -1 : (granted & kAllTypes);
    _badge = badge;
    _deviceToken = std::move(token);
}

// Keys and types must match what load() and readNotification() demand, since a member they miss
// makes the whole file count as damaged.
void LocalNotificationPlatform::save() const
{
    if (_path.empty())
        return;
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("badge");
    writer.Int(_badge);
    writer.Key("grantedTypes");
    writer.Int(_grantedTypes);
    writer.Key("deviceToken");
    const std::string token = toHex(_deviceToken);
    writer.String(token.c_str());
    writer.Key("notifications");
    writer.StartArray();
    for (const LocalNotification& n : _scheduled)
    {
        writer.StartObject();
        writer.Key("fireTime");
        writer.Int64(n.fireTime);
        writer.Key("timeZone");
        writer.String(n.timeZone.c_str());
        writer.Key("title");
        writer.String(n.title.c_str());
        writer.Key("body");
        writer.String(n.body.c_str());
        writer.Key("hasAction");
        writer.Bool(n.hasAction);
        writer.Key("action");
        writer.String(n.action.c_str());
        writer.Key("soundName");
        writer.String(n.soundName.c_str());
        writer.Key("badge");
        writer.Int(n.badge);
        if (n.tag)
        {
            writer.Key("tag");
            writer.Uint64(*n.tag);
        }
        writer.EndObject();
    }
    writer.EndArray();
    writer.EndObject();

    // Written whole beside the file and renamed over it: a crash leaves the old or the new one.
    const std::string temporary = _path + ".tmp";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    bool written = file != nullptr && std::fwrite(buffer.GetString(), 1, buffer.GetSize(), file) == buffer.GetSize();
    // fclose() flushes buffered bytes and can fail too, so its result counts. It stands first in
    // the condition so that the file is closed even after a short write.
    if (file != nullptr)
        written = std::fclose(file) == 0 && written;
    if (!written || std::rename(temporary.c_str(), _path.c_str()) != 0)
    {
        // The previous file stays as it was and memory keeps the new state, which the next save()
        // tries to write again.
        std::remove(temporary.c_str());
        engine::log("LocalNotificationPlatform: cannot write %s", _path.c_str());
    }
}
