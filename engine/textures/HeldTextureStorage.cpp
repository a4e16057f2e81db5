#include "textures/HeldTextureStorage.h"

#include "platform/HeapPolicy.h"
#include "renderer/GLStateCache.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#if defined(__linux__)
#include <fcntl.h>
#include <malloc.h>
#include <sys/mman.h>
#include <sys/uio.h>
#include <unistd.h>
#endif

namespace engine {

std::vector<HeldTextureStorage::Marked> HeldTextureStorage::_marked;
std::vector<HeldTextureStorage::Marked> HeldTextureStorage::_waiting;
std::vector<HeldTextureStorage::Marked> HeldTextureStorage::_searched;
std::vector<HeldTextureStorage::Region> HeldTextureStorage::_regions;
std::size_t HeldTextureStorage::_region = 0;
std::uintptr_t HeldTextureStorage::_cursor = 0;
std::size_t HeldTextureStorage::_mappedBefore = 0;
bool HeldTextureStorage::_mappedKnown = false;

namespace {

// The storage has a mapping of its own, its first texel the allocator's and the driver's headers
// past a page's start.
constexpr std::size_t HEADS = 128;
constexpr std::size_t PAGES_A_READ = 1024;
constexpr std::size_t MARKER = 16;

// Other threads map and unmap blocks meanwhile: memory is read through the kernel, which
// reports a page gone instead of faulting.
bool readMemory(std::uintptr_t from, void* into, std::size_t bytes)
{
#if defined(__linux__)
    iovec local{into, bytes};
    iovec remote{reinterpret_cast<void*>(from), bytes};
    return ::process_vm_readv(::getpid(), &local, 1, &remote, 1, 0) == static_cast<ssize_t>(bytes);
#else
    (void)from;
    (void)into;
    (void)bytes;
    return false;
#endif
}

} // namespace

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
    if (glGetError() != GL_NO_ERROR)
        return;
    _marked.push_back(marked);
    _mappedKnown = mappedBytes(_mappedBefore);
}

void HeldTextureStorage::deleted()
{
    if (!_mappedKnown || _marked.empty())
        return;
    _mappedKnown = false;
    std::size_t now = 0;
    // A texture no batch still holds has its mapping unmapped in the delete; another thread's
    // block mapped meanwhile hides that, and then the storage is looked for as before.
    const Marked& last = _marked.back();
    if (mappedBytes(now) && now < _mappedBefore && _mappedBefore - now >= last.rowBytes * static_cast<std::size_t>(last.height))
        _marked.pop_back();
}

bool HeldTextureStorage::mappedBytes(std::size_t& bytes)
{
#if defined(__GLIBC__) && defined(__GLIBC_PREREQ)
#if __GLIBC_PREREQ(2, 33)
    bytes = ::mallinfo2().hblkhd;
    return true;
#endif
#endif
    (void)bytes;
    return false;
}

std::size_t HeldTextureStorage::pending()
{
    return _marked.size() + _waiting.size() + _searched.size();
}

std::vector<HeldTextureStorage::Region> HeldTextureStorage::regions()
{
    std::vector<Region> found;
#if defined(__linux__)
    std::size_t smallest = SIZE_MAX;
    for (const Marked& marked : _searched)
        smallest = std::min(smallest, marked.rowBytes * static_cast<std::size_t>(marked.height));
    // The driver's storage is private, anonymous and writable; so are the heap and the threads'
    // stacks, which the second marker's distance tells apart. Read whole and parsed by hand: a
    // stream a line cost a millisecond over the driver's many mappings.
    std::string text;
    const int file = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return found;
    char block[65536];
    for (ssize_t got; (got = ::read(file, block, sizeof block)) > 0;)
        text.append(block, static_cast<std::size_t>(got));
    ::close(file);
    for (std::size_t at = 0; at < text.size();)
    {
        std::size_t lineEnd = text.find('\n', at);
        if (lineEnd == std::string::npos)
            lineEnd = text.size();
        const char* line = text.c_str() + at;
        text[lineEnd] = '\0';
        at = lineEnd + 1;
        // begin-end perms offset device inode [path]
        char* next = nullptr;
        const std::uintptr_t begin = std::strtoull(line, &next, 16);
        if (*next != '-')
            continue;
        const std::uintptr_t end = std::strtoull(next + 1, &next, 16);
        if (*next != ' ' || std::strlen(next) < 5 || next[1] != 'r' || next[2] != 'w' || next[4] != 'p')
            continue;
        next += 5;
        std::strtoull(next, &next, 16); // offset
        while (*next == ' ')
            ++next;
        while (*next != ' ' && *next != '\0') // device
            ++next;
        const unsigned long long inode = std::strtoull(next, &next, 10);
        while (*next == ' ')
            ++next;
        if (inode == 0 && *next == '\0' && end - begin >= smallest && end - begin <= AREAS_UP_TO)
            found.push_back(Region{begin, end});
    }
#endif
    return found;
}

std::size_t HeldTextureStorage::frameDone()
{
    if (_marked.empty() && _waiting.empty() && _searched.empty())
        return 0;
    _mappedKnown = false;
    std::size_t given = 0;
    // No wait for the driver: writing the markers waited for every draw that read the texture,
    // and none could be sent after its delete. The frame that deleted them, where a scene went
    // and the next was built, is left alone: they are looked for at the end of the next one.
    if (!_waiting.empty())
    {
        _searched.insert(_searched.end(), _waiting.begin(), _waiting.end());
        _waiting.clear();
        _regions = regions();
        for (const Region& region : _regions)
            if (!_searched.empty())
                given += walkMappings(region);
        _region = 0;
        _cursor = 0;
    }
    _waiting.swap(_marked);
    if (!_searched.empty())
        given += scanPages(PAGES_A_FRAME);
    if (_searched.empty() || _region >= _regions.size())
    {
        _searched.clear();
        _regions.clear();
    }
    return given;
}

std::size_t HeldTextureStorage::match(std::uintptr_t page, const unsigned char* heads, std::uintptr_t regionEnd)
{
    std::size_t given = 0;
#if defined(__linux__)
    const std::uintptr_t pageSize = HeapPolicy::pageBytes();
    for (std::size_t offset = 0; offset + MARKER <= HEADS && !_searched.empty(); offset += MARKER)
    {
        const unsigned char* head = heads + offset;
        for (auto marked = _searched.begin(); marked != _searched.end(); ++marked)
        {
            if (std::memcmp(head, marked->first.data(), MARKER) != 0)
                continue;
            const std::uintptr_t texel = page + offset;
            const std::uintptr_t lastRow = texel + marked->rowBytes * static_cast<std::size_t>(marked->height - 1);
            std::array<std::uint8_t, MARKER> found{};
            if (lastRow + MARKER > regionEnd || !readMemory(lastRow, found.data(), MARKER) || found != marked->last)
                continue;
            // Only whole pages between the markers: the headers and the last row stay.
            const std::uintptr_t from = (texel + MARKER + pageSize - 1) / pageSize * pageSize;
            const std::uintptr_t to = lastRow / pageSize * pageSize;
            if (to > from)
                ::madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
            _searched.erase(marked);
            ++given;
            break;
        }
    }
#else
    (void)page;
    (void)heads;
    (void)regionEnd;
#endif
    return given;
}

std::size_t HeldTextureStorage::walkMappings(const Region& region)
{
    std::size_t given = 0;
    const std::uintptr_t page = HeapPolicy::pageBytes();
    // Mappings made one after another merge into one region, and the allocator heads each of its
    // own with a zero and its length, flagged as mapped: the storage is at one of those heads.
    constexpr std::size_t MAPPED_FLAG = 2;
    std::array<unsigned char, HEADS> heads{};
    for (std::uintptr_t at = region.begin; at + HEADS <= region.end && !_searched.empty();)
    {
        if (!readMemory(at, heads.data(), HEADS))
            break;
        given += match(at, heads.data(), region.end);
        std::size_t previous = 0;
        std::size_t size = 0;
        std::memcpy(&previous, heads.data(), sizeof previous);
        std::memcpy(&size, heads.data() + sizeof previous, sizeof size);
        const std::size_t length = size & ~static_cast<std::size_t>(7);
        if (previous != 0 || (size & MAPPED_FLAG) == 0 || length == 0 || length % page != 0 || length > region.end - at)
            break;
        at += length;
    }
    return given;
}

std::size_t HeldTextureStorage::scanPages(std::size_t budget)
{
    std::size_t given = 0;
#if defined(__linux__)
    const std::uintptr_t page = HeapPolicy::pageBytes();
    std::vector<unsigned char> heads(PAGES_A_READ * HEADS);
    std::vector<iovec> remote;
    std::vector<std::uintptr_t> pages;
    while (budget > 0 && _region < _regions.size() && !_searched.empty())
    {
        const Region region = _regions[_region];
        const std::uintptr_t begin = std::max(region.begin, _cursor);
        // A region unmapped since the list was read has nothing left to look at.
        std::vector<unsigned char> resident((region.end - begin + page - 1) / page);
        if (begin >= region.end || ::mincore(reinterpret_cast<void*>(begin), region.end - begin, resident.data()) != 0)
        {
            ++_region;
            _cursor = 0;
            continue;
        }
        // A marked texture's rows were all written, so its pages are all resident: only the start
        // of a run of resident pages as long as the shortest is looked at.
        std::size_t shortest = SIZE_MAX;
        for (const Marked& marked : _searched)
            shortest = std::min(shortest, marked.rowBytes * static_cast<std::size_t>(marked.height - 1) / page + 1);
        pages.clear();
        std::size_t run = 0;
        for (std::size_t i = resident.size(); i-- > 0;)
        {
            run = (resident[i] & 1) != 0 ? run + 1 : 0;
            if (run >= shortest)
                pages.push_back(begin + i * page);
        }
        std::reverse(pages.begin(), pages.end());
        std::size_t looked = 0;
        while (looked < pages.size() && budget > 0 && !_searched.empty())
        {
            const std::size_t count = std::min({PAGES_A_READ, pages.size() - looked, budget});
            remote.clear();
            for (std::size_t i = 0; i < count; ++i)
                remote.push_back(iovec{reinterpret_cast<void*>(pages[looked + i]), HEADS});
            iovec local{heads.data(), count * HEADS};
            const ssize_t got = ::process_vm_readv(::getpid(), &local, 1, remote.data(), count, 0);
            const std::size_t whole = got > 0 ? static_cast<std::size_t>(got) / HEADS : 0;
            for (std::size_t i = 0; i < whole && !_searched.empty(); ++i)
                given += match(pages[looked + i], heads.data() + i * HEADS, region.end);
            looked += count;
            budget -= count;
        }
        if (looked < pages.size())
            _cursor = pages[looked];
        else
        {
            ++_region;
            _cursor = 0;
        }
    }
#else
    (void)budget;
    _region = _regions.size();
#endif
    return given;
}

} // namespace engine
