#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Variant;

using VariantVector = std::vector<Variant>;
using VariantMap = std::unordered_map<std::string, Variant>;
using VariantIntMap = std::unordered_map<int, Variant>;

// A tagged value with value semantics: copying deep-copies its text, list or map.
// Kinds STRING to INT_KEY_MAP always own a heap object (an empty one at least).
class Variant
{
public:
    enum class Type : std::int32_t
    {
        NONE = 0,
        BYTE,
        INTEGER,
        FLOAT,
        DOUBLE,
        BOOLEAN,
        STRING,
        VECTOR,
        MAP,
        INT_KEY_MAP,
    };

    static const Variant Null;

    Variant();
    Variant(int value);
    Variant(float value);
    Variant(double value);
    Variant(bool value);
    // A null pointer gives an empty STRING, not NONE.
    Variant(const char* text);
    Variant(const std::string& text);
    Variant(const VariantVector& vector);
    Variant(const VariantMap& map);
    // Takes over the entries; `map` is left empty.
    Variant(VariantMap&& map);
    Variant(const Variant& other);
    Variant(Variant&& other) noexcept;
    ~Variant();

    // BYTE has no constructor of its own so that plain chars keep meaning INTEGER.
    static Variant fromByte(std::uint8_t value);

    Variant& operator=(const Variant& other);
    Variant& operator=(Variant&& other) noexcept;

    // Frees any heap payload and returns to NONE.
    void clear();
    // Changing kind discards the old payload; the new container kinds start empty.
    // Resetting to the current kind keeps everything.
    void reset(Type type);

    Type getType() const { return _type; }

    int asInt() const;
    float asFloat() const;
    double asDouble() const;
    // For text, only "0" and "false" are false.
    bool asBool() const;
    std::string asString() const;

    // No kind check beyond an assertion: test getType() first.
    VariantVector& asVariantVector();
    const VariantVector& asVariantVector() const;
    VariantMap& asVariantMap();
    const VariantMap& asVariantMap() const;
    VariantIntMap& asIntKeyMap();
    const VariantIntMap& asIntKeyMap() const;

    // A newline, then a tab-indented dump of the value, one line per scalar.
    std::string getDescription() const;

private:
    union Payload
    {
        std::uint8_t byteVal;
        std::int32_t intVal;
        float floatVal;
        double doubleVal;
        bool boolVal;
        std::string* strVal;
        VariantVector* vectorVal;
        VariantMap* mapVal;
        VariantIntMap* intKeyMapVal;
    };

    void describe(std::string& out, int depth) const;

    Payload _field;
    Type _type;
};

extern const VariantVector VariantVectorNull;
extern const VariantMap VariantMapNull;
extern const VariantIntMap VariantIntMapNull;

} // namespace engine
