#include <engine/base64.hpp>

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

TEST(Base64, EncodesTheStandardVectorsBothWays) {
    // RFC 4648 section 10.
    const struct {
        const char* bytes;
        const char* text;
    } cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(engine::base64::encode(c.bytes), c.text);
        EXPECT_EQ(engine::base64::decode(c.text), std::optional<std::string>(c.bytes)) << c.text;
    }
    const std::string high("\xfb\xff\xbf", 3);
    EXPECT_EQ(engine::base64::encode(high), "+/+/");
    EXPECT_EQ(engine::base64::encode_url(high), "-_-_");
    EXPECT_EQ(engine::base64::encode_url("f"), "Zg");
    EXPECT_EQ(engine::base64::decode_url("-_-_"), high);
}

TEST(Base64, StrictReadingRefusesEveryOtherForm) {
    const char* refused[] = {
        "Zg",     // padding missing
        "Zg=",    // padding short
        "Zg===",  // too much padding
        "Zh==",   // non-zero bits left over
        "Zm9=",   // non-zero bits left over with one pad
        "-_-_",   // URL alphabet
        "Zm9v\n", // white space is the caller's to trim
        "Zm 9v",
        "=Zm9", // padding in the middle
        "Z===",
    };
    for (const char* text : refused) EXPECT_EQ(engine::base64::decode(text), std::nullopt) << text;
    EXPECT_EQ(engine::base64::decode_url("Zg=="), std::nullopt);
    EXPECT_EQ(engine::base64::decode_url("+/+/"), std::nullopt);
    EXPECT_EQ(engine::base64::decode_url("Z"), std::nullopt);
}

} // namespace
