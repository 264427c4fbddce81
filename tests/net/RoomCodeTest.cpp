/*
 * Tests how room codes are made and read. Making a code takes a function that supplies 32-bit
 * draws, so one test feeds in a fixed list and another the kernel's random source, and normalising
 * is checked on good and bad text.
 */
#include "engine/net/RoomCode.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include "engine/net/KernelEntropy.h"

namespace {

using engine::net::RoomCode;

TEST(RoomCodeTest, TheAlphabetHasNoLookAlikes) {
    EXPECT_EQ(RoomCode::kAlphabet.size(), 31u);
    for (const char lookAlike : {'0', 'O', '1', 'I', 'L'}) {
        EXPECT_EQ(RoomCode::kAlphabet.find(lookAlike), std::string_view::npos) << lookAlike;
    }
    const std::set<char> distinct(RoomCode::kAlphabet.begin(), RoomCode::kAlphabet.end());
    EXPECT_EQ(distinct.size(), RoomCode::kAlphabet.size());
}

TEST(RoomCodeTest, DrawsPastTheLastWholeMultipleAreThrownAway) {
    // 2^32 - 1 lies past the last multiple of 31 below 2^32: taking it would
    // make the first characters a little likelier than the rest.
    std::vector<std::uint32_t> draws = {0xffffffffu, 0, 30, 0xfffffffeu, 31, 61, 32, 5};
    // Since 2^32 leaves 4 over when divided by 31, the top four values are thrown away, both
    // 0xffffffff and 0xfffffffe among them. The other six are taken modulo 31: 0, 30, 0, 30, 1, 5,
    // which pick 2, Z, 2, Z, 3, 7.
    std::size_t next = 0;
    const std::string code = RoomCode::make([&] { return draws.at(next++); });
    EXPECT_EQ(code, "2Z2Z37");
    EXPECT_EQ(next, draws.size());
}

TEST(RoomCodeTest, TheKernelsSourceGivesCodesOfTheAlphabetThatDiffer) {
    engine::net::KernelEntropy entropy;
    std::set<std::string> codes;
    for (int i = 0; i < 64; ++i) {
        const std::string code = RoomCode::make([&] { return entropy.draw32(); });
        // Coming back unchanged proves both the length and the alphabet of the code.
        ASSERT_EQ(RoomCode::normalise(code), code);
        codes.insert(code);
    }
    // 64 draws from 31^6 codes: a repeat would mean a broken source.
    EXPECT_EQ(codes.size(), 64u);
}

TEST(RoomCodeTest, NormalisingTakesEitherCaseAndRefusesTheRest) {
    // Lower-case l and i are refused too, because their capitals are not in the alphabet.
    const std::map<std::string, std::optional<std::string>> cases = {
        {"abc234", "ABC234"},      {"AbC234", "ABC234"},     {"ZZZZZZ", "ZZZZZZ"},     {"ABC23", std::nullopt},
        {"ABC2345", std::nullopt}, {"ABCO23", std::nullopt}, {"ABC023", std::nullopt}, {"ABCl23", std::nullopt},
        {"ABCi23", std::nullopt},  {"ABC 23", std::nullopt}, {"", std::nullopt},       {"ABC\xc3\xa9", std::nullopt}};
    for (const auto& [text, expected] : cases) EXPECT_EQ(RoomCode::normalise(text), expected) << text;
    EXPECT_EQ(RoomCode::normalise("abcdefghjkmnpqrs", 16), "ABCDEFGHJKMNPQRS");
}

}  // namespace
