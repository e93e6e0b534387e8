#pragma once

// Typed getters over parsed JSON with defaults. A value is present when it is not null; a missing
// member reads as null, so lookups chain safely (a member of a missing member is missing too).
// No getter reads past an array, and a member of the wrong type gives the default, never a value
// read as another type (RapidJSON asserts on that).

#include <rapidjson/document.h>

#include <string>

namespace QX {

class JsonHelper {
public:
    using Value = rapidjson::Value;

    static JsonHelper* getInstance();
    static void destroyInstance();

    bool checkObjectExist_json(const Value& value) const;
    // The value is an array and 0 <= index < its size.
    bool checkObjectExist_json(const Value& value, int index) const;
    // The value is an object holding the member, and the member is not null.
    bool checkObjectExist_json(const Value& value, const char* key) const;

    // The member, the element, or the element of the array member; a null value when absent.
    const Value& getSubDictionary_json(const Value& value, const char* key) const;
    const Value& getSubDictionary_json(const Value& value, int index) const;
    const Value& getSubDictionary_json(const Value& value, const char* key, int index) const;
    const Value& getDictionaryFromArray_json(const Value& value, const char* key, int index) const;

    // An int member must hold a 32-bit integer; a float member any number (read as a double); a
    // bool member is true only for JSON true (1 reads as false).
    int getIntValue_json(const Value& value, const char* key, int defaultValue = 0) const;
    float getFloatValue_json(const Value& value, const char* key, float defaultValue = 0) const;
    bool getBooleanValue_json(const Value& value, const char* key, bool defaultValue = false) const;
    std::string getStringValue_json(const Value& value, const char* key, const std::string& defaultValue = "") const;
    int getArrayCount_json(const Value& value, const char* key, int defaultValue = 0) const;

    int getIntValueFromArray_json(const Value& value, const char* key, int index, int defaultValue = 0) const;
    float getFloatValueFromArray_json(const Value& value, const char* key, int index, float defaultValue = 0) const;
    bool getBooleanValueFromArray_json(const Value& value, const char* key, int index, bool defaultValue = false) const;
    std::string getStringValueFromArray_json(const Value& value, const char* key, int index,
                                             const std::string& defaultValue = "") const;

    // The shared null that stands for every absent value.
    static const Value& null();

private:
    JsonHelper() = default;
};

namespace json {

// Free forms of the lookups, shared with the web request's own getters.
const rapidjson::Value& member(const rapidjson::Value& v, const char* key);
int intOr(const rapidjson::Value& v, int defaultValue);
float floatOr(const rapidjson::Value& v, float defaultValue);
bool boolOr(const rapidjson::Value& v, bool defaultValue);
std::string stringOr(const rapidjson::Value& v, const std::string& defaultValue);

}  // namespace json

}  // namespace QX
