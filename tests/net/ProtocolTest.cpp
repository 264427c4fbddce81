/*
 * Pins down the text form of the network messages from both directions. Messages go through encode
 * and decode and must come back equal, and a few exact strings fix the key order and the fields
 * left out. A table of bad texts then goes through decode, which answers with either a message or
 * a refusal holding a kind and words. The last tests cover input that is too long, deeply nested
 * or not proper text, which must end in a refusal as well.
 */
#include "engine/net/Protocol.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace engine::net;
using Kind = Refusal::Kind;

TEST(ProtocolTest, EveryMessageSurvivesEncodingAndDecoding) {
    // Several entries sit at the ends of their ranges: the seed is 2^64 - 1, which a signed or
    // floating-point number could not carry exactly, and lane 63 is the last one accepted, as 64
    // is refused in the table below.
    const std::vector<Message> messages = {
        Hello{"0.1.0"},
        Welcome{"0.1.0+dev"},
        Create{},
        Join{"ABC234"},
        Quick{},
        Rejoin{"ZZ9XY2", 2, "ABCDEFGHJKMNPQRS"},
        Room{"ABC234"},
        Start{18446744073709551615ull, 2, 12, 5184000, "23456789ABCDEFGH"},
        Input{0, 4, 0},
        Input{kMaxFrame, 63, 2},
        Frames{120, 0},
        Frames{7, 1},
        Delay{200, 12, 0},
        Delay{9, 2, 2},
        Hash{60, 0xfedcba9876543210ull},
        Emoji{31, 1},
        Leave{0},
        Leave{2},
        Bye{"out_of_step", "The match went out of step"},
        Ping{0},
        Pong{42},
    };
    for (const Message& message : messages) {
        const std::string text = encode(message);
        const Decoded decoded = decode(text);
        // This has to be an ASSERT, because the next check dereferences the optional.
        ASSERT_TRUE(decoded.message.has_value()) << text << ": " << decoded.refusal.text;
        EXPECT_EQ(*decoded.message, message) << text;
        // decode refuses text longer than this limit, so an encoder that went past it would
        // produce messages the other end drops.
        EXPECT_LE(text.size(), kMaxMessageBytes) << text;
    }
}

TEST(ProtocolTest, TheWireFormIsOneObjectWithItsVersionAndType) {
    // Side 0 is left out of the text altogether, while side 1 in the next check is written. The
    // keys come out in alphabetical order, which is what makes comparing whole strings possible.
    EXPECT_EQ(encode(Input{30, 2, 0}), R"({"frame":30,"lane":2,"type":"input","v":1})");
    EXPECT_EQ(encode(Frames{9, 1}), R"({"side":1,"type":"frames","upTo":9,"v":1})");
    // Decoding does not depend on key order, as "v" comes first here, and a lower-case room code
    // arrives in upper case.
    const Decoded lower = decode(R"({"v":1,"type":"join","code":"abc234"})");
    ASSERT_TRUE(lower.message.has_value());
    EXPECT_EQ(std::get<Join>(*lower.message).code, "ABC234");
}

struct RefusalCase {
    const char* text;
    Kind kind;
    const char* says;  // a part of the refusal's words
};

class ProtocolRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(ProtocolRefusalTest, IsRefusedInWords) {
    const RefusalCase& c = GetParam();
    const Decoded decoded = decode(c.text);
    EXPECT_FALSE(decoded.message.has_value()) << c.text;
    EXPECT_EQ(decoded.refusal.kind, c.kind) << c.text << ": " << decoded.refusal.text;
    // Looks for a fragment only, so the rest of the wording can change without breaking the table.
    EXPECT_NE(decoded.refusal.text.find(c.says), std::string::npos) << decoded.refusal.text;
}

// Near neighbours in this table differ in kind, and the difference matters: a frame of -1 is a
// whole number out of range, but a hash value of -5 is the wrong type. The frame 2^64 - 1 must be
// refused for its range and not wrap round to a negative number. "ABC10O" has the right length but
// characters outside the alphabet, while "ABC23" is one short.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProtocolRefusalTest,
    ::testing::Values(
        RefusalCase{"", Kind::NotJson, "not JSON"}, RefusalCase{"{\"v\":1,", Kind::NotJson, "not JSON"},
        RefusalCase{"[1,2]", Kind::NotAMessage, "object"},
        RefusalCase{"{\"type\":\"quick\"}", Kind::NotAMessage, "\"v\""},
        RefusalCase{R"({"v":"1","type":"quick"})", Kind::NotAMessage, "whole number"},
        RefusalCase{R"({"v":2,"type":"hello","version":"9.0"})", Kind::OtherVersion, "protocol version 2"},
        RefusalCase{R"({"v":1})", Kind::NotAMessage, "\"type\""},
        RefusalCase{R"({"v":1,"type":"teleport"})", Kind::UnknownType, "teleport"},
        RefusalCase{R"({"v":1,"type":"input","lane":1})", Kind::MissingField, "\"frame\""},
        RefusalCase{R"({"v":1,"type":"input","frame":1.5,"lane":1})", Kind::WrongType, "\"frame\""},
        RefusalCase{R"({"v":1,"type":"input","frame":"3","lane":1})", Kind::WrongType, "\"frame\""},
        RefusalCase{R"({"v":1,"type":"input","frame":-1,"lane":1})", Kind::OutOfRange, "from 0"},
        RefusalCase{R"({"v":1,"type":"input","frame":1,"lane":64})", Kind::OutOfRange, "\"lane\""},
        RefusalCase{R"({"v":1,"type":"input","frame":18446744073709551615,"lane":1})", Kind::OutOfRange, "\"frame\""},
        RefusalCase{R"({"v":1,"type":"input","frame":1,"lane":1,"side":3})", Kind::OutOfRange, "\"side\""},
        RefusalCase{R"({"v":1,"type":"input","frame":1,"lane":1,"speed":9})", Kind::UnknownField, "\"speed\""},
        RefusalCase{R"({"v":1,"type":"hash","frame":60,"value":-5})", Kind::WrongType, "\"value\""},
        RefusalCase{R"({"v":1,"type":"join","code":"ABC10O"})", Kind::OutOfRange, "room code"},
        RefusalCase{R"({"v":1,"type":"join","code":"ABC23"})", Kind::OutOfRange, "room code"},
        RefusalCase{R"({"v":1,"type":"join","code":7})", Kind::WrongType, "\"code\""},
        RefusalCase{R"({"v":1,"type":"start","seed":1,"side":1,"delay":1,"startFrame":0,"key":"ABCDEFGHJKMNPQRS"})",
                    Kind::OutOfRange, "\"delay\""},
        RefusalCase{R"({"v":1,"type":"hello","version":"1 0"})", Kind::OutOfRange, "version"},
        RefusalCase{R"({"v":1,"type":"bye","code":"Shutdown","reason":""})", Kind::OutOfRange, "\"code\""},
        RefusalCase{R"({"v":1,"type":"bye","code":"left","reason":"a\u0007b"})", Kind::OutOfRange, "\"reason\""}));

TEST(ProtocolTest, TextPastTheLimitIsRefusedBeforeItIsRead) {
    // Apart from its length the text is a well-formed message, closed properly on the next line,
    // so a parser that ran first would not answer TooLong.
    std::string text = R"({"v":1,"type":"bye","code":"left","reason":")";
    text += std::string(kMaxMessageBytes, 'x') + "\"}";
    const Decoded decoded = decode(text);
    EXPECT_EQ(decoded.refusal.kind, Kind::TooLong);
    EXPECT_NE(decoded.refusal.text.find("512"), std::string::npos) << decoded.refusal.text;
}

TEST(ProtocolTest, DeepNestingAndBrokenTextAreRefusedWithoutAThrow) {
    // The 400 brackets stay below the 512-byte limit, so they get past the length check and reach
    // the parser. The string of two zero bytes needs its explicit length, since otherwise it would
    // end at the first zero and be empty.
    const std::vector<std::string> texts = {std::string(400, '['), std::string("{\"v\":1,\"type\":\"\xff\"}"),
                                            std::string("\0\0", 2), "{\"v\":1,\"type\":\"quick\"} trailing"};
    for (const std::string& text : texts) {
        EXPECT_FALSE(decode(text).message.has_value()) << text;
    }
}

}  // namespace
