#include "platform/DeviceText.h"

#include "base/Configuration.h"
#include "base/Log.h"
#include "text/FontDefinition.h"
#include "text/TextEncoding.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <condition_variable>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <unordered_map>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace {

// No GPU takes a larger texture; the configuration's own limit applies once it is known.
constexpr long kMaxTextureSide = 16384;

// "Fonts/Marker Felt.ttf" names the system font "Marker Felt".
std::string systemFontName(const std::string& fontName)
{
    std::string name = fontName;
    const std::size_t slash = name.rfind('/');
    if (slash != std::string::npos)
        name = name.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0)
        name = name.substr(0, dot);
    return name;
}

// The process's own fontconfig configuration, given back at exit.
class FontConfiguration
{
public:
    FontConfiguration() : _config(FcInitLoadConfigAndFonts()) {}
    ~FontConfiguration()
    {
        if (_config != nullptr)
            FcConfigDestroy(_config);
    }
    FontConfiguration(const FontConfiguration&) = delete;
    FontConfiguration& operator=(const FontConfiguration&) = delete;

    FcConfig* get() const { return _config; }

private:
    FcConfig* _config;
};

FontConfiguration& fontConfiguration()
{
    static FontConfiguration configuration;
    return configuration;
}

// A request for the family's scalable faces, with the configuration's substitutions; the
// caller destroys it.
FcPattern* scalablePattern(FcConfig* config, const std::string& family)
{
    FcPattern* pattern = FcPatternCreate();
    if (!family.empty())
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    return pattern;
}

// Faces already looked up, by family.
std::unordered_map<std::string, std::string>& fontFiles()
{
    static std::unordered_map<std::string, std::string> files;
    return files;
}

// The face file fontconfig picks for a family; its nearest match stands in for a missing one.
std::string fontFileFor(const std::string& family)
{
    std::unordered_map<std::string, std::string>& files = fontFiles();
    auto found = files.find(family);
    if (found != files.end())
        return found->second;

    std::string file;
    if (FcConfig* config = fontConfiguration().get())
    {
        FcPattern* pattern = scalablePattern(config, family);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(config, pattern, &result);
        FcChar8* path = nullptr;
        if (match != nullptr && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path != nullptr)
            file = reinterpret_cast<const char*>(path);
        if (match != nullptr)
            FcPatternDestroy(match);
        FcPatternDestroy(pattern);
    }
    files[family] = file;
    return file;
}

// A face that may stand in for the letters the family's own face lacks.
struct FallbackFace
{
    std::string file;
    int index = 0;
    bool bold = false;
    FcCharSet* charset = nullptr;
};

// The faces after a family's own, in fontconfig's order of preference, and which of them draws
// each letter already asked for (-1: none does).
class FallbackFaces
{
public:
    FallbackFaces() = default;
    FallbackFaces(const FallbackFaces&) = delete;
    FallbackFaces& operator=(const FallbackFaces&) = delete;
    ~FallbackFaces()
    {
        for (FallbackFace& face : faces)
            FcCharSetDestroy(face.charset);
    }

    std::vector<FallbackFace> faces;
    std::unordered_map<char32_t, int> chosen;
};

std::unordered_map<std::string, std::unique_ptr<FallbackFaces>>& fallbackFaces()
{
    static std::unordered_map<std::string, std::unique_ptr<FallbackFaces>> faces;
    return faces;
}

FallbackFaces& fallbacksFor(const std::string& family)
{
    std::unique_ptr<FallbackFaces>& entry = fallbackFaces()[family];
    if (entry)
        return *entry;
    entry = std::make_unique<FallbackFaces>();
    FcConfig* config = fontConfiguration().get();
    if (config == nullptr)
        return *entry;
    FcPattern* pattern = scalablePattern(config, family);
    FcResult result = FcResultNoMatch;
    FcFontSet* sorted = FcFontSort(config, pattern, FcTrue, nullptr, &result);
    for (int i = 0; sorted != nullptr && i < sorted->nfont; ++i)
    {
        FcPattern* font = sorted->fonts[i];
        FcChar8* path = nullptr;
        FcCharSet* charset = nullptr;
        FcBool outline = FcFalse;
        FcBool color = FcFalse;
        if (FcPatternGetString(font, FC_FILE, 0, &path) != FcResultMatch || path == nullptr ||
            FcPatternGetCharSet(font, FC_CHARSET, 0, &charset) != FcResultMatch || charset == nullptr)
            continue;
        // The coverage is blended as grey levels: colour and bitmap-only faces cannot be drawn so.
        if (FcPatternGetBool(font, FC_OUTLINE, 0, &outline) == FcResultMatch && !outline)
            continue;
        if (FcPatternGetBool(font, FC_COLOR, 0, &color) == FcResultMatch && color)
            continue;
        FallbackFace face;
        face.file = reinterpret_cast<const char*>(path);
        FcPatternGetInteger(font, FC_INDEX, 0, &face.index);
        int weight = FC_WEIGHT_REGULAR;
        FcPatternGetInteger(font, FC_WEIGHT, 0, &weight);
        face.bold = weight >= FC_WEIGHT_DEMIBOLD;
        face.charset = FcCharSetCopy(charset);
        entry->faces.push_back(std::move(face));
    }
    if (sorted != nullptr)
        FcFontSetDestroy(sorted);
    FcPatternDestroy(pattern);
    return *entry;
}

FT_Library library()
{
    static FT_Library handle = nullptr;
    static bool tried = false;
    if (!tried)
    {
        tried = true;
        if (FT_Init_FreeType(&handle) != 0)
            handle = nullptr;
    }
    return handle;
}

struct FaceCloser
{
    void operator()(FT_FaceRec_* face) const { FT_Done_Face(face); }
};
using FacePtr = std::unique_ptr<FT_FaceRec_, FaceCloser>;

struct StrokerCloser
{
    void operator()(FT_StrokerRec_* stroker) const { FT_Stroker_Done(stroker); }
};
using StrokerPtr = std::unique_ptr<FT_StrokerRec_, StrokerCloser>;

struct GlyphCloser
{
    void operator()(FT_GlyphRec_* glyph) const { FT_Done_Glyph(glyph); }
};
using GlyphPtr = std::unique_ptr<FT_GlyphRec_, GlyphCloser>;

std::vector<char32_t> toCodePoints(const std::u16string& units)
{
    std::vector<char32_t> points;
    points.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i)
    {
        const char32_t unit = units[i];
        if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < units.size())
        {
            points.push_back(0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        }
        else
            points.push_back(unit);
    }
    return points;
}

struct Line
{
    std::vector<char32_t> characters;
    long width26_6 = 0;
};

struct Canvas
{
    unsigned char* pixels;
    int width;
    int height;

    // Source-over of a premultiplied colour scaled by each coverage byte.
    void blend(const FT_Bitmap& bitmap, int left, int top, const Color3B& color)
    {
        const long pitch = std::abs(bitmap.pitch);
        for (unsigned row = 0; row < bitmap.rows; ++row)
        {
            const int y = top + static_cast<int>(row);
            if (y < 0 || y >= height)
                continue;
            for (unsigned column = 0; column < bitmap.width; ++column)
            {
                const int x = left + static_cast<int>(column);
                if (x < 0 || x >= width)
                    continue;
                const unsigned coverage = bitmap.buffer[row * pitch + column];
                if (coverage == 0)
                    continue;
                unsigned char* pixel = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
                const unsigned inverse = 255 - coverage;
                pixel[0] = static_cast<unsigned char>((color.r * coverage + pixel[0] * inverse) / 255);
                pixel[1] = static_cast<unsigned char>((color.g * coverage + pixel[1] * inverse) / 255);
                pixel[2] = static_cast<unsigned char>((color.b * coverage + pixel[2] * inverse) / 255);
                pixel[3] = static_cast<unsigned char>((255 * coverage + pixel[3] * inverse) / 255);
            }
        }
    }
};

// A glyph's advance and coverage as FreeType hints and renders it.
struct Glyph
{
    bool loaded = false;
    long advance = 0;
    FT_Bitmap bitmap{};
    int left = 0;
    int top = 0;
    std::vector<unsigned char> coverage;
};

// Copies a rendered bitmap into the glyph, which then owns its coverage.
void keepBitmap(Glyph& glyph, const FT_Bitmap& bitmap, int left, int top)
{
    glyph.bitmap = bitmap;
    glyph.left = left;
    glyph.top = top;
    const std::size_t bytes = static_cast<std::size_t>(std::abs(bitmap.pitch)) * bitmap.rows;
    if (bitmap.buffer != nullptr && bytes > 0)
        glyph.coverage.assign(bitmap.buffer, bitmap.buffer + bytes);
    glyph.bitmap.buffer = glyph.coverage.empty() ? nullptr : glyph.coverage.data();
    if (glyph.bitmap.buffer == nullptr)
        glyph.bitmap.rows = glyph.bitmap.width = 0;
}

// Faces stay open and glyphs stay rendered across texts: opening a face file and running the
// hinting for every text and letter cost most of a screen's build. Both are bounded, the least
// recently used going first.
constexpr std::size_t kMaxOpenFaces = 24;
constexpr std::size_t kMaxGlyphBytes = 4u << 20;
// Glyphs rendered ahead fill the cache up to this much, and the letters and styles they are
// rendered for are bounded too: a script of thousands of letters has only those drawn so far
// rendered ahead, up to this many.
constexpr std::size_t kWarmedUpTo = 3u << 20;
constexpr std::size_t kMaxAlphabet = 400;
constexpr std::size_t kMaxStyles = 48;

// A face file mapped once for every size open on it: a mapping per face counted the pages each
// face read once more in the process's resident size.
struct MappedFile
{
    void* bytes = MAP_FAILED;
    std::size_t size = 0;

    MappedFile() = default;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    ~MappedFile()
    {
        if (bytes != MAP_FAILED)
            ::munmap(bytes, size);
    }
};

std::shared_ptr<MappedFile> mapFile(const std::string& path)
{
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return nullptr;
    auto mapped = std::make_shared<MappedFile>();
    struct stat info;
    if (::fstat(descriptor, &info) == 0 && info.st_size > 0)
    {
        mapped->size = static_cast<std::size_t>(info.st_size);
        mapped->bytes = ::mmap(nullptr, mapped->size, PROT_READ, MAP_PRIVATE, descriptor, 0);
    }
    ::close(descriptor);
    return mapped->bytes != MAP_FAILED ? mapped : nullptr;
}

struct OpenFace
{
    std::string file;
    int index = 0;
    unsigned pixelSize = 0;
    // The text that last used it: a face a text is still drawing with is never closed under it.
    std::uint64_t lastText = 0;
    // Told apart from the faces opened before it, so that the glyphs of a closed face are never taken.
    std::uint64_t serial = 0;
    // Before the face, which reads from it until it is done.
    std::shared_ptr<MappedFile> bytes;
    FacePtr face;
};

struct GlyphKey
{
    std::uint64_t face = 0;
    FT_Fixed stroke = 0; // 0 for the fill
    char32_t character = 0;
    bool embolden = false;

    bool operator==(const GlyphKey& other) const
    {
        return face == other.face && stroke == other.stroke && character == other.character &&
               embolden == other.embolden;
    }
};

struct GlyphKeyHash
{
    std::size_t operator()(const GlyphKey& key) const
    {
        std::size_t hash = std::hash<std::uint64_t>()(key.face);
        hash = hash * 1000003u ^ std::hash<long>()(static_cast<long>(key.stroke));
        hash = hash * 1000003u ^ std::hash<char32_t>()(key.character);
        return hash * 2u + (key.embolden ? 1u : 0u);
    }
};

// One glyph's fill as the cache keeps it, from whichever thread renders it: the same calls give
// the same coverage.
void renderFill(FT_Face raw, char32_t character, bool embolden, Glyph& glyph)
{
    if (!embolden)
    {
        if (FT_Load_Char(raw, character, FT_LOAD_RENDER) != 0)
            return;
    }
    else if (FT_Load_Char(raw, character, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0 ||
             (FT_GlyphSlot_Embolden(raw->glyph), FT_Render_Glyph(raw->glyph, FT_RENDER_MODE_NORMAL) != 0))
        return;
    const FT_GlyphSlot slot = raw->glyph;
    glyph.loaded = true;
    glyph.advance = slot->advance.x;
    keepBitmap(glyph, slot->bitmap, slot->bitmap_left, slot->bitmap_top);
}

// The outline of `radius` (26.6) around the glyph; `stroker` is made on first use.
void renderStroke(FT_Library library, StrokerPtr& stroker, FT_Face face, FT_Fixed radius, char32_t character,
                  bool embolden, Glyph& out)
{
    if (!stroker)
    {
        FT_Stroker raw = nullptr;
        if (FT_Stroker_New(library, &raw) != 0)
            return;
        stroker.reset(raw);
    }
    FT_Stroker_Set(stroker.get(), radius, FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
    if (FT_Load_Char(face, character, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0 ||
        face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        return;
    if (embolden)
        FT_GlyphSlot_Embolden(face->glyph);
    FT_Glyph raw = nullptr;
    if (FT_Get_Glyph(face->glyph, &raw) != 0)
        return;
    GlyphPtr glyph(raw);
    FT_Glyph stroked = glyph.release();
    if (FT_Glyph_Stroke(&stroked, stroker.get(), 1) != 0)
    {
        FT_Done_Glyph(stroked);
        return;
    }
    glyph.reset(stroked);
    FT_Glyph bitmapGlyph = glyph.release();
    if (FT_Glyph_To_Bitmap(&bitmapGlyph, FT_RENDER_MODE_NORMAL, nullptr, 1) != 0)
    {
        FT_Done_Glyph(bitmapGlyph);
        return;
    }
    glyph.reset(bitmapGlyph);
    const auto* rendered = reinterpret_cast<FT_BitmapGlyph>(bitmapGlyph);
    out.loaded = true;
    keepBitmap(out, rendered->bitmap, rendered->left, rendered->top);
}

// Texts may be drawn from any thread: FreeType's library and the cache are used by one at a time.
std::mutex& textMutex()
{
    static std::mutex mutex;
    return mutex;
}

// The letters of the styles texts were drawn in, rendered ahead on a thread of its own: the first
// text in a style renders its own letters, and the next ones (a popup's other labels, the next
// popup) find theirs ready instead of running the hinting for each on the thread that builds
// them. The thread has FreeType's library and faces of its own and takes the text lock only to
// look in the cache and to add to it.
class GlyphWarmer
{
public:
    struct Style
    {
        std::uint64_t face = 0;
        FT_Fixed stroke = 0;
        bool embolden = false;
        std::shared_ptr<MappedFile> bytes;
        int index = 0;
        unsigned pixelSize = 0;
    };
    // What the thread renders for a style: the letters not yet cached. Called with the lock held.
    using Missing = std::function<std::vector<char32_t>(const Style&)>;
    // Adds what was rendered, unless the style's face went meanwhile. Called with the lock held.
    using Add = std::function<void(const Style&, std::vector<std::pair<char32_t, Glyph>>&)>;

    GlyphWarmer(Missing missing, Add add) : _missing(std::move(missing)), _add(std::move(add)) {}
    GlyphWarmer(const GlyphWarmer&) = delete;
    GlyphWarmer& operator=(const GlyphWarmer&) = delete;
    ~GlyphWarmer()
    {
        {
            const std::lock_guard<std::mutex> lock(textMutex());
            _quit = true;
        }
        _wake.notify_all();
        if (_thread.joinable())
            _thread.join();
    }

    // With the lock held.
    void ask(const Style& style)
    {
        if (!_enabled)
            return;
        for (const Style& pending : _pending)
            if (pending.face == style.face && pending.stroke == style.stroke && pending.embolden == style.embolden)
                return;
        _pending.push_back(style);
        if (!_thread.joinable())
            _thread = std::thread([this] { run(); });
        _wake.notify_one();
    }
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool enabled() const { return _enabled; }
    // With the lock held in `lock`: until nothing asked for is left to render.
    void waitIdle(std::unique_lock<std::mutex>& lock)
    {
        _idle.wait(lock, [this] { return _quit || (_pending.empty() && !_busy); });
    }
    std::size_t warmed() const { return _warmed; }

private:
    struct WarmFace
    {
        std::shared_ptr<MappedFile> bytes;
        FacePtr face;
    };

    void run()
    {
        FT_Library library = nullptr;
        const bool started = FT_Init_FreeType(&library) == 0;
        {
            StrokerPtr stroker;
            std::unordered_map<std::uint64_t, WarmFace> faces;
            std::unique_lock<std::mutex> lock(textMutex());
            for (;;)
            {
                _wake.wait(lock, [this] { return _quit || !_pending.empty(); });
                if (_quit)
                    break;
                const Style style = _pending.front();
                _pending.pop_front();
                const std::vector<char32_t> letters = started ? _missing(style) : std::vector<char32_t>();
                if (letters.empty())
                {
                    _idle.notify_all();
                    continue;
                }
                _busy = true;
                lock.unlock();
                std::vector<std::pair<char32_t, Glyph>> rendered;
                if (FT_Face face = faceFor(library, faces, style))
                    for (char32_t letter : letters)
                    {
                        if (_quit)
                            break;
                        Glyph glyph;
                        if (style.stroke == 0)
                            renderFill(face, letter, style.embolden, glyph);
                        else
                            renderStroke(library, stroker, face, style.stroke == -1 ? 0 : style.stroke, letter,
                                         style.embolden, glyph);
                        rendered.emplace_back(letter, std::move(glyph));
                    }
                lock.lock();
                _busy = false;
                _warmed += rendered.size();
                _add(style, rendered);
                _idle.notify_all();
            }
            _idle.notify_all();
            lock.unlock();
        }
        if (started)
            FT_Done_FreeType(library);
    }

    // The thread's own face for a style's face, opened on first use; a face of its own per size.
    static FT_Face faceFor(FT_Library library, std::unordered_map<std::uint64_t, WarmFace>& faces, const Style& style)
    {
        auto found = faces.find(style.face);
        if (found != faces.end())
            return found->second.face.get();
        // Faces the text thread closed are not kept open here either.
        if (faces.size() >= kMaxOpenFaces)
            faces.clear();
        FT_Face raw = nullptr;
        if (!style.bytes || FT_New_Memory_Face(library, static_cast<const FT_Byte*>(style.bytes->bytes),
                                               static_cast<FT_Long>(style.bytes->size), style.index, &raw) != 0)
            return nullptr;
        FacePtr opened(raw);
        if (FT_Set_Pixel_Sizes(raw, 0, style.pixelSize) != 0)
            return nullptr;
        WarmFace& entry = faces[style.face];
        entry.bytes = style.bytes;
        entry.face = std::move(opened);
        return raw;
    }

    Missing _missing;
    Add _add;
    std::thread _thread;
    std::condition_variable _wake;
    std::condition_variable _idle;
    std::deque<Style> _pending;
    bool _busy = false;
    std::atomic<bool> _quit{false};
    bool _enabled = true;
    std::size_t _warmed = 0;
};

class GlyphCache
{
public:
    // Starts a text: the faces it opens or uses stay open until the next one.
    void beginText() { ++_text; }

    // The face of `file` at `pixelSize`, opened on first use; null when it cannot be.
    OpenFace* face(const std::string& file, int index, unsigned pixelSize)
    {
        for (auto it = _faces.begin(); it != _faces.end(); ++it)
        {
            if (it->pixelSize == pixelSize && it->index == index && it->file == file)
            {
                _faces.splice(_faces.begin(), _faces, it);
                _faces.front().lastText = _text;
                return &_faces.front();
            }
        }
        std::shared_ptr<MappedFile> bytes = _files[file].lock();
        if (!bytes)
        {
            bytes = mapFile(file);
            _files[file] = bytes;
        }
        FT_Face raw = nullptr;
        if (library() == nullptr || !bytes ||
            FT_New_Memory_Face(library(), static_cast<const FT_Byte*>(bytes->bytes), static_cast<FT_Long>(bytes->size),
                               index, &raw) != 0)
            return nullptr;
        FacePtr opened(raw);
        if (FT_Set_Pixel_Sizes(raw, 0, pixelSize) != 0)
            return nullptr;
        if (_faces.size() >= kMaxOpenFaces && _faces.back().lastText != _text)
            _faces.pop_back();
        _faces.push_front(OpenFace{file, index, pixelSize, _text, ++_serial, std::move(bytes), std::move(opened)});
        return &_faces.front();
    }

    // `embolden` thickens a regular face's letter to stand beside a bold one.
    const Glyph& fill(const OpenFace& face, char32_t character, bool embolden)
    {
        return glyph(GlyphKey{face.serial, 0, character, embolden}, face,
                     [&](Glyph& glyph) { renderFill(face.face.get(), character, embolden, glyph); });
    }

    // The outline of `strokeSize` pixels around the glyph.
    const Glyph& stroke(const OpenFace& face, float strokeSize, char32_t character, bool embolden)
    {
        const auto radius = static_cast<FT_Fixed>(strokeSize * 32.0f);
        return glyph(GlyphKey{face.serial, radius == 0 ? -1 : radius, character, embolden}, face, [&](Glyph& glyph) {
            renderStroke(library(), _stroker, face.face.get(), radius, character, embolden, glyph);
        });
    }

    GlyphWarmer& warmer() { return _warmer; }
    // Glyphs rendered by the threads that draw texts.
    std::size_t drawn() const { return _drawn; }
    void clear()
    {
        _glyphs.clear();
        _index.clear();
        _glyphBytes = 0;
        _styles.clear();
    }

private:
    struct Entry
    {
        GlyphKey key;
        Glyph glyph;
    };

    template <typename Render>
    const Glyph& glyph(const GlyphKey& key, const OpenFace& face, Render&& render)
    {
        auto found = _index.find(key);
        if (found != _index.end())
        {
            _glyphs.splice(_glyphs.begin(), _glyphs, found->second);
            return found->second->glyph;
        }
        Entry entry{key, Glyph()};
        render(entry.glyph);
        ++_drawn;
        noteMiss(key, face);
        return keep(std::move(entry), true);
    }

    // At the front, as the one used last, or at the back, as a glyph no text has used yet.
    Glyph& keep(Entry&& entry, bool front)
    {
        const std::size_t bytes = entry.glyph.coverage.size() + sizeof(Entry);
        while (!_glyphs.empty() && _glyphBytes + bytes > kMaxGlyphBytes)
            evictLast();
        const GlyphKey key = entry.key;
        const auto at = front ? _glyphs.begin() : _glyphs.end();
        const auto kept = _glyphs.insert(at, std::move(entry));
        // The coverage moved with the entry: its bitmap points into the new place.
        Glyph& stored = kept->glyph;
        stored.bitmap.buffer = stored.coverage.empty() ? nullptr : stored.coverage.data();
        _glyphBytes += bytes;
        _index.emplace(key, kept);
        return stored;
    }

    void evictLast()
    {
        _glyphBytes -= _glyphs.back().glyph.coverage.size() + sizeof(Entry);
        _index.erase(_glyphs.back().key);
        _glyphs.pop_back();
    }

    struct StyleKey
    {
        std::uint64_t face;
        FT_Fixed stroke;
        bool embolden;
        bool operator<(const StyleKey& other) const
        {
            return std::tie(face, stroke, embolden) < std::tie(other.face, other.stroke, other.embolden);
        }
    };

    // A letter rendered here: a style seen for the first time has the letters drawn so far
    // rendered ahead, and a letter seen for the first time is rendered ahead in every style.
    void noteMiss(const GlyphKey& key, const OpenFace& face)
    {
        if (!_warmer.enabled())
            return;
        if (_alphabet.empty())
            for (char32_t c = 0x20; c < 0x7F; ++c)
                _alphabet.push_back(c);
        const bool newLetter = _alphabet.size() < kMaxAlphabet &&
                               std::find(_alphabet.begin(), _alphabet.end(), key.character) == _alphabet.end();
        if (newLetter)
            _alphabet.push_back(key.character);
        const StyleKey style{key.face, key.stroke, key.embolden};
        const bool newStyle = _styles.count(style) == 0;
        if (newStyle)
        {
            if (_styles.size() >= kMaxStyles)
                _styles.erase(_styles.begin());
            _styles.emplace(style, GlyphWarmer::Style{key.face, key.stroke, key.embolden, face.bytes, face.index,
                                                      face.pixelSize});
            _warmer.ask(_styles.at(style));
        }
        else if (newLetter)
            for (const auto& known : _styles)
                _warmer.ask(known.second);
    }

    // The letters drawn so far that the style has no glyph of.
    std::vector<char32_t> missing(const GlyphWarmer::Style& style) const
    {
        std::vector<char32_t> letters;
        if (!faceOpen(style.face) || _glyphBytes > kWarmedUpTo)
            return letters;
        for (char32_t letter : _alphabet)
            if (_index.count(GlyphKey{style.face, style.stroke, letter, style.embolden}) == 0)
                letters.push_back(letter);
        return letters;
    }

    // Glyphs rendered ahead go in only while their face is open and the cache has room to spare:
    // they never push out a glyph a text has used.
    void add(const GlyphWarmer::Style& style, std::vector<std::pair<char32_t, Glyph>>& rendered)
    {
        if (!faceOpen(style.face))
            return;
        for (auto& letter : rendered)
        {
            const GlyphKey key{style.face, style.stroke, letter.first, style.embolden};
            if (_glyphBytes + letter.second.coverage.size() + sizeof(Entry) > kWarmedUpTo)
                break;
            if (_index.count(key) == 0)
                keep(Entry{key, std::move(letter.second)}, false);
        }
    }

    bool faceOpen(std::uint64_t serial) const
    {
        for (const OpenFace& face : _faces)
            if (face.serial == serial)
                return true;
        return false;
    }

    std::unordered_map<std::string, std::weak_ptr<MappedFile>> _files;
    std::list<OpenFace> _faces;
    std::uint64_t _serial = 0;
    std::uint64_t _text = 0;
    std::list<Entry> _glyphs;
    std::unordered_map<GlyphKey, std::list<Entry>::iterator, GlyphKeyHash> _index;
    std::size_t _glyphBytes = 0;
    StrokerPtr _stroker;
    std::size_t _drawn = 0;
    // Printable ASCII, then each letter as texts first draw it.
    std::vector<char32_t> _alphabet;
    std::map<StyleKey, GlyphWarmer::Style> _styles;
    // Last: its thread goes before what it reads.
    GlyphWarmer _warmer{[this](const GlyphWarmer::Style& style) { return missing(style); },
                        [this](const GlyphWarmer::Style& style, std::vector<std::pair<char32_t, Glyph>>& rendered) {
                            add(style, rendered);
                        }};
};

GlyphCache& glyphCache()
{
    static GlyphCache cache;
    return cache;
}

// Letters no installed face draws, each logged once.
std::set<char32_t>& reportedMissing()
{
    static std::set<char32_t> letters;
    return letters;
}

// The advances and coverage of one text, from the shared cache: each letter from the style's
// face, or from the first face after it that has the letter, at the same size.
class GlyphCoverage
{
public:
    GlyphCoverage(const OpenFace& face, const std::string& family)
        : _face(face), _family(family), _bold((face.face->style_flags & FT_STYLE_FLAG_BOLD) != 0)
    {
    }

    long advance(char32_t character)
    {
        const Choice choice = choose(character);
        return glyphCache().fill(*choice.face, character, choice.embolden).advance;
    }

    void draw(char32_t character, int penX, int baseline, Canvas& canvas, const Color3B& color)
    {
        const Choice choice = choose(character);
        const Glyph& glyph = glyphCache().fill(*choice.face, character, choice.embolden);
        if (glyph.loaded && glyph.bitmap.buffer != nullptr)
            canvas.blend(glyph.bitmap, penX + glyph.left, baseline - glyph.top, color);
    }

    void drawStroke(char32_t character, float strokeSize, int penX, int baseline, Canvas& canvas,
                    const Color3B& color)
    {
        const Choice choice = choose(character);
        const Glyph& glyph = glyphCache().stroke(*choice.face, strokeSize, character, choice.embolden);
        if (glyph.loaded && glyph.bitmap.buffer != nullptr)
            canvas.blend(glyph.bitmap, penX + glyph.left, baseline - glyph.top, color);
    }

private:
    struct Choice
    {
        const OpenFace* face;
        bool embolden;
    };

    Choice choose(char32_t character)
    {
        if (character < 0x20 || FT_Get_Char_Index(_face.face.get(), character) != 0)
            return {&_face, false};
        auto known = _chosen.find(character);
        if (known != _chosen.end())
            return known->second;
        Choice choice{&_face, false};
        FallbackFaces& fallbacks = fallbacksFor(_family);
        auto picked = fallbacks.chosen.find(character);
        if (picked == fallbacks.chosen.end())
        {
            int found = -1;
            for (std::size_t i = 0; i < fallbacks.faces.size() && found < 0; ++i)
                if (FcCharSetHasChar(fallbacks.faces[i].charset, character))
                    found = static_cast<int>(i);
            picked = fallbacks.chosen.emplace(character, found).first;
        }
        const OpenFace* face = nullptr;
        if (picked->second >= 0)
        {
            const FallbackFace& fallback = fallbacks.faces[static_cast<std::size_t>(picked->second)];
            face = glyphCache().face(fallback.file, fallback.index, _face.pixelSize);
            if (face != nullptr && FT_Get_Char_Index(face->face.get(), character) != 0)
                choice = {face, _bold && !fallback.bold};
            else
                face = nullptr;
        }
        // The style's own face then draws its box for the letter.
        if (face == nullptr && reportedMissing().insert(character).second)
            log("getTextureDataForText: no installed face draws U+%04X", static_cast<unsigned>(character));
        _chosen.emplace(character, choice);
        return choice;
    }

    const OpenFace& _face;
    std::string _family;
    bool _bold;
    std::unordered_map<char32_t, Choice> _chosen;
};

// Scripts written without spaces, whose lines may break between any two letters.
bool breaksAnywhere(char32_t c)
{
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

// Punctuation that closes what comes before it, never the first on a line.
bool closesBefore(char32_t c)
{
    static const std::u32string closing =
        U"\uFF0C\u3002\uFF01\uFF1F\u3001\uFF1A\uFF1B\u300D\u300F\uFF09\u300B\u3009\u3011\u3015\u3017"
        U"\u301E\uFF3D\uFF5D\uFF0E\u2026\u2025\u00B7\u30FB\u30FC\u2019\u201D\uFF05\u301C\uFF5E"
        U"!?,.:;)]}%\u00BB";
    return closing.find(c) != std::u32string::npos;
}

// Punctuation that opens what comes after it, never the last on a line.
bool opensAfter(char32_t c)
{
    static const std::u32string opening = U"\u300C\u300E\uFF08\u300A\u3008\u3010\u3014\u3016\u301D\uFF3B\uFF5B"
                                          U"\u2018\u201C([{\u00AB";
    return opening.find(c) != std::u32string::npos;
}

// Whether a line may break between two letters that are not spaces.
bool mayBreakBetween(char32_t before, char32_t after)
{
    if (closesBefore(after) || opensAfter(before))
        return false;
    return breaksAnywhere(before) || breaksAnywhere(after);
}

class TextLayout
{
public:
    explicit TextLayout(GlyphCoverage& glyphs) : _glyphs(glyphs) {}

    long advance(char32_t character) { return _glyphs.advance(character); }

    // Breaks at "\n", then wraps words (or, for a word wider than the line, characters) at
    // `maxWidth` pixels; 0 never wraps.
    std::vector<Line> breakLines(const std::vector<char32_t>& text, long maxWidth)
    {
        std::vector<Line> lines;
        std::vector<char32_t> paragraph;
        for (std::size_t i = 0; i <= text.size(); ++i)
        {
            if (i < text.size() && text[i] != U'\n')
            {
                paragraph.push_back(text[i]);
                continue;
            }
            wrapParagraph(paragraph, maxWidth * 64, lines);
            paragraph.clear();
        }
        return lines;
    }

private:
    void wrapParagraph(const std::vector<char32_t>& paragraph, long maxWidth26_6, std::vector<Line>& lines)
    {
        Line line;
        std::size_t i = 0;
        while (i < paragraph.size())
        {
            const bool space = paragraph[i] == U' ';
            std::size_t end = i;
            long wordWidth = 0;
            while (end < paragraph.size() && (paragraph[end] == U' ') == space &&
                   (space || end == i || !mayBreakBetween(paragraph[end - 1], paragraph[end])))
                wordWidth += advance(paragraph[end++]);

            if (maxWidth26_6 > 0 && line.width26_6 + wordWidth > maxWidth26_6 && !space)
            {
                if (!line.characters.empty())
                {
                    trimTrailingSpaces(line);
                    lines.push_back(line);
                    line = Line();
                }
                // A word wider than a whole line is cut between characters.
                for (std::size_t c = i; c < end; ++c)
                {
                    const long width = advance(paragraph[c]);
                    if (!line.characters.empty() && line.width26_6 + width > maxWidth26_6)
                    {
                        lines.push_back(line);
                        line = Line();
                    }
                    line.characters.push_back(paragraph[c]);
                    line.width26_6 += width;
                }
            }
            else if (!(space && maxWidth26_6 > 0 && line.characters.empty() && !lines.empty()))
            {
                line.characters.insert(line.characters.end(), paragraph.begin() + static_cast<long>(i),
                                       paragraph.begin() + static_cast<long>(end));
                line.width26_6 += wordWidth;
            }
            i = end;
        }
        lines.push_back(line);
    }

    void trimTrailingSpaces(Line& line)
    {
        while (!line.characters.empty() && line.characters.back() == U' ')
        {
            line.width26_6 -= advance(line.characters.back());
            line.characters.pop_back();
        }
    }

    GlyphCoverage& _glyphs;
};


} // namespace

bool addFontConfigurationFile(const std::string& path)
{
    // fontconfig resolves a name it cannot open against its own folder: only a file is taken.
    if (path.empty() || access(path.c_str(), R_OK) != 0)
        return false;
    std::lock_guard<std::mutex> lock(textMutex());
    FcConfig* config = fontConfiguration().get();
    if (config == nullptr
        || FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>(path.c_str()), FcTrue) != FcTrue)
        return false;
    fontFiles().clear();
    fallbackFaces().clear();
    return true;
}

namespace {

// Lays the text out and, unless only its size is asked for, draws it. `laidOut` tells whether the
// text has a size, drawn or not.
Data layOutText(const char* text, const FontDefinition& textDefinition, int alignment, int& width, int& height,
                bool& hasPremultipliedAlpha, bool measureOnly, bool& laidOut)
{
    laidOut = false;
    std::u16string units;
    if (text == nullptr || !UTF8ToUTF16(text, units) || textDefinition.fontSize <= 0)
        return Data();
    std::lock_guard<std::mutex> lock(textMutex());
    if (library() == nullptr)
        return Data();
    const std::string family = systemFontName(textDefinition.fontName);
    const std::string file = fontFileFor(family);
    glyphCache().beginText();
    const OpenFace* face = file.empty() ? nullptr
                                        : glyphCache().face(file, 0, static_cast<unsigned>(textDefinition.fontSize));
    if (face == nullptr)
        return Data();
    FT_Face rawFace = face->face.get();

    const int configuredSide = Configuration::getInstance()->getMaxTextureSize();
    const long maxSide = configuredSide > 0 ? std::min<long>(configuredSide, kMaxTextureSide) : kMaxTextureSide;
    // Checked as floats: sizes beyond the limit could not even be converted to integers.
    const float strokeSize = textDefinition.stroke.strokeEnabled ? textDefinition.stroke.strokeSize : 0.0f;
    if (!(textDefinition.dimensions.width <= maxSide && textDefinition.dimensions.height <= maxSide &&
          strokeSize <= maxSide))
    {
        if (!measureOnly)
            log("getTextureDataForText: a text of %g x %g pixels is too large to draw",
                textDefinition.dimensions.width, textDefinition.dimensions.height);
        return Data();
    }
    const auto constraintWidth = static_cast<long>(std::max(0.0f, textDefinition.dimensions.width));
    const auto constraintHeight = static_cast<long>(std::max(0.0f, textDefinition.dimensions.height));
    GlyphCoverage coverage(*face, family);
    TextLayout layout(coverage);
    const std::vector<Line> lines = layout.breakLines(toCodePoints(units), constraintWidth);

    const long lineHeight = (rawFace->size->metrics.height + 63) >> 6;
    const long ascender = (rawFace->size->metrics.ascender + 63) >> 6;
    long textWidth = 0;
    for (const Line& line : lines)
        textWidth = std::max(textWidth, (line.width26_6 + 63) >> 6);
    const long textHeight = lineHeight * static_cast<long>(lines.size());

    const bool stroke = textDefinition.stroke.strokeEnabled;
    const long strokeAllowance = strokeSize > 0.0f ? static_cast<long>(std::ceil(strokeSize)) : 0;
    // A fixed size larger than the text is the box the text is placed in.
    const long boxWidth = std::max(textWidth, constraintWidth);
    const long boxHeight = std::max(textHeight, constraintHeight);
    const long bitmapWidth = boxWidth + 2 * strokeAllowance;
    const long bitmapHeight = boxHeight + 2 * strokeAllowance;
    if (bitmapWidth <= 0 || bitmapHeight <= 0)
        return Data();
    if (bitmapWidth > maxSide || bitmapHeight > maxSide)
    {
        if (!measureOnly)
            log("getTextureDataForText: a text of %ld x %ld pixels is too large to draw", bitmapWidth, bitmapHeight);
        return Data();
    }
    if (measureOnly)
    {
        width = static_cast<int>(bitmapWidth);
        height = static_cast<int>(bitmapHeight);
        laidOut = true;
        return Data();
    }

    long startY = 0;
    if (textHeight < constraintHeight)
    {
        const int vertical = (alignment >> 4) & 0x0F;
        if (vertical == 3)
            startY = static_cast<long>((constraintHeight - textHeight) * 0.5);
        else if (vertical == 2)
            startY = constraintHeight - textHeight;
    }
    const int horizontal = alignment & 0x0F;

    // Drawn straight into the buffer handed back.
    const auto byteCount = static_cast<std::size_t>(bitmapWidth * bitmapHeight * 4);
    auto* bytes = static_cast<unsigned char*>(std::calloc(byteCount, 1));
    if (bytes == nullptr)
        return Data();
    Data data;
    data.fastSet(bytes, static_cast<std::int64_t>(byteCount));
    Canvas canvas{bytes, static_cast<int>(bitmapWidth), static_cast<int>(bitmapHeight)};

    const bool outlined = stroke && textDefinition.stroke.strokeSize > 0.0f;
    // The stroke goes under the whole text, then the fill over it.
    for (int pass = outlined ? 0 : 1; pass < 2; ++pass)
    {
        long top = strokeAllowance + startY;
        for (const Line& line : lines)
        {
            const long lineWidth = (line.width26_6 + 63) >> 6;
            long penX = strokeAllowance;
            if (horizontal == 3)
                penX += (boxWidth - lineWidth) / 2;
            else if (horizontal == 2)
                penX += boxWidth - lineWidth;
            long pen26_6 = penX * 64;
            const int baseline = static_cast<int>(top + ascender);
            for (char32_t character : line.characters)
            {
                const int x = static_cast<int>(pen26_6 >> 6);
                if (pass == 0)
                    coverage.drawStroke(character, textDefinition.stroke.strokeSize, x, baseline, canvas,
                                        textDefinition.stroke.strokeColor);
                else
                    coverage.draw(character, x, baseline, canvas, textDefinition.fontFillColor);
                pen26_6 += layout.advance(character);
            }
            top += lineHeight;
        }
    }

    width = static_cast<int>(bitmapWidth);
    height = static_cast<int>(bitmapHeight);
    hasPremultipliedAlpha = true;
    laidOut = true;
    return data;
}

} // namespace

Data getTextureDataForText(const char* text, const FontDefinition& textDefinition, int alignment, int& width,
                           int& height, bool& hasPremultipliedAlpha)
{
    bool laidOut = false;
    return layOutText(text, textDefinition, alignment, width, height, hasPremultipliedAlpha, false, laidOut);
}

bool measureTextForDefinition(const char* text, const FontDefinition& textDefinition, int alignment, int& width,
                              int& height)
{
    bool laidOut = false;
    bool premultiplied = false;
    layOutText(text, textDefinition, alignment, width, height, premultiplied, true, laidOut);
    return laidOut;
}

void setGlyphsRenderedAhead(bool on)
{
    const std::lock_guard<std::mutex> lock(textMutex());
    glyphCache().warmer().setEnabled(on);
}

GlyphCounts waitForGlyphsAhead()
{
    std::unique_lock<std::mutex> lock(textMutex());
    GlyphCache& cache = glyphCache();
    cache.warmer().waitIdle(lock);
    return GlyphCounts{cache.drawn(), cache.warmer().warmed()};
}

void clearGlyphCache()
{
    std::unique_lock<std::mutex> lock(textMutex());
    GlyphCache& cache = glyphCache();
    cache.warmer().waitIdle(lock);
    cache.clear();
}

} // namespace engine
