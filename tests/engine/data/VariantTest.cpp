/*
 * Pins down the behaviour of a value type that can hold nothing, a number, a bool, text or one of
 * three containers. The tests cover conversion between kinds, copying and moving, resetting to
 * another kind and the printed description. Containers live in heap objects, so several tests
 * compare addresses to tell a handed-over or reused object from a new one.
 */
#include "data/Variant.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <utility>

using engine::Variant;
using engine::VariantMap;
using engine::VariantVector;
using Type = engine::Variant::Type;

TEST(Variant, NullTextGivesEmptyStringThatIsTrueAndZero)
{
    // The cast selects the constructor for C strings; null is stored as an empty string, not as an
    // empty variant.
    const Variant v(static_cast<const char*>(nullptr));
    EXPECT_EQ(v.getType(), Type::STRING);
    EXPECT_EQ(v.asString(), "");
    EXPECT_TRUE(v.asBool());
    EXPECT_EQ(v.asInt(), 0);
}

TEST(Variant, TextIsFalseOnlyForExactZeroAndFalse)
{
    const struct { const char* text; bool expected; } cases[] = {
        {"0", false}, {"false", false}, {"False", true}, {"no", true}, {"00", true}, {"", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        // The comparison is exact and case-sensitive, so "False", "00" and even the empty string
        // count as true.
        EXPECT_EQ(Variant(c.text).asBool(), c.expected);
    }
}

TEST(Variant, NumericConversionsTruncateAndParseLikeTheCLibrary)
{
    // Fractions are cut off towards zero, so -2.9 gives -2 and not -3.
    EXPECT_EQ(Variant(2.9f).asInt(), 2);
    EXPECT_EQ(Variant(-2.9f).asInt(), -2);
    EXPECT_EQ(Variant(-2.9).asInt(), -2);
    EXPECT_EQ(Variant("12abc").asInt(), 12);
    EXPECT_EQ(Variant("  7").asInt(), 7);
    // Parsing takes the longest valid number, here "1.5e1" = 15, and ignores the 'x' after it.
    EXPECT_FLOAT_EQ(Variant("1.5e1x").asFloat(), 15.0f);
    EXPECT_EQ(Variant::fromByte(200).asInt(), 200);
    EXPECT_DOUBLE_EQ(Variant(true).asDouble(), 1.0);
    EXPECT_EQ(Variant(VariantMap{}).asInt(), 0);
    // Containers have no scalar meaning: they give false and 0 even when they hold elements.
    EXPECT_FALSE(Variant(VariantVector{Variant(1)}).asBool());
}

// Numbers read from files that no int holds are held to its range, never converted as they are.
TEST(Variant, AsIntOfNumbersBeyondIntIsHeldToItsRange)
{
    // In C++ converting a floating-point value that does not fit into int is undefined, so the
    // range has to be tested before the cast. NaN fails every ordered comparison and needs its own
    // case, which gives 0.
    EXPECT_EQ(Variant(1e30f).asInt(), INT_MAX);
    EXPECT_EQ(Variant(-1e300).asInt(), INT_MIN);
    EXPECT_EQ(Variant(std::nan("")).asInt(), 0);
    // The fraction is dropped first, so this value just above INT_MAX still lands exactly on it.
    EXPECT_EQ(Variant(2147483647.9).asInt(), INT_MAX);
}

TEST(Variant, AsStringFormatsEachKind)
{
    // A byte prints as the character with that code, so 65 becomes "A", while an int prints as
    // digits.
    EXPECT_EQ(Variant::fromByte(65).asString(), "A");
    EXPECT_EQ(Variant(-12).asString(), "-12");
    // A float is printed with 7 decimals and a double with 16, which is why 0.25 is followed by 14
    // zeros.
    EXPECT_EQ(Variant(1.5f).asString(), "1.5000000");
    EXPECT_EQ(Variant(0.25).asString(), "0.25" + std::string(14, '0'));
    EXPECT_EQ(Variant(false).asString(), "false");
    EXPECT_EQ(Variant(VariantMap{{"a", Variant(1)}}).asString(), "");
    EXPECT_EQ(Variant().asString(), "");
}

TEST(Variant, SelfAssignmentKeepsTheValue)
{
    Variant v(VariantMap{{"k", Variant("text")}});
    Variant& alias = v;
    // An assignment that cleared its target before reading the source would destroy the map here,
    // since both are the same object. The move below has the same trap and must not leave the
    // variant empty.
    v = alias;
    EXPECT_EQ(v.asVariantMap().at("k").asString(), "text");
    v = std::move(alias);
    ASSERT_EQ(v.getType(), Type::MAP);
    EXPECT_EQ(v.asVariantMap().at("k").asString(), "text");
}

TEST(Variant, MoveHandsOverTheHeapObject)
{
    Variant source(VariantVector{Variant(1), Variant(2)});
    // The address identifies the heap object; finding it again after each move proves that no
    // element was copied.
    const VariantVector* heap = &source.asVariantVector();

    Variant constructed(std::move(source));
    EXPECT_EQ(source.getType(), Type::NONE);
    EXPECT_EQ(&constructed.asVariantVector(), heap);

    Variant assigned("old");
    assigned = std::move(constructed);
    EXPECT_EQ(constructed.getType(), Type::NONE);
    EXPECT_EQ(&assigned.asVariantVector(), heap);
}

TEST(Variant, CopyIsDeepAndCopyIntoAMapKeepsTheTargetMap)
{
    Variant target(VariantMap{{"old", Variant(1)}});
    // When both sides hold a map, the existing map object is kept and only its contents are
    // replaced, so references to it stay valid while the entry "old" disappears.
    const VariantMap* targetMap = &target.asVariantMap();
    Variant source(VariantMap{{"new", Variant(VariantVector{Variant("x")})}});

    target = source;

    EXPECT_EQ(&target.asVariantMap(), targetMap);
    EXPECT_EQ(target.asVariantMap().count("old"), 0u);
    // Emptying the nested vector in the source leaves the one in the target with its element, so
    // the copy reaches through every level.
    source.asVariantMap().at("new").asVariantVector().clear();
    EXPECT_EQ(target.asVariantMap().at("new").asVariantVector().size(), 1u);
}

TEST(Variant, MapRvalueConstructorEmptiesTheArgument)
{
    VariantMap map{{"a", Variant(1)}};
    const Variant v(std::move(map));
    // The standard promises only a valid but unspecified state after a move, so the emptiness
    // checked here is a guarantee of this constructor.
    EXPECT_TRUE(map.empty());
    EXPECT_EQ(v.asVariantMap().size(), 1u);
}

TEST(Variant, ResetKeepsTheSameKindAndEmptiesAnother)
{
    Variant text("keep");
    // Resetting to the kind already held does nothing, so reset cannot be used to empty a value;
    // clear does that and leaves the kind NONE.
    text.reset(Type::STRING);
    EXPECT_EQ(text.asString(), "keep");

    Variant number(42);
    number.reset(Type::STRING);
    EXPECT_EQ(number.getType(), Type::STRING);
    EXPECT_EQ(number.asString(), "");

    number.reset(Type::INT_KEY_MAP);
    EXPECT_TRUE(number.asIntKeyMap().empty());
    EXPECT_FLOAT_EQ(number.asIntKeyMap().max_load_factor(), 1.0f);

    number.clear();
    EXPECT_EQ(number.getType(), Type::NONE);
    EXPECT_EQ(number.asInt(), 0);
}

TEST(Variant, CopiesOfByteAndIntKeyMapKeepTheirKind)
{
    Variant intKeyed;
    intKeyed.reset(Type::INT_KEY_MAP);
    intKeyed.asIntKeyMap()[7] = Variant::fromByte(9);

    const Variant copy(intKeyed);
    ASSERT_EQ(copy.getType(), Type::INT_KEY_MAP);
    EXPECT_EQ(copy.asIntKeyMap().at(7).getType(), Type::BYTE);
    EXPECT_EQ(copy.asIntKeyMap().at(7).asInt(), 9);
}

TEST(Variant, DescriptionIndentsNestedContainersWithTabs)
{
    EXPECT_EQ(Variant(VariantMap{{"a", Variant(5)}}).getDescription(), "\n{\n\ta: 5\n}\n");

    const Variant list(VariantVector{Variant(1), Variant(VariantVector{Variant(2)})});
    // A nested container starts on a new line after its index, one tab deeper, which leaves the
    // blank after "1:" at the end of that line. Vector elements are labelled by index and map
    // entries by key.
    EXPECT_EQ(list.getDescription(), "\n[\n\t0: 1\n\t1: \n\t[\n\t\t0: 2\n\t]\n]\n");

    Variant intKeyed;
    intKeyed.reset(Type::INT_KEY_MAP);
    intKeyed.asIntKeyMap()[-3] = Variant("x");
    EXPECT_EQ(intKeyed.getDescription(), "\n{\n\t-3: x\n}\n");

    // A scalar at the top level is also wrapped in line breaks.
    EXPECT_EQ(Variant(true).getDescription(), "\ntrue\n");
}

TEST(Variant, StaticEmptiesAreEmpty)
{
    // These objects are shared by the whole program, so a write to one of them would show up
    // wherever it is handed out as a default.
    EXPECT_EQ(Variant::Null.getType(), Type::NONE);
    EXPECT_TRUE(engine::VariantVectorNull.empty());
    EXPECT_TRUE(engine::VariantMapNull.empty());
    EXPECT_TRUE(engine::VariantIntMapNull.empty());
}
