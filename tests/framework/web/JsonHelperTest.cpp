/*
 * Checks that the lookups of QX::JsonHelper fall back to a default instead of failing, using one
 * small document parsed anew for each test. The first two tests run tables of keys and indexes
 * through the typed getters, with defaults chosen to differ from the stored values, so a fallback
 * shows in the result. The last test feeds the result of one lookup into the next, including
 * lookups that found nothing.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/web/JsonHelper.h"

namespace {

class JsonHelperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        doc_.Parse(R"({
            "i": 42, "neg": -3, "big": 3000000000, "d": 2.5, "s": "text", "t": true, "f": false, "one": 1,
            "nul": null, "arr": [10, "x", 1.25, true, null], "empty": [],
            "notice": {"Message": [{"status": 1, "content": "hello"}, {"status": 2}]}
        })");
        // A fatal failure in SetUp keeps the test body from running, so the getters are not judged
        // on a broken document.
        ASSERT_FALSE(doc_.HasParseError());
    }
    // The helper is a singleton; destroying it keeps one test's instance from reaching the next.
    void TearDown() override { QX::JsonHelper::destroyInstance(); }

    static QX::JsonHelper& j() { return *QX::JsonHelper::getInstance(); }
    rapidjson::Document doc_;
};

TEST_F(JsonHelperTest, MemberGettersGiveTheDefaultForMissingNullAndWrongTypes)
{
    struct Case {
        const char* key;
        int asInt;          // default -1
        float asFloat;      // default -1
        bool asBool;        // default true
        std::string asText; // default "def"
        int count;          // default -1
    };
    // The bool default is true so that two outcomes can be told apart: "missing" and "nul" give
    // true, the default, while "i" is present with the wrong type and gives false. The number
    // 3000000000 is above the int limit of 2147483647, so asInt is -1, yet it still reads as a
    // float.
    const Case cases[] = {
        {"i", 42, 42.0f, false, "def", -1},
        {"neg", -3, -3.0f, false, "def", -1},
        {"big", -1, 3e9f, false, "def", -1},  // no 32-bit int
        {"d", -1, 2.5f, false, "def", -1},
        {"s", -1, -1.0f, false, "text", -1},
        {"t", -1, -1.0f, true, "def", -1},
        {"f", -1, -1.0f, false, "def", -1},
        {"one", 1, 1.0f, false, "def", -1},   // only JSON true is true
        {"nul", -1, -1.0f, true, "def", -1},  // null counts as missing
        {"missing", -1, -1.0f, true, "def", -1},
        {"arr", -1, -1.0f, false, "def", 5},
        {"empty", -1, -1.0f, false, "def", 0},
        {"notice", -1, -1.0f, false, "def", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(j().getIntValue_json(doc_, c.key, -1), c.asInt);
        EXPECT_FLOAT_EQ(j().getFloatValue_json(doc_, c.key, -1.0f), c.asFloat);
        EXPECT_EQ(j().getBooleanValue_json(doc_, c.key, true), c.asBool);
        EXPECT_EQ(j().getStringValue_json(doc_, c.key, "def"), c.asText);
        EXPECT_EQ(j().getArrayCount_json(doc_, c.key, -1), c.count);
    }
}

// An index is checked against both ends: "arr" has five elements, so 0 to 4 are in range and 5,
// 1000000 and -1 give the default. A key that is missing or holds no array acts like an empty
// array.
TEST_F(JsonHelperTest, ArrayGettersNeverReadPastTheEnd)
{
    struct Case {
        const char* key;
        int index;
        int asInt;          // default -1
        std::string asText; // default "def"
        bool exists;
    };
    const Case cases[] = {
        {"arr", 0, 10, "def", true},
        {"arr", 1, -1, "x", true},
        {"arr", 4, -1, "def", false},  // a null element is absent
        {"arr", 5, -1, "def", false},  // one past the end
        {"arr", 1000000, -1, "def", false},
        {"arr", -1, -1, "def", false},
        {"empty", 0, -1, "def", false},
        {"i", 0, -1, "def", false},     // not an array
        {"missing", 0, -1, "def", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "[" + std::to_string(c.index) + "]");
        EXPECT_EQ(j().getIntValueFromArray_json(doc_, c.key, c.index, -1), c.asInt);
        EXPECT_EQ(j().getStringValueFromArray_json(doc_, c.key, c.index, "def"), c.asText);
        EXPECT_EQ(j().checkObjectExist_json(j().getSubDictionary_json(doc_, c.key, c.index)), c.exists);
    }
    EXPECT_FLOAT_EQ(j().getFloatValueFromArray_json(doc_, "arr", 2, -1.0f), 1.25f);
    EXPECT_TRUE(j().getBooleanValueFromArray_json(doc_, "arr", 3, false));
    // Element 0 is the number 10: present but no bool, so the result is false and not the default.
    // Index 9 is past the end, so there the default of true comes back.
    EXPECT_FALSE(j().getBooleanValueFromArray_json(doc_, "arr", 0, true));
    EXPECT_TRUE(j().getBooleanValueFromArray_json(doc_, "arr", 9, true));
}

TEST_F(JsonHelperTest, NestedLookupsChainThroughMissingLevels)
{
    const auto& messages = j().getSubDictionary_json(doc_, "notice");
    EXPECT_TRUE(j().checkObjectExist_json(messages, "Message"));
    EXPECT_EQ(j().getArrayCount_json(messages, "Message", -1), 2);
    const auto& first = j().getDictionaryFromArray_json(messages, "Message", 0);
    EXPECT_EQ(j().getIntValue_json(first, "status", -1), 1);
    EXPECT_EQ(j().getStringValue_json(first, "content", ""), "hello");
    // The inner call returns the array itself and the outer one picks element 1 by index. That
    // element has a status but no content, so the default is returned.
    const auto& second = j().getSubDictionary_json(j().getSubDictionary_json(messages, "Message"), 1);
    EXPECT_EQ(j().getStringValue_json(second, "content", "none"), "none");

    // Every level below a missing one is missing, and nothing asserts on the way.
    const auto& deep = j().getSubDictionary_json(j().getSubDictionary_json(doc_, "missing"), "Message");
    EXPECT_FALSE(j().checkObjectExist_json(deep));
    EXPECT_EQ(j().getIntValueFromArray_json(deep, "x", 0, -7), -7);
    EXPECT_FALSE(j().checkObjectExist_json(doc_, "nul"));
    EXPECT_FALSE(j().checkObjectExist_json(doc_["arr"], "i"));  // an array has no members
    // Given an index, the check asks only whether it is in range: element 4 is null and still
    // counts, although looking that element up and testing the result, as the array test does,
    // reports it absent.
    EXPECT_TRUE(j().checkObjectExist_json(doc_["arr"], 4));
    EXPECT_FALSE(j().checkObjectExist_json(doc_["arr"], 5));
    EXPECT_EQ(j().getIntValue_json(doc_["s"], "i", -2), -2);  // a text has no members
    EXPECT_EQ(j().getIntValue_json(doc_, nullptr, -2), -2);
}

}  // namespace
