#pragma once

#include "base/Ref.h"
#include "textures/Texture2D.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace engine {

class Image;
class TextureStorageWorker;

// One texture per image file, keyed by the file's full path, so that everything naming the
// same file shares one GL texture. The director owns the one instance. Public operations,
// callbacks and all GL work are for the main thread; the loader thread only reads and decodes
// files.
class TextureCache : public Ref
{
public:
    using Callback = std::function<void(Texture2D*)>;

    TextureCache();
    // waitForQuit() must have run before: the director's purge calls it.
    ~TextureCache() override;

    virtual std::string getDescription() const;

    // The cached texture for the file, decoded and uploaded on first use; null when the name
    // resolves to nothing or the file cannot be decoded or uploaded. Owned by the cache.
    Texture2D* addImage(const std::string& path);
    // The texture under `key`, else a new one made from the decoded image and cached there.
    Texture2D* addImage(Image* image, const std::string& key);
    // Decodes on the loader thread and calls back on the main thread, at most one image per
    // frame, in request order; a cached file calls back before this returns. A failed load
    // calls back with null. A picture of more bytes than a frame's upload budget goes up in
    // bands of rows over several frames and is cached and called back once it is whole.
    virtual void addImageAsync(const std::string& path, const Callback& callback);
    // As above, uploaded in `format` (NONE: the default format at upload time), so that a
    // caller need not hold the default format until its image arrives.
    void addImageAsync(const std::string& path, const Callback& callback, Texture2D::PixelFormat format);
    // As above, with `alongside` run on the loader thread after the decode and before the callback (here,
    // before it, when the picture is cached): for reading what goes with the picture off the main thread.
    // It may touch nothing the main thread uses meanwhile.
    void addImageAsync(const std::string& path, const Callback& callback, Texture2D::PixelFormat format,
                       std::function<void()> alongside);

    // The bytes of pixels an asynchronous load uploads in one frame; at least one row a frame.
    void setUploadBytesPerFrame(std::int64_t bytes);
    std::int64_t getUploadBytesPerFrame() const { return _uploadBytesPerFrame; }
    // Whether the storage of a picture that goes up in bands is made on a thread of its own, in
    // a context sharing the current one's objects, when one can be made (else here, in a frame
    // of its own). On by default.
    void setStorageOffMainThread(bool offMainThread) { _storageOffMainThread = offMainThread; }

    // Blocks until every asynchronous load asked for so far is decoded, uploaded and called
    // back, here on the main thread; for runs that count frames instead of timing them.
    void finishAsyncLoads();

    // By the key, else by its full path; null when neither is cached.
    Texture2D* getTextureForKey(const std::string& key) const;
    void removeTextureForKey(const std::string& key);
    void removeAllTextures();

    // Stops the loader thread and waits for it.
    void waitForQuit();

    // The keys (full paths) of the cached textures, in no order.
    std::vector<std::string> cachedKeys() const;

    // One line per texture with its size in memory, then the totals.
    std::string describeCachedTextures() const;

    // The per-frame step that finishes one asynchronous load; scheduled while loads are due.
    void addImageAsyncCallBack(float dt);

private:
    struct AsyncLoadRequest
    {
        std::string fullPath;
        Callback callback;
        Texture2D::PixelFormat format = Texture2D::PixelFormat::NONE;
        std::function<void()> alongside;
    };

    struct LoadedImageInfo
    {
        std::unique_ptr<AsyncLoadRequest> request;
        Image* image = nullptr; // retained; null when nothing was decoded
    };

    // A picture going up band by band; neither cached nor called back until whole.
    struct BandedUpload
    {
        std::unique_ptr<LoadedImageInfo> info;
        Texture2D* texture = nullptr; // owned until cached
        int rowsDone = 0;
        // The storage is being made by the worker, in this format.
        bool allocating = false;
        Texture2D::PixelFormat storageFormat = Texture2D::PixelFormat::NONE;
    };

    // Spends up to `budget` bytes on the upload under way, else starts the next decoded one.
    void uploadStep(std::int64_t budget);
    void continueUpload(std::int64_t budget);
    // The storage the worker made, else made here; false when neither is there yet.
    bool takeStorage(bool wait);
    TextureStorageWorker* storageWorker();
    // Caches the texture (null: nothing uploaded), calls back and ends the request.
    void finishLoad(std::unique_ptr<LoadedImageInfo> info, Texture2D* fresh);
    void loadImageThreadMain();
    // A decoded picture whose pixels are up: the loader frees it, for giving back a mapping of
    // several MiB costs the frame a millisecond or more. Released here when no loader runs.
    void releaseUploadedImage(Image* image);
    void releaseUploadedImages();
    bool isCachedForLoader(const std::string& fullPath) const;
    void insertTexture(const std::string& key, Texture2D* texture);

    std::unique_ptr<std::thread> _loadingThread;
    std::unique_ptr<std::deque<std::unique_ptr<AsyncLoadRequest>>> _requestQueue;
    std::unique_ptr<std::deque<std::unique_ptr<LoadedImageInfo>>> _loadedImageQueue;
    std::mutex _requestMutex;
    std::mutex _loadedImageMutex;
    std::string _uploadingPath; // popped from the loaded queue, not cached yet; under _loadedImageMutex
    std::condition_variable _sleepCondition;
    std::vector<Image*> _uploadedImages; // for the loader to free; under _requestMutex
    // The loader decodes ahead of the uploads by at most kDecodedAhead images, so that a set
    // of large pictures never sits decoded in memory all at once.
    static constexpr std::size_t kDecodedAhead = 2;
    std::condition_variable _uploadedCondition; // with _loadedImageMutex
    std::condition_variable _decodedCondition;  // with _loadedImageMutex
    std::atomic<bool> _needQuit{false};
    std::int32_t _asyncRefCount = 0;
    std::unique_ptr<BandedUpload> _upload;
    // A 2048-pixel-square picture of four bytes a pixel in eight frames.
    std::int64_t _uploadBytesPerFrame = 2 * 1024 * 1024;
    bool _storageOffMainThread = true;
    bool _storageWorkerRefused = false; // no shared context: not asked again
    std::unique_ptr<TextureStorageWorker> _storageWorker;
    // Written only on the main thread, under _texturesMutex, so that the loader's look-ups
    // never race with inserts and removals.
    std::unordered_map<std::string, Texture2D*> _textures; // each retained once
    mutable std::mutex _texturesMutex;
};

} // namespace engine
