#include "data/Variant.h"

#include "base/Macros.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <iomanip>
#include <sstream>
#include <utility>

namespace engine {

namespace {

// Numbers from files may lie beyond int or be no number at all; converting those is undefined.
int truncatedToInt(double value)
{
    if (std::isnan(value))
        return 0;
    return static_cast<int>(std::clamp(value, double(INT_MIN), double(INT_MAX)));
}

} // namespace

const Variant Variant::Null;
const VariantVector VariantVectorNull;
const VariantMap VariantMapNull;
const VariantIntMap VariantIntMapNull;

namespace {

void appendIndent(std::string& out, int depth)
{
    out.append(static_cast<std::size_t>(depth), '\t');
}

VariantMap* newMap()
{
    auto* map = new VariantMap();
    map->max_load_factor(1.0f);
    return map;
}

VariantIntMap* newIntKeyMap()
{
    auto* map = new VariantIntMap();
    map->max_load_factor(1.0f);
    return map;
}

} // namespace

Variant::Variant() : _type(Type::NONE)
{
    _field.doubleVal = 0.0;
    _field.strVal = nullptr;
}

Variant::Variant(int value) : Variant()
{
    _field.intVal = value;
    _type = Type::INTEGER;
}

Variant::Variant(float value) : Variant()
{
    _field.floatVal = value;
    _type = Type::FLOAT;
}

Variant::Variant(double value) : Variant()
{
    _field.doubleVal = value;
    _type = Type::DOUBLE;
}

Variant::Variant(bool value) : Variant()
{
    _field.boolVal = value;
    _type = Type::BOOLEAN;
}

Variant::Variant(const char* text) : Variant()
{
    _field.strVal = new std::string(text != nullptr ? text : "");
    _type = Type::STRING;
}

Variant::Variant(const std::string& text) : Variant()
{
    _field.strVal = new std::string(text);
    _type = Type::STRING;
}

Variant::Variant(const VariantVector& vector) : Variant()
{
    _field.vectorVal = new VariantVector(vector);
    _type = Type::VECTOR;
}

Variant::Variant(const VariantMap& map) : Variant()
{
    _field.mapVal = new VariantMap(map);
    _field.mapVal->max_load_factor(map.max_load_factor());
    _type = Type::MAP;
}

Variant::Variant(VariantMap&& map) : Variant()
{
    _field.mapVal = new VariantMap(std::move(map));
    map.clear();
    _type = Type::MAP;
}

Variant::Variant(const Variant& other) : Variant()
{
    *this = other;
}

Variant::Variant(Variant&& other) noexcept : Variant()
{
    *this = std::move(other);
}

Variant::~Variant()
{
    clear();
}

Variant Variant::fromByte(std::uint8_t value)
{
    Variant variant;
    variant._field.byteVal = value;
    variant._type = Type::BYTE;
    return variant;
}

Variant& Variant::operator=(const Variant& other)
{
    if (this == &other)
        return *this;

    reset(other._type);
    switch (other._type)
    {
    case Type::BYTE: _field.byteVal = other._field.byteVal; break;
    case Type::INTEGER: _field.intVal = other._field.intVal; break;
    case Type::FLOAT: _field.floatVal = other._field.floatVal; break;
    case Type::DOUBLE: _field.doubleVal = other._field.doubleVal; break;
    case Type::BOOLEAN: _field.boolVal = other._field.boolVal; break;
    case Type::STRING: *_field.strVal = *other._field.strVal; break;
    case Type::VECTOR:
        if (_field.vectorVal != other._field.vectorVal)
            *_field.vectorVal = *other._field.vectorVal;
        break;
    case Type::MAP:
        // The target keeps its own map object; only the entries are replaced.
        if (_field.mapVal != other._field.mapVal)
        {
            *_field.mapVal = *other._field.mapVal;
            _field.mapVal->max_load_factor(other._field.mapVal->max_load_factor());
        }
        break;
    case Type::INT_KEY_MAP:
        if (_field.intKeyMapVal != other._field.intKeyMapVal)
        {
            *_field.intKeyMapVal = *other._field.intKeyMapVal;
            _field.intKeyMapVal->max_load_factor(other._field.intKeyMapVal->max_load_factor());
        }
        break;
    case Type::NONE: break;
    }
    return *this;
}

Variant& Variant::operator=(Variant&& other) noexcept
{
    if (this == &other)
        return *this;

    clear();
    _field = other._field;
    _type = other._type;
    other._field.doubleVal = 0.0;
    other._field.strVal = nullptr;
    other._type = Type::NONE;
    return *this;
}

void Variant::clear()
{
    switch (_type)
    {
    case Type::STRING: delete _field.strVal; break;
    case Type::VECTOR: delete _field.vectorVal; break;
    case Type::MAP: delete _field.mapVal; break;
    case Type::INT_KEY_MAP: delete _field.intKeyMapVal; break;
    default: break;
    }
    _field.doubleVal = 0.0;
    _field.strVal = nullptr;
    _type = Type::NONE;
}

void Variant::reset(Type type)
{
    if (_type == type)
        return;

    clear();
    switch (type)
    {
    case Type::STRING: _field.strVal = new std::string(); break;
    case Type::VECTOR: _field.vectorVal = new VariantVector(); break;
    case Type::MAP: _field.mapVal = newMap(); break;
    case Type::INT_KEY_MAP: _field.intKeyMapVal = newIntKeyMap(); break;
    default: break;
    }
    _type = type;
}

int Variant::asInt() const
{
    switch (_type)
    {
    case Type::BYTE: return _field.byteVal;
    case Type::INTEGER: return _field.intVal;
    case Type::FLOAT: return truncatedToInt(_field.floatVal);
    case Type::DOUBLE: return truncatedToInt(_field.doubleVal);
    case Type::BOOLEAN: return _field.boolVal ? 1 : 0;
    case Type::STRING: return std::atoi(_field.strVal->c_str());
    default: return 0;
    }
}

float Variant::asFloat() const
{
    switch (_type)
    {
    case Type::BYTE: return _field.byteVal;
    case Type::INTEGER: return static_cast<float>(_field.intVal);
    case Type::FLOAT: return _field.floatVal;
    case Type::DOUBLE: return static_cast<float>(_field.doubleVal);
    case Type::BOOLEAN: return _field.boolVal ? 1.0f : 0.0f;
    case Type::STRING: return static_cast<float>(std::atof(_field.strVal->c_str()));
    default: return 0.0f;
    }
}

double Variant::asDouble() const
{
    switch (_type)
    {
    case Type::BYTE: return _field.byteVal;
    case Type::INTEGER: return _field.intVal;
    case Type::FLOAT: return _field.floatVal;
    case Type::DOUBLE: return _field.doubleVal;
    case Type::BOOLEAN: return _field.boolVal ? 1.0 : 0.0;
    case Type::STRING: return std::atof(_field.strVal->c_str());
    default: return 0.0;
    }
}

bool Variant::asBool() const
{
    switch (_type)
    {
    case Type::BYTE: return _field.byteVal != 0;
    case Type::INTEGER: return _field.intVal != 0;
    case Type::FLOAT: return _field.floatVal != 0.0f;
    case Type::DOUBLE: return _field.doubleVal != 0.0;
    case Type::BOOLEAN: return _field.boolVal;
    case Type::STRING: return *_field.strVal != "0" && *_field.strVal != "false";
    default: return false;
    }
}

std::string Variant::asString() const
{
    if (_type == Type::STRING)
        return *_field.strVal;

    std::ostringstream out;
    switch (_type)
    {
    case Type::BYTE: out << static_cast<char>(_field.byteVal); break;
    case Type::INTEGER: out << _field.intVal; break;
    case Type::FLOAT: out << std::fixed << std::setprecision(7) << _field.floatVal; break;
    case Type::DOUBLE: out << std::fixed << std::setprecision(16) << _field.doubleVal; break;
    case Type::BOOLEAN: out << (_field.boolVal ? "true" : "false"); break;
    default: break;
    }
    return out.str();
}

VariantVector& Variant::asVariantVector()
{
    ENGINE_ASSERT(_type == Type::VECTOR && "not a VECTOR; check getType() first");
    return *_field.vectorVal;
}

const VariantVector& Variant::asVariantVector() const
{
    ENGINE_ASSERT(_type == Type::VECTOR && "not a VECTOR; check getType() first");
    return *_field.vectorVal;
}

VariantMap& Variant::asVariantMap()
{
    ENGINE_ASSERT(_type == Type::MAP && "not a MAP; check getType() first");
    return *_field.mapVal;
}

const VariantMap& Variant::asVariantMap() const
{
    ENGINE_ASSERT(_type == Type::MAP && "not a MAP; check getType() first");
    return *_field.mapVal;
}

VariantIntMap& Variant::asIntKeyMap()
{
    ENGINE_ASSERT(_type == Type::INT_KEY_MAP && "not an INT_KEY_MAP; check getType() first");
    return *_field.intKeyMapVal;
}

const VariantIntMap& Variant::asIntKeyMap() const
{
    ENGINE_ASSERT(_type == Type::INT_KEY_MAP && "not an INT_KEY_MAP; check getType() first");
    return *_field.intKeyMapVal;
}

std::string Variant::getDescription() const
{
    std::string out = "\n";
    describe(out, 0);
    return out;
}

void Variant::describe(std::string& out, int depth) const
{
    const bool isContainer =
        _type == Type::VECTOR || _type == Type::MAP || _type == Type::INT_KEY_MAP;
    if (!isContainer)
    {
        out += asString();
        out += '\n';
        return;
    }

    if (depth >= 1)
        out += '\n';
    appendIndent(out, depth);
    out += _type == Type::VECTOR ? "[\n" : "{\n";

    if (_type == Type::VECTOR)
    {
        int index = 0;
        for (const Variant& element : *_field.vectorVal)
        {
            appendIndent(out, depth + 1);
            out += std::to_string(index++) + ": ";
            element.describe(out, depth + 1);
        }
    }
    else if (_type == Type::MAP)
    {
        for (const auto& [key, value] : *_field.mapVal)
        {
            appendIndent(out, depth + 1);
            out += key + ": ";
            value.describe(out, depth + 1);
        }
    }
    else
    {
        for (const auto& [key, value] : *_field.intKeyMapVal)
        {
            appendIndent(out, depth + 1);
            out += std::to_string(key) + ": ";
            value.describe(out, depth + 1);
        }
    }

    appendIndent(out, depth);
    out += _type == Type::VECTOR ? "]\n" : "}\n";
}

} // namespace engine
