/*
 * Reads typed values out of a parsed JSON tree without failing on absent members. The class
 * getters first find a value by key, by index or by both, then pass it to a free function that
 * checks its type and chooses between value and default. Failed lookups return one shared null, so
 * a result can go straight into the next lookup. Found values are references into the caller's
 * document and last only as long as it does.
 */
#include "framework/web/JsonHelper.h"

namespace QX {

namespace {

JsonHelper*& slot()
{
    static JsonHelper* helper = nullptr;
    return helper;
}

}  // namespace

namespace json {

const rapidjson::Value& member(const rapidjson::Value& v, const char* key)
{
    // RapidJSON's FindMember() needs an object, so the type is checked first. The shared null is
    // no object either, which is why a chain that has failed once keeps giving null.
    if (!key || !v.IsObject()) return JsonHelper::null();
    const auto it = v.FindMember(key);
    return it == v.MemberEnd() ? JsonHelper::null() : it->value;
}

// The number must be stored as an integer that fits 32 bits: 3000000000, 2.0 and "5" all give the
// default.
int intOr(const rapidjson::Value& v, int defaultValue) { return v.IsInt() ? v.GetInt() : defaultValue; }

float floatOr(const rapidjson::Value& v, float defaultValue)
{
    // Narrowing to float can lose digits: 16777217 comes back as 16777216.
    return v.IsNumber() ? static_cast<float>(v.GetDouble()) : defaultValue;
}

bool boolOr(const rapidjson::Value& v, bool defaultValue)
{
    // Only null takes the default. With a default of true, an absent member gives true, but 0, 1
    // or a string gives false.
    if (v.IsNull()) return defaultValue;
    return v.IsTrue();
}

std::string stringOr(const rapidjson::Value& v, const std::string& defaultValue)
{
    // The length is passed along so that a zero byte inside the string does not end it early.
    return v.IsString() ? std::string(v.GetString(), v.GetStringLength()) : defaultValue;
}

}  // namespace json

JsonHelper* JsonHelper::getInstance()
{
    if (!slot()) slot() = new JsonHelper();
    return slot();
}

void JsonHelper::destroyInstance()
{
    // Deleting null does nothing, so a second call is harmless. Pointers taken from getInstance()
    // earlier are no longer valid after this.
    delete slot();
    slot() = nullptr;
}

const rapidjson::Value& JsonHelper::null()
{
    static const rapidjson::Value none;
    return none;
}

bool JsonHelper::checkObjectExist_json(const Value& value) const { return !value.IsNull(); }

bool JsonHelper::checkObjectExist_json(const Value& value, int index) const
{
    // The sign is tested before the cast to an unsigned type. For an array of three, index 2
    // passes while -1 and 3 fail.
    return value.IsArray() && index >= 0 && static_cast<rapidjson::SizeType>(index) < value.Size();
}

bool JsonHelper::checkObjectExist_json(const Value& value, const char* key) const
{
    return !getSubDictionary_json(value, key).IsNull();
}

const rapidjson::Value& JsonHelper::getSubDictionary_json(const Value& value, const char* key) const
{
    return json::member(value, key);
}

const rapidjson::Value& JsonHelper::getSubDictionary_json(const Value& value, int index) const
{
    if (!checkObjectExist_json(value, index)) return null();
    return value[static_cast<rapidjson::SizeType>(index)];
}

const rapidjson::Value& JsonHelper::getSubDictionary_json(const Value& value, const char* key, int index) const
{
    // A missing key yields null, which is not an array, so the index step returns null as well.
    return getSubDictionary_json(getSubDictionary_json(value, key), index);
}

const rapidjson::Value& JsonHelper::getDictionaryFromArray_json(const Value& value, const char* key, int index) const
{
    return getSubDictionary_json(value, key, index);
}

int JsonHelper::getIntValue_json(const Value& value, const char* key, int defaultValue) const
{
    return json::intOr(getSubDictionary_json(value, key), defaultValue);
}

float JsonHelper::getFloatValue_json(const Value& value, const char* key, float defaultValue) const
{
    return json::floatOr(getSubDictionary_json(value, key), defaultValue);
}

bool JsonHelper::getBooleanValue_json(const Value& value, const char* key, bool defaultValue) const
{
    return json::boolOr(getSubDictionary_json(value, key), defaultValue);
}

std::string JsonHelper::getStringValue_json(const Value& value, const char* key, const std::string& defaultValue) const
{
    return json::stringOr(getSubDictionary_json(value, key), defaultValue);
}

int JsonHelper::getArrayCount_json(const Value& value, const char* key, int defaultValue) const
{
    const Value& member = getSubDictionary_json(value, key);
    // An empty array counts as 0; the default is for a member that is absent or not an array.
    return member.IsArray() ? static_cast<int>(member.Size()) : defaultValue;
}

int JsonHelper::getIntValueFromArray_json(const Value& value, const char* key, int index, int defaultValue) const
{
    return json::intOr(getSubDictionary_json(value, key, index), defaultValue);
}

float JsonHelper::getFloatValueFromArray_json(const Value& value, const char* key, int index, float defaultValue) const
{
    return json::floatOr(getSubDictionary_json(value, key, index), defaultValue);
}

bool JsonHelper::getBooleanValueFromArray_json(const Value& value, const char* key, int index, bool defaultValue) const
{
    return json::boolOr(getSubDictionary_json(value, key, index), defaultValue);
}

std::string JsonHelper::getStringValueFromArray_json(const Value& value, const char* key, int index,
                                                     const std::string& defaultValue) const
{
    return json::stringOr(getSubDictionary_json(value, key, index), defaultValue);
}

}  // namespace QX
