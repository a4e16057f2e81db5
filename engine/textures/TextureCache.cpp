/*
 * Loads pictures from files into shared GL textures, either at once or through a loader thread
 * that decodes while the main thread uploads. An asynchronous request goes through _requestQueue
 * to the loader, comes back decoded in _loadedImageQueue, and is uploaded by a step scheduled each
 * frame, whole or in bands, before finishLoad caches it and calls back. _requestMutex guards the
 * requests and the pictures to be freed, _loadedImageMutex the decoded ones and _texturesMutex the
 * map; where two are held, _loadedImageMutex is taken before _texturesMutex.
 */
#include "textures/TextureCache.h"

#include "base/Log.h"
#include "base/Scheduler.h"
#include "data/FileUtils.h"
#include "director/Director.h"
#include "platform/Clock.h"
#include "textures/Image.h"
#include "textures/Texture2D.h"
#include "textures/TextureStorageWorker.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace engine {
namespace {

ScheduleSelector asyncStep()
{
    return static_cast<ScheduleSelector>(&TextureCache::addImageAsyncCallBack);
}

} // namespace

TextureCache::TextureCache()
{
    _textures.max_load_factor(1.0f);
}

TextureCache::~TextureCache()
{
    // A thread object still running would end the process when destroyed.
    if (_loadingThread != nullptr && _loadingThread->joinable())
        waitForQuit();
    // Loads still due would call into a cache that is gone.
    Director* director = Director::getInstance();
    if (_asyncRefCount > 0 && director != nullptr && director->getScheduler() != nullptr)
        director->getScheduler()->unscheduleSelector(asyncStep(), this);
    _storageWorker.reset();
    // An upload under way is in no other list: its texture is not cached yet and its picture not
    // handed back, so both references are dropped here.
    if (_upload != nullptr)
    {
        safeRelease(_upload->texture);
        safeRelease(_upload->info->image);
    }
    for (auto& entry : _textures)
        entry.second->release();
}

std::string TextureCache::getDescription() const
{
    return formatToString("<TextureCache | Number of textures = %d>", static_cast<int>(_textures.size()));
}

void TextureCache::insertTexture(const std::string& key, Texture2D* texture)
{
    // Taken for the loader's look-ups. Reads on the main thread go without it, since no other
    // thread changes the map.
    std::lock_guard<std::mutex> lock(_texturesMutex);
    _textures.emplace(key, texture);
}

Texture2D* TextureCache::addImage(const std::string& path)
{
    const std::string key = FileUtils::getInstance()->fullPathForFilename(path);
    if (key.empty())
        return nullptr;
    const auto cached = _textures.find(key);
    if (cached != _textures.end() && cached->second != nullptr)
        return cached->second;

    auto* image = new Image();
    Texture2D* texture = nullptr;
    if (image->initWithImageFile(key))
    {
        texture = new Texture2D();
        if (texture->initWithImage(image))
            insertTexture(key, texture); // the first reference is the cache's
        else
            safeRelease(texture);
    }
    image->release();
    return texture;
}

Texture2D* TextureCache::addImage(Image* image, const std::string& key)
{
    const auto cached = _textures.find(key);
    if (cached != _textures.end() && cached->second != nullptr)
        return cached->second;
    if (image == nullptr)
        return nullptr;

    auto* texture = new Texture2D();
    texture->initWithImage(image);
    insertTexture(key, texture);
    // The caller's reference until the frame ends; then only the cache holds it.
    texture->retain();
    texture->autorelease();
    return texture;
}

void TextureCache::addImageAsync(const std::string& path, const Callback& callback)
{
    addImageAsync(path, callback, Texture2D::PixelFormat::NONE);
}

void TextureCache::addImageAsync(const std::string& path, const Callback& callback, Texture2D::PixelFormat format)
{
    addImageAsync(path, callback, format, nullptr);
}

void TextureCache::addImageAsync(const std::string& path, const Callback& callback, Texture2D::PixelFormat format,
                                 std::function<void()> alongside)
{
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(path);
    const auto cached = _textures.find(fullPath);
    if (cached != _textures.end() && cached->second != nullptr)
    {
        if (alongside)
            alongside();
        if (callback)
            callback(cached->second);
        return;
    }

    // The first request starts the loader; one after waitForQuit starts it again.
    if (_loadingThread == nullptr || !_loadingThread->joinable())
    {
        // A loader that ended took both queues with it, so they are made anew, and _needQuit is
        // cleared first, or the new thread would quit at its first empty queue. No lock is needed
        // while no loader runs.
        _requestQueue = std::make_unique<std::deque<std::unique_ptr<AsyncLoadRequest>>>();
        _loadedImageQueue = std::make_unique<std::deque<std::unique_ptr<LoadedImageInfo>>>();
        _needQuit = false;
        _loadingThread = std::make_unique<std::thread>(&TextureCache::loadImageThreadMain, this);
    }

    // Scheduled when the count goes from 0 to 1 and unscheduled by finishLoad when it falls back
    // to 0, so overlapping requests share one scheduled step.
    if (_asyncRefCount == 0)
        Director::getInstance()->getScheduler()->scheduleSelectorForever(asyncStep(), this, 0.0f, false);
    ++_asyncRefCount;

    auto request = std::make_unique<AsyncLoadRequest>();
    request->fullPath = fullPath;
    request->callback = callback;
    request->format = format;
    request->alongside = std::move(alongside);
    {
        std::lock_guard<std::mutex> lock(_requestMutex);
        _requestQueue->push_back(std::move(request));
    }
    _sleepCondition.notify_one();
}

// Runs on the loader thread with _loadedImageMutex already held. Nothing may therefore ask for
// _loadedImageMutex while holding _texturesMutex, or the two threads could block each other.
bool TextureCache::isCachedForLoader(const std::string& fullPath) const
{
    std::lock_guard<std::mutex> lock(_texturesMutex);
    return _textures.count(fullPath) != 0;
}

// Each turn either frees the pictures handed back or serves one request. Quitting ends the loop
// only once both lists are empty, so requests still queued are worked through first, and their
// pictures are then released at the end.
void TextureCache::loadImageThreadMain()
{
    while (true)
    {
        std::unique_ptr<AsyncLoadRequest> request;
        {
            std::unique_lock<std::mutex> lock(_requestMutex);
            _sleepCondition.wait(lock,
                                 [this] { return !_requestQueue->empty() || !_uploadedImages.empty() || _needQuit; });
            if (!_uploadedImages.empty())
            {
                std::vector<Image*> uploaded;
                // Swapped out and released with the lock open, so that the main thread does not
                // wait on the freeing; the loop then checks everything again.
                uploaded.swap(_uploadedImages);
                lock.unlock();
                for (Image* image : uploaded)
                    image->release();
                continue;
            }
            if (_requestQueue->empty())
                break; // asked to quit with nothing left to do
            request = std::move(_requestQueue->front());
            _requestQueue->pop_front();
        }

        bool alreadyLoaded = false;
        {
            // The cache is read last: an image leaves the queue only after its texture is cached.
            std::lock_guard<std::mutex> lock(_loadedImageMutex);
            // A request for a file already on its way goes on without a picture, and finishLoad
            // looks the texture up in the cache: when a.png is asked for twice, the second request
            // can meet the first in the queue, in _uploadingPath or in the cache. Only paths are
            // compared, so the second request's format then has no effect.
            alreadyLoaded = request->fullPath == _uploadingPath ||
                            std::any_of(_loadedImageQueue->begin(), _loadedImageQueue->end(),
                                        [&request](const std::unique_ptr<LoadedImageInfo>& info) {
                                            return info->request->fullPath == request->fullPath;
                                        }) ||
                            isCachedForLoader(request->fullPath);
        }

        Image* image = nullptr;
        if (!alreadyLoaded)
        {
            {
                std::unique_lock<std::mutex> lock(_loadedImageMutex);
                // With two decoded entries waiting, a third decode holds until uploadStep takes
                // one out. Quitting lifts the limit, for the main thread is then in waitForQuit
                // and makes no room.
                _uploadedCondition.wait(lock,
                                        [this] { return _loadedImageQueue->size() < kDecodedAhead || _needQuit; });
            }
            image = new Image();
            if (!image->initWithImageFileThreadSafe(request->fullPath))
                safeRelease(image);
            else if (request->format != Texture2D::PixelFormat::NONE)
                image->convertPixelsTo(request->format);
        }
        // Called before the entry is queued, and so finished before the main thread can see it;
        // called too when the decode failed or was skipped.
        if (request->alongside)
            request->alongside();

        auto info = std::make_unique<LoadedImageInfo>();
        info->request = std::move(request);
        info->image = image;
        {
            std::lock_guard<std::mutex> lock(_loadedImageMutex);
            _loadedImageQueue->push_back(std::move(info));
        }
        _decodedCondition.notify_one();
    }

    {
        std::lock_guard<std::mutex> lock(_requestMutex);
        _requestQueue.reset();
    }
    std::lock_guard<std::mutex> lock(_loadedImageMutex);
    // Images nobody will collect any more.
    for (auto& info : *_loadedImageQueue)
        safeRelease(info->image);
    // A null queue tells the main thread's steps that no loader is left; addImageAsync makes a new
    // one.
    _loadedImageQueue.reset();
}

void TextureCache::releaseUploadedImage(Image* image)
{
    if (image == nullptr)
        return;
    // Only a picture nobody else holds may go to the loader's thread.
    const bool loaderRuns = _loadingThread != nullptr && _loadingThread->joinable() && !_needQuit;
    if (!loaderRuns || image->getReferenceCount() != 1)
    {
        image->release();
        return;
    }
    {
        std::lock_guard<std::mutex> lock(_requestMutex);
        _uploadedImages.push_back(image);
    }
    _sleepCondition.notify_one();
}

void TextureCache::releaseUploadedImages()
{
    std::vector<Image*> uploaded;
    {
        std::lock_guard<std::mutex> lock(_requestMutex);
        uploaded.swap(_uploadedImages);
    }
    for (Image* image : uploaded)
        image->release();
}

void TextureCache::setUploadBytesPerFrame(std::int64_t bytes)
{
    _uploadBytesPerFrame = std::max<std::int64_t>(bytes, 1);
}

void TextureCache::addImageAsyncCallBack(float /*dt*/)
{
    uploadStep(_uploadBytesPerFrame);
}

// Does one thing a call: goes on with the upload under way, or takes the next decoded entry.
// Nothing new starts until a banded picture is whole, which keeps callbacks in request order.
void TextureCache::uploadStep(std::int64_t budget)
{
    if (_upload != nullptr)
    {
        continueUpload(budget);
        return;
    }
    std::unique_ptr<LoadedImageInfo> info;
    {
        std::unique_lock<std::mutex> lock(_loadedImageMutex);
        // Under a virtual clock each frame waits for its image: a run's frames never depend on
        // how fast the loader decodes.
        if (Clock::isVirtual() && _asyncRefCount > 0 && _loadingThread != nullptr && _loadingThread->joinable())
            _decodedCondition.wait(lock, [this] { return _loadedImageQueue == nullptr || !_loadedImageQueue->empty(); });
        if (_loadedImageQueue == nullptr || _loadedImageQueue->empty())
            return;
        info = std::move(_loadedImageQueue->front());
        _loadedImageQueue->pop_front();
        // Set under the same lock as the pop, so that the loader finds the path either in the
        // queue or here and does not decode the file again.
        _uploadingPath = info->request->fullPath;
    }
    _uploadedCondition.notify_one();

    Image* image = info->image;
    if (image == nullptr)
    {
        finishLoad(std::move(info), nullptr);
        return;
    }
    auto* fresh = new Texture2D();
    // By default a picture of up to 2 MiB goes up whole in this call; a larger one only gets its
    // storage now and its rows from a later step on. finishAsyncLoads passes the largest 64-bit
    // value, so it starts no bands.
    if (image->getDataLen() > budget)
    {
        // Allocating the storage is a frame's work of its own: the driver clears it page by page.
        const Texture2D::PixelFormat format = Texture2D::storageFormatFor(image, info->request->format);
        TextureStorageWorker* worker = format != Texture2D::PixelFormat::NONE ? storageWorker() : nullptr;
        const auto& formats = Texture2D::getPixelFormatInfoMap();
        const auto row = formats.find(format);
        const bool offMain = worker != nullptr && row != formats.end() &&
                             worker->allocate(image->getWidth(), image->getHeight(), row->second.internalFormat,
                                              row->second.format, row->second.type);
        if (offMain || fresh->initStorageForImage(image, info->request->format))
        {
            _upload = std::make_unique<BandedUpload>();
            _upload->info = std::move(info);
            _upload->texture = fresh;
            _upload->allocating = offMain;
            _upload->storageFormat = format;
            return;
        }
    }
    if (!fresh->initWithImage(image, info->request->format))
        safeRelease(fresh);
    finishLoad(std::move(info), fresh);
}

TextureStorageWorker* TextureCache::storageWorker()
{
    if (!_storageOffMainThread || _storageWorkerRefused)
        return nullptr;
    // Made at the first picture that needs it. A refusal is remembered, so that later pictures do
    // not try again each time, until waitForQuit forgets it.
    if (_storageWorker == nullptr)
    {
        _storageWorker = TextureStorageWorker::create();
        _storageWorkerRefused = _storageWorker == nullptr;
    }
    return _storageWorker.get();
}

// A false result has two meanings, told apart by _upload->allocating: still true, the worker is
// not done and the caller tries again next frame; false, neither side could make the storage and
// the load has failed.
bool TextureCache::takeStorage(bool wait)
{
    Image* image = _upload->info->image;
    GLuint name = 0;
    if (_storageWorker != nullptr && !_storageWorker->take(wait, &name))
        return false;
    _upload->allocating = false;
    if (name != 0 && _upload->texture->initWithStorage(name, image, _upload->storageFormat))
        return true;
    if (name != 0)
        glDeleteTextures(1, &name);
    // Refused there (or the worker is gone): made here after all.
    return _upload->texture->initStorageForImage(image, _upload->info->request->format);
}

void TextureCache::continueUpload(std::int64_t budget)
{
    // Counted frames must not depend on how fast the worker is.
    const bool wait = Clock::isVirtual() || budget == std::numeric_limits<std::int64_t>::max();
    if (_upload->allocating && !takeStorage(wait))
    {
        if (_upload->allocating)
            return;
        // Moved out before finishLoad, so that a callback which drives further loads finds no
        // upload under way.
        std::unique_ptr<BandedUpload> failed = std::move(_upload);
        safeRelease(failed->texture);
        finishLoad(std::move(failed->info), nullptr);
        return;
    }
    Image* image = _upload->info->image;
    const int height = image->getHeight();
    // A picture 2048 pixels square at four bytes a pixel has 16777216 / 2048 = 8192 bytes a row,
    // so the default budget of 2097152 gives 256 rows a step and eight steps in all. The lower
    // bound of 1 keeps the divisor below from being zero.
    const std::int64_t rowBytes = std::max<std::int64_t>(image->getDataLen() / height, 1);
    const int rows = static_cast<int>(std::clamp<std::int64_t>(budget / rowBytes, 1, height - _upload->rowsDone));
    const bool uploaded = _upload->texture->uploadImageRows(image, _upload->rowsDone, rows);
    _upload->rowsDone += rows;
    if (uploaded && _upload->rowsDone < height)
        return;
    std::unique_ptr<BandedUpload> done = std::move(_upload);
    // One failed band gives up the whole texture; the picture is still there, so finishLoad calls
    // back with null without looking in the cache.
    if (!uploaded)
        safeRelease(done->texture);
    finishLoad(std::move(done->info), done->texture);
}

// Uploaded, failed and duplicate loads all end here. The order matters: cache the texture, clear
// the path, call back, give up the picture, lower the count.
void TextureCache::finishLoad(std::unique_ptr<LoadedImageInfo> info, Texture2D* fresh)
{
    const std::string& key = info->request->fullPath;
    Texture2D* texture = nullptr;
    if (fresh != nullptr)
    {
        {
            std::lock_guard<std::mutex> lock(_texturesMutex);
            const auto [entry, inserted] = _textures.emplace(key, fresh);
            // A texture stored meanwhile (by addImage) stays; the new one would be nobody's.
            if (!inserted)
                fresh->release();
            texture = entry->second;
        }
        // Keeps the texture alive for the callback even if that removes the key from the cache.
        texture->retain();
        texture->autorelease();
    }
    else if (info->image == nullptr)
    {
        // No picture means a failed decode or a file loaded by an earlier request; the cache tells
        // which.
        const auto cached = _textures.find(key);
        texture = cached != _textures.end() ? cached->second : nullptr;
    }
    {
        std::lock_guard<std::mutex> lock(_loadedImageMutex);
        // Cleared only after the insert: were it cleared first, the loader could find the file in
        // neither place and decode it again.
        _uploadingPath.clear();
    }

    if (info->request->callback)
        info->request->callback(texture);
    releaseUploadedImage(info->image);
    info->image = nullptr;

    // Lowered after the callback, so a load asked for from inside it finds a count above 0 and
    // does not schedule the step a second time.
    if (--_asyncRefCount == 0)
        Director::getInstance()->getScheduler()->unscheduleSelector(asyncStep(), this);
}

void TextureCache::finishAsyncLoads()
{
    while (_asyncRefCount > 0 && _loadingThread != nullptr && _loadingThread->joinable())
    {
        if (_upload == nullptr)
        {
            std::unique_lock<std::mutex> lock(_loadedImageMutex);
            _decodedCondition.wait(lock, [this] { return _loadedImageQueue == nullptr || !_loadedImageQueue->empty(); });
            if (_loadedImageQueue == nullptr)
                return;
        }
        uploadStep(std::numeric_limits<std::int64_t>::max());
    }
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const
{
    // The key is tried as given first, because addImage with an Image may have stored the texture
    // under a name that is no file path.
    auto found = _textures.find(key);
    if (found == _textures.end())
        found = _textures.find(FileUtils::getInstance()->fullPathForFilename(key));
    return found != _textures.end() ? found->second : nullptr;
}

void TextureCache::removeTextureForKey(const std::string& key)
{
    auto found = _textures.find(key);
    if (found == _textures.end())
        found = _textures.find(FileUtils::getInstance()->fullPathForFilename(key));
    if (found == _textures.end())
        return;
    Texture2D* texture = found->second;
    {
        std::lock_guard<std::mutex> lock(_texturesMutex);
        _textures.erase(found);
    }
    safeRelease(texture);
}

void TextureCache::removeAllTextures()
{
    std::unordered_map<std::string, Texture2D*> textures;
    {
        std::lock_guard<std::mutex> lock(_texturesMutex);
        // The map is empty before the first release runs. An upload under way is not touched and
        // still caches its texture when whole.
        textures.swap(_textures);
    }
    for (auto& entry : textures)
        safeRelease(entry.second);
}

void TextureCache::waitForQuit()
{
    {
        std::lock_guard<std::mutex> lock(_requestMutex);
        // Set under _requestMutex, so that a loader about to sleep cannot miss the notify. It is
        // atomic because the loader also reads it under _loadedImageMutex.
        _needQuit = true;
    }
    _sleepCondition.notify_one();
    {
        // Taken so that a loader between its check and its wait cannot miss the call.
        std::lock_guard<std::mutex> lock(_loadedImageMutex);
    }
    _uploadedCondition.notify_one();
    if (_loadingThread != nullptr && _loadingThread->joinable())
        _loadingThread->join();
    // What the loader had not freed before it ended.
    releaseUploadedImages();
    // Its context must go while the main one is still there.
    _storageWorker.reset();
    _storageWorkerRefused = false;
}

std::vector<std::string> TextureCache::cachedKeys() const
{
    std::vector<std::string> keys;
    keys.reserve(_textures.size());
    for (const auto& entry : _textures)
        keys.push_back(entry.first);
    return keys;
}

std::string TextureCache::describeCachedTextures() const
{
    std::string text;
    std::uint64_t totalBytes = 0;
    char line[4096];
    for (const auto& [key, texture] : _textures)
    {
        const unsigned int bpp = texture->getBitsPerPixelForFormat();
        // Widened to 64 bits first: 16384 by 16384 pixels at 32 bits are 8589934592 bits, more
        // than a 32-bit number can hold. A 2048-pixel square at 32 bits gives 16777216 bytes,
        // printed as 16384 KB.
        const std::uint64_t bytes =
            std::uint64_t(bpp) * static_cast<unsigned>(texture->getPixelsWide()) * static_cast<unsigned>(texture->getPixelsHigh()) / 8;
        totalBytes += bytes;
        // At most 4094 characters of a line are kept.
        std::snprintf(line, sizeof(line) - 1, "\"%s\" rc=%lu id=%lu %lu x %lu @ %ld bpp => %lu KB\n", key.c_str(),
                      static_cast<unsigned long>(texture->getReferenceCount()),
                      static_cast<unsigned long>(texture->getName()),
                      static_cast<unsigned long>(texture->getPixelsWide()),
                      static_cast<unsigned long>(texture->getPixelsHigh()), static_cast<long>(bpp),
                      static_cast<unsigned long>(bytes / 1024));
        text += line;
    }
    std::snprintf(line, sizeof(line) - 1, "TextureCache dumpDebugInfo: %ld textures, for %lu KB (%.2f MB)\n",
                  static_cast<long>(_textures.size()), static_cast<unsigned long>(totalBytes / 1024),
                  static_cast<double>(totalBytes) / 1048576.0);
    text += line;
    return text;
}

} // namespace engine
