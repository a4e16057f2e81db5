#pragma once

#include "renderer/OpenGL.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace engine {

class SharedGLContext;

// Makes the storage of a large texture on a thread of its own, in a context sharing objects with
// the main one: a software driver clears new storage page by page, 16 MiB of it a frame's worth
// of the main thread's time. One texture at a time; made and used on the main thread.
class TextureStorageWorker
{
public:
    // Null when no context can be shared with the current one.
    static std::unique_ptr<TextureStorageWorker> create();
    explicit TextureStorageWorker(std::unique_ptr<SharedGLContext> context);
    TextureStorageWorker(const TextureStorageWorker&) = delete;
    TextureStorageWorker& operator=(const TextureStorageWorker&) = delete;
    // Waits for the texture under way; one never taken is deleted.
    ~TextureStorageWorker();

    // Starts making a texture with one empty level of the size and format; false while another
    // is under way or not taken.
    bool allocate(int width, int height, GLenum internalFormat, GLenum format, GLenum type);
    // True once the texture asked for is made (or waited for, with `wait`), its name in `name`:
    // 0 when the driver refused it. The name is the caller's from then on.
    bool take(bool wait, GLuint* name);

private:
    struct Job
    {
        int width = 0;
        int height = 0;
        GLenum internalFormat = 0;
        GLenum format = 0;
        GLenum type = 0;
    };

    void threadMain();

    std::unique_ptr<SharedGLContext> _context;
    std::thread _thread;
    std::mutex _mutex;
    std::condition_variable _changed;
    Job _job;
    bool _pending = false; // asked for, not made yet
    bool _made = false;    // made, not taken yet
    GLuint _name = 0;
    bool _quit = false;
};

} // namespace engine
