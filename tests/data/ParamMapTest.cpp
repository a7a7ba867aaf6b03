// An element's parameters: kept in byte-wise key order whatever order they come in, one value
// per key, with the map operations the game uses.
#include "data/ParamMap.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

std::vector<std::string> keysOf(const ParamMap& params) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : params)
        keys.push_back(key);
    return keys;
}

TEST(ParamMapTest, KeepsByteWiseKeyOrderAndOneValuePerKey) {
    // In order (as files are written), out of order, repeated, and bytes above 0x7F.
    const std::vector<std::pair<std::string, std::string>> inserts = {
        {"id", "1"}, {"position", "0,0"}, {"typeHash", "7"}, {"color", "1,1,1,1"},
        {"id", "2"}, {"\xC3\xA9t\xC3\xA9", "summer"}, {"Zed", "upper"}, {"", "empty key"}};
    ParamMap params;
    std::map<std::string, std::string, std::less<>> expected;
    for (const auto& [key, value] : inserts) {
        params.insert_or_assign(key, value);
        expected.insert_or_assign(key, value);
    }
    std::vector<std::string> expectedKeys;
    for (const auto& [key, value] : expected)
        expectedKeys.push_back(key);
    EXPECT_EQ(keysOf(params), expectedKeys);
    for (const auto& [key, value] : expected) {
        ASSERT_NE(params.find(key), params.end()) << key;
        EXPECT_EQ(params.find(key)->second, value) << key;
    }
    EXPECT_EQ(params.size(), expected.size());
}

TEST(ParamMapTest, EmplaceKeepsTheFirstValueEraseAndIndexWork) {
    ParamMap params;
    EXPECT_TRUE(params.emplace(std::string("b"), std::string("first")).second);
    EXPECT_FALSE(params.emplace(std::string("b"), std::string("second")).second);
    EXPECT_EQ(params.find("b")->second, "first");
    params["a"] = "made by index";
    EXPECT_EQ(keysOf(params), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(params.erase("a"), 1u);
    EXPECT_EQ(params.erase("a"), 0u);
    EXPECT_EQ(params.count("a"), 0u);
    EXPECT_EQ(params.count("b"), 1u);
    ParamMap copy = params;
    EXPECT_EQ(copy, params);
    copy.clear();
    EXPECT_TRUE(copy.empty());
}

} // namespace
