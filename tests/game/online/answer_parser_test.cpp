/*
 * Feeds answer texts to string2Dictionary and compares the resulting map, written back as text by
 * a recursive helper, with the expected form. A key ending in [] gives a list split at |, one
 * ending in [][] gives records whose field names stand before the semicolon, and other keys give
 * plain texts. A second test checks that a list taken from the map survives the map.
 */
#include <gtest/gtest.h>

#include <string>

#include "online/AnswerParser.h"

namespace {

// The map as text: texts quoted, lists in [], maps in {} with their keys in byte order.
std::string show(const eng::Ref* value) {
    if (auto* text = dynamic_cast<const eng::RefString*>(value)) return '"' + text->text() + '"';
    std::string out;
    if (auto* list = dynamic_cast<const eng::Array*>(value)) {
        for (const auto& member : *list) out += (out.empty() ? "" : ",") + show(member.get());
        return "[" + out + "]";
    }
    // Whatever is neither a text nor a list has to be a map, as this cast is used without a check.
    auto* map = dynamic_cast<const eng::Dictionary*>(value);
    for (const std::string& key : map->keys()) {
        out += (out.empty() ? "" : ",") + key + ":" + show(map->get(key));
    }
    return "{" + out + "}";
}

}  // namespace

TEST(AnswerParserTest, ParsesTextsListsAndRecordLists) {
    // Names and values of a record are paired by position: in id;1|2 the 2 has no name and is
    // dropped, in id|name;7 the record gets no name field.
    const std::pair<const char*, const char*> cases[] = {
        {"a=1&b=2", R"({a:"1",b:"2"})"},
        {"a=1&", R"({a:"1"})"},
        {"a=", "{}"},
        {"a", "{}"},
        {"", "{}"},
        {"&&", "{}"},
        {"a=1=2", R"({a:"1"})"},
        {"a==1", R"({a:""})"},
        {"k[]=x|y|", R"({k:["x","y"]})"},
        {"k[]=x||y", R"({k:["x","","y"]})"},
        {"k[]=5", R"({k:["5"]})"},
        {"r[][]=id|name;1|ann;2|bob", R"({r:[{id:"1",name:"ann"},{id:"2",name:"bob"}]})"},
        {"r[][]=id;1|2", R"({r:[{id:"1"}]})"},
        {"r[][]=id|name;7", R"({r:[{id:"7"}]})"},
        {"r[][]=id|name", "{r:[]}"},
        {"a=1&a=2", R"({a:"2"})"},
        {"a[]=1&a=2", R"({a:"2"})"},
        {"x[]y[]=1", R"({xy[]:["1"]})"},
        {"myRank=3&allUser=120&readyUser=4", R"({allUser:"120",myRank:"3",readyUser:"4"})"},
        {"nick=%26%3D&flag=\xed\x95\x9c", "{flag:\"\xed\x95\x9c\",nick:\"%26%3D\"}"},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        eng::Ptr<eng::Dictionary> map = string2Dictionary(text);
        EXPECT_EQ(show(map.get()), expected);
    }
}

TEST(AnswerParserTest, TheMapAndItsMembersOutliveTheirParse) {
    eng::Ptr<eng::Dictionary> map = string2Dictionary("r[][]=id;1&k[]=a");
    EXPECT_EQ(map->refCount(), 1);
    eng::Ptr<eng::Array> records = map->getAs<eng::Array>("r");
    // The map had a single owner, so this destroys it and the list lives on through its own
    // reference.
    map.reset();
    ASSERT_EQ(records->count(), 1u);
    EXPECT_EQ(dynamic_cast<eng::Dictionary*>(records->at(0))->getAs<eng::RefString>("id")->text(),
              "1");
}
