#include "textures/HeldTextureStorage.h"

#include "platform/HeapPolicy.h"
#include "renderer/GLStateCache.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#if defined(__linux__)
#include <sys/mman.h>
#include <sys/uio.h>
#include <unistd.h>
#endif

namespace engine {

std::vector<HeldTextureStorage::Marked> HeldTextureStorage::_marked;

bool HeldTextureStorage::applies()
{
#if defined(__linux__)
    // Elsewhere the storage is the GPU's, and what the process holds of a texture is the driver's
    // own staging, which must not be touched. Without the heap policy a freed sheet's block may be
    // handed out again with its markers still in it, and its new owner's pages would go.
    if (!HeapPolicy::applied())
        return false;
    static const bool software = [] {
        const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        return renderer != nullptr && std::strstr(renderer, "llvmpipe") != nullptr;
    }();
    return software;
#else
    return false;
#endif
}

void HeldTextureStorage::deleting(GLuint name, int width, int height)
{
    if (name == 0 || width < 4 || height < 2 ||
        static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4 < FROM_BYTES || !applies())
        return;
    static std::mt19937_64 random{std::random_device{}()};
    Marked marked;
    for (std::size_t i = 0; i < marked.first.size(); i += 8)
    {
        const std::uint64_t a = random();
        const std::uint64_t b = random();
        std::memcpy(marked.first.data() + i, &a, 8);
        std::memcpy(marked.last.data() + i, &b, 8);
    }
    marked.rowBytes = static_cast<std::size_t>(width) * 4;
    marked.height = height;
    GLint unpack = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpack);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    GL::bindTexture2D(name);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 4, 1, GL_RGBA, GL_UNSIGNED_BYTE, marked.first.data());
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, height - 1, 4, 1, GL_RGBA, GL_UNSIGNED_BYTE, marked.last.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, unpack);
    if (glGetError() == GL_NO_ERROR)
        _marked.push_back(marked);
}

std::size_t HeldTextureStorage::pending()
{
    return _marked.size();
}

std::size_t HeldTextureStorage::frameDone()
{
    if (_marked.empty())
        return 0;
    std::size_t given = 0;
#if defined(__linux__)
    // No wait for the driver: writing the markers waited for every draw that read the texture,
    // and none could be sent after its delete.
    std::size_t smallest = SIZE_MAX;
    for (const Marked& marked : _marked)
        smallest = std::min(smallest, marked.rowBytes * static_cast<std::size_t>(marked.height));
    // The driver's storage is private, anonymous and writable; so are the heap and the threads'
    // stacks, which the second marker's distance tells apart.
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line) && !_marked.empty();)
    {
        std::istringstream fields(line);
        std::string range, permissions, offset, device, path;
        unsigned long inode = 1;
        fields >> range >> permissions >> offset >> device >> inode >> path;
        if (inode != 0 || !path.empty() || permissions.size() < 4 || permissions.compare(0, 2, "rw") != 0 ||
            permissions[3] != 'p')
            continue;
        const std::size_t dash = range.find('-');
        const std::uintptr_t begin = std::stoull(range.substr(0, dash), nullptr, 16);
        const std::uintptr_t end = std::stoull(range.substr(dash + 1), nullptr, 16);
        if (end - begin >= smallest && end - begin <= AREAS_UP_TO)
            given += giveBack(begin, end);
    }
#endif
    _marked.clear();
    return given;
}

std::size_t HeldTextureStorage::giveBack(std::uintptr_t begin, std::uintptr_t end)
{
    std::size_t given = 0;
#if defined(__linux__)
    const std::uintptr_t page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    // The storage has a mapping of its own, its first texel the allocator's and the driver's
    // headers past a page's start.
    constexpr std::size_t HEADS = 128;
    constexpr std::size_t PAGES_A_READ = 1024;
    constexpr std::size_t MARKER = 16;
    std::vector<unsigned char> resident((end - begin + page - 1) / page);
    if (::mincore(reinterpret_cast<void*>(begin), end - begin, resident.data()) != 0)
        return 0;
    // A marked texture's rows were all written, so its pages are all resident: only the start of
    // a run of resident pages as long as the shortest is looked at.
    std::size_t shortest = SIZE_MAX;
    for (const Marked& marked : _marked)
        shortest = std::min(shortest, marked.rowBytes * static_cast<std::size_t>(marked.height - 1) / page + 1);
    std::vector<std::uintptr_t> pages;
    std::size_t run = 0;
    for (std::size_t i = resident.size(); i-- > 0;)
    {
        run = (resident[i] & 1) != 0 ? run + 1 : 0;
        if (run >= shortest)
            pages.push_back(begin + i * page);
    }
    std::reverse(pages.begin(), pages.end());
    // Other threads map and unmap blocks meanwhile: memory is read through the kernel, which
    // reports a page gone instead of faulting.
    const auto read = [](std::uintptr_t from, void* into, std::size_t bytes) {
        iovec local{into, bytes};
        iovec remote{reinterpret_cast<void*>(from), bytes};
        return ::process_vm_readv(::getpid(), &local, 1, &remote, 1, 0) == static_cast<ssize_t>(bytes);
    };
    std::vector<unsigned char> heads(PAGES_A_READ * HEADS);
    std::vector<iovec> remote;
    for (std::size_t first = 0; first < pages.size() && !_marked.empty(); first += PAGES_A_READ)
    {
        const std::size_t count = std::min(PAGES_A_READ, pages.size() - first);
        remote.clear();
        for (std::size_t i = 0; i < count; ++i)
            remote.push_back(iovec{reinterpret_cast<void*>(pages[first + i]), HEADS});
        iovec local{heads.data(), count * HEADS};
        const ssize_t got = ::process_vm_readv(::getpid(), &local, 1, remote.data(), count, 0);
        const std::size_t whole = got > 0 ? static_cast<std::size_t>(got) / HEADS : 0;
        for (std::size_t i = 0; i < whole; ++i)
            for (std::size_t offset = 0; offset + MARKER <= HEADS; offset += MARKER)
            {
                const unsigned char* head = heads.data() + i * HEADS + offset;
                for (auto marked = _marked.begin(); marked != _marked.end(); ++marked)
                {
                    if (std::memcmp(head, marked->first.data(), MARKER) != 0)
                        continue;
                    const std::uintptr_t texel = pages[first + i] + offset;
                    const std::uintptr_t lastRow = texel + marked->rowBytes * static_cast<std::size_t>(marked->height - 1);
                    std::array<std::uint8_t, MARKER> found{};
                    if (lastRow + MARKER > end || !read(lastRow, found.data(), MARKER) || found != marked->last)
                        continue;
                    // Only whole pages between the markers: the headers and the last row stay.
                    const std::uintptr_t from = (texel + MARKER + page - 1) / page * page;
                    const std::uintptr_t to = lastRow / page * page;
                    if (to > from)
                        ::madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
                    _marked.erase(marked);
                    ++given;
                    break;
                }
            }
    }
#else
    (void)begin;
    (void)end;
#endif
    return given;
}

} // namespace engine
