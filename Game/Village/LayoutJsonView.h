#pragma once

#include <rapidjson/document.h>

// A read-only view of a JSON object whose member look-up answers a null value for a missing
// member (or when the value is no object), so that the readers state their own conditions.
class LayoutJsonView
{
public:
    explicit LayoutJsonView(const rapidjson::Value& value) : mValue(value) {}

    const rapidjson::Value& operator[](const char* name) const
    {
        static const rapidjson::Value kNull;
        if (!mValue.IsObject())
            return kNull;
        const auto found = mValue.FindMember(name);
        return found == mValue.MemberEnd() ? kNull : found->value;
    }
    bool HasMember(const char* name) const { return mValue.IsObject() && mValue.HasMember(name); }
    bool IsObject() const { return mValue.IsObject(); }

private:
    const rapidjson::Value& mValue;
};
