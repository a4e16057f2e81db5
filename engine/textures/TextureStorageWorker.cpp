/*
 * Makes empty GL textures on a second thread, through a single job slot guarded by _mutex.
 * allocate fills the slot and wakes threadMain, which makes the storage in the shared context and
 * publishes the name; take then hands the name over and frees the slot for the next job.
 */
#include "textures/TextureStorageWorker.h"

#include "base/Log.h"
#include "platform/SharedGLContext.h"

namespace engine {

std::unique_ptr<TextureStorageWorker> TextureStorageWorker::create()
{
    std::unique_ptr<SharedGLContext> context = SharedGLContext::create();
    if (context == nullptr)
        return nullptr;
    return std::make_unique<TextureStorageWorker>(std::move(context));
}

TextureStorageWorker::TextureStorageWorker(std::unique_ptr<SharedGLContext> context) : _context(std::move(context))
{
    // Started in the body, once the mutex, the condition and the flags declared after _thread are
    // constructed, since the new thread uses them.
    _thread = std::thread(&TextureStorageWorker::threadMain, this);
}

TextureStorageWorker::~TextureStorageWorker()
{
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _quit = true;
    }
    _changed.notify_all();
    if (_thread.joinable())
        _thread.join();
}

bool TextureStorageWorker::allocate(int width, int height, GLenum internalFormat, GLenum format, GLenum type)
{
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (_pending || _made)
            return false;
        _job = Job{width, height, internalFormat, format, type};
        _pending = true;
    }
    _changed.notify_all();
    return true;
}

bool TextureStorageWorker::take(bool wait, GLuint* name)
{
    std::unique_lock<std::mutex> lock(_mutex);
    if (wait)
        _changed.wait(lock, [this] { return !_pending; });
    if (!_made)
        return false;
    *name = _name;
    _name = 0;
    _made = false;
    return true;
}

void TextureStorageWorker::threadMain()
{
    const bool current = _context->makeCurrent();
    if (!current)
        log("TextureStorageWorker: the shared context cannot be made current here; every texture is refused");
    std::unique_lock<std::mutex> lock(_mutex);
    while (true)
    {
        _changed.wait(lock, [this] { return _pending || _quit; });
        if (!_pending)
            break;
        const Job job = _job;
        // Unlocked for the GL work, or allocate and a take without wait would block the main
        // thread for as long as it lasts.
        lock.unlock();
        GLuint name = 0;
        if (current)
        {
            glGenTextures(1, &name);
            glBindTexture(GL_TEXTURE_2D, name);
            // Clears errors left from before, so that the check below speaks for glTexImage2D; the
            // bound of 16 keeps a context that goes on reporting errors from holding the thread
            // here.
            for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i)
            {
            }
            glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(job.internalFormat), job.width, job.height, 0,
                         job.format, job.type, nullptr);
            if (glGetError() != GL_NO_ERROR)
            {
                glDeleteTextures(1, &name);
                name = 0;
            }
            glBindTexture(GL_TEXTURE_2D, 0);
            // The main context may bind the texture only once its storage is complete here.
            glFinish();
        }
        lock.lock();
        _name = name;
        _pending = false;
        // Set even when the name is 0, so that a refused texture still answers take and its caller
        // can fall back.
        _made = true;
        _changed.notify_all();
    }
    if (_made && _name != 0 && current)
        glDeleteTextures(1, &_name);
    _context->release();
}

} // namespace engine
