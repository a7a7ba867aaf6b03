// An element's parameters: kept in byte-wise key order whatever order they come in, one value
// per key, with the map operations the game uses; read from a file or built in code alike.
#include "data/ParamMap.h"

#include "data/DataElement.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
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

namespace {

// A tree read from marker text, with short and long keys and values and an empty value.
void readTree(DataElement& read) {
    DataElement source;
    DataElement* element = source.createChild();
    element->name = "Entity";
    element->setParam("id", "7");
    element->setParam("aKeyThatIsLongerThanFifteenBytes", "short");
    element->setParam("empty", "");
    element->setParam("position", "-640.000000,-360.000000");
    element->setParam("typeName", "class LongerThanFifteen");
    std::string text;
    source.serialize(text);
    EXPECT_TRUE(read.parse(text));
}

const std::vector<std::pair<std::string, std::string>> kReadParams = {
    {"aKeyThatIsLongerThanFifteenBytes", "short"},
    {"empty", ""},
    {"id", "7"},
    {"position", "-640.000000,-360.000000"},
    {"typeName", "class LongerThanFifteen"},
};

std::vector<std::pair<std::string, std::string>> entriesOf(const ParamMap& params) {
    return {params.begin(), params.end()};
}

} // namespace

// Parameters read from a file stay their texts until looked at as strings: every way of reading
// and changing them gives what the same map built in code gives, and a copy or a move of the
// element outlives the original.
TEST(ParamMapTest, ParametersAsReadBehaveAsTheSameMapBuiltInCode) {
    struct Case {
        const char* name;
        std::function<void(DataElement&)> change;
        std::vector<std::pair<std::string, std::string>> expected;
    };
    auto with = [](std::vector<std::pair<std::string, std::string>> entries, const std::string& key,
                   const std::string& value) {
        std::map<std::string, std::string> sorted(entries.begin(), entries.end());
        sorted[key] = value;
        return std::vector<std::pair<std::string, std::string>>(sorted.begin(), sorted.end());
    };
    auto without = [](std::vector<std::pair<std::string, std::string>> entries, const std::string& key) {
        std::erase_if(entries, [&key](const auto& entry) { return entry.first == key; });
        return entries;
    };
    const std::vector<Case> cases = {
        {"looked at only", [](DataElement&) {}, kReadParams},
        {"a value set longer", [](DataElement& e) { e.setParam("id", std::string(40, 'x')); },
         with(kReadParams, "id", std::string(40, 'x'))},
        {"a key added first", [](DataElement& e) { e.setParam("Alpha", "1"); }, with(kReadParams, "Alpha", "1")},
        {"a key erased", [](DataElement& e) { e.params.erase("position"); }, without(kReadParams, "position")},
        {"set by index", [](DataElement& e) { e.params["empty"] = "now full and longer than fifteen"; },
         with(kReadParams, "empty", "now full and longer than fifteen")},
        {"changed while iterating", [](DataElement& e) { for (auto& entry : e.params) entry.second += "!"; },
         [] {
             auto entries = kReadParams;
             for (auto& entry : entries)
                 entry.second += "!";
             return entries;
         }()},
        {"cleared", [](DataElement& e) { e.params.clear(); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataElement root;
        readTree(root);
        DataElement& element = *root.children.at(0);
        ASSERT_TRUE(element.params.asRead());
        // Views read the texts as they are, without making strings.
        EXPECT_EQ(element.findParamText("position"), std::optional<std::string_view>("-640.000000,-360.000000"));
        EXPECT_EQ(element.findParamText("empty"), std::optional<std::string_view>(""));
        EXPECT_EQ(element.findParamText("absent"), std::nullopt);
        EXPECT_EQ(element.params.size(), kReadParams.size());
        EXPECT_TRUE(element.params.asRead());
        // A copy keeps the texts as read and outlives the tree read.
        auto copy = std::make_unique<DataElement>(root);
        EXPECT_TRUE(copy->children.at(0)->params.asRead());
        c.change(element);
        EXPECT_EQ(entriesOf(element.params), c.expected);
        ParamMap built;
        for (const auto& [key, value] : c.expected)
            built.insert_or_assign(key, value);
        EXPECT_EQ(element.params, built);
        for (const auto& [key, value] : c.expected) {
            ASSERT_NE(element.findParam(key), nullptr) << key;
            EXPECT_EQ(*element.findParam(key), value);
            EXPECT_EQ(element.findParamText(key), std::optional<std::string_view>(value));
        }
        // Moved elsewhere, the map keeps its entries once its element is gone.
        ParamMap moved = std::move(element.params);
        root.clearChildren();
        EXPECT_EQ(entriesOf(moved), c.expected);
        ParamMap copied = copy->children.at(0)->params;
        copy.reset();
        EXPECT_EQ(entriesOf(copied), kReadParams);
    }
}
