// The house ad's card: what it draws, and which taps close it or leave.
#include "engine/render/HouseAdOverlay.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::HouseAdOverlay;
using engine::PointerEvent;
using engine::Vec2;
using Outcome = HouseAdOverlay::Outcome;

// Lists what the card draws in drawing order: the sprite name for a picture, the text for any
// other item. A plain rectangle thus gives an empty string.
std::vector<std::string> contents(const HouseAdOverlay& card) {
    engine::DrawList list;
    card.appendDrawItems(list);
    std::vector<std::string> names;
    for (const auto& item : list)
        names.push_back(item.kind == engine::DrawItem::Kind::Picture ? item.sprite : item.text);
    return names;
}

TEST(HouseAdOverlayTest, DrawsTheCardAndItsTextsAndTheCloseButtonOnlyAfterTwoSeconds) {
    HouseAdOverlay card("house_ad_unit");
    // Two plain rectangles first: the sky and meadow a tall screen shows
    // beyond the card.
    const std::vector<std::string> texts{
        "", "", "house_ad_unit", "Kelvora", "Send your flock. Push. Win.", "Tap to get it"};
    EXPECT_EQ(contents(card), texts);
    card.advance(1.99);
    EXPECT_EQ(contents(card), texts);
    // The time adds up to 2 seconds, the moment from which the button is drawn, on top of
    // everything else.
    card.advance(0.01);
    std::vector<std::string> withClose = texts;
    withClose.push_back("house_ad_close");
    EXPECT_EQ(contents(card), withClose);
    card.dismiss();
    EXPECT_TRUE(card.finished());
    EXPECT_TRUE(contents(card).empty());
}

// What a press means is settled when it lands. Before 2 seconds the close area still counts as the
// card, so press and release at 1.0 and 1.1 s are a click on the card, while a press at 1.95 s
// released at 2.05 s begins on the card, ends on the button and does nothing.
TEST(HouseAdOverlayTest, ATapActsOnlyWhenItBeginsAndEndsOnTheSameThing) {
    struct Case {
        const char* what;
        double before;  // seconds on screen before the press
        Vec2 press;
        double between;  // seconds between press and release
        Vec2 release;
        Outcome outcome;
    };
    const Vec2 close = HouseAdOverlay::kCloseCentre;
    const Vec2 middle{0.0f, 0.0f};
    const Vec2 letterbox{0.0f, -1200.0f};
    for (const Case c : {
             Case{"close", 2.0, close, 0.1, close, Outcome::Closed},
             Case{"close at the edge of its tap area", 2.5, close + Vec2{70.0f, -70.0f}, 0.0, close, Outcome::Closed},
             Case{"close before it shows is the card", 1.0, close, 0.1, close, Outcome::Clicked},
             Case{"pressed before the close shows, released on it", 1.95, close, 0.1, close, Outcome::None},
             Case{"card", 0.0, middle, 0.1, middle, Outcome::Clicked},
             Case{"card, outside the canvas", 0.5, letterbox, 0.1, letterbox, Outcome::Clicked},
             Case{"from the card onto the close", 3.0, middle, 0.1, close, Outcome::None},
             Case{"from the close onto the card", 3.0, close, 0.1, middle, Outcome::None},
         }) {
        HouseAdOverlay card("house_ad_unit");
        card.advance(c.before);
        // The card takes every press and release, even those that lead to no outcome.
        EXPECT_TRUE(card.takePointer({PointerEvent::Kind::Press, 3, c.press})) << c.what;
        card.advance(c.between);
        EXPECT_TRUE(card.takePointer({PointerEvent::Kind::Release, 3, c.release})) << c.what;
        EXPECT_EQ(card.outcome(), c.outcome) << c.what;
        EXPECT_EQ(card.finished(), c.outcome != Outcome::None) << c.what;
    }
}

// The second finger presses and releases on the card itself, which would be a click if it counted.
// The first finger's press must survive this, so that its release on the button still closes the
// card.
TEST(HouseAdOverlayTest, ASecondFingerIsTakenButIgnored) {
    HouseAdOverlay card("house_ad_unit");
    card.advance(3.0);
    EXPECT_TRUE(card.takePointer({PointerEvent::Kind::Press, 1, HouseAdOverlay::kCloseCentre}));
    EXPECT_TRUE(card.takePointer({PointerEvent::Kind::Press, 2, Vec2{0.0f}}));
    EXPECT_TRUE(card.takePointer({PointerEvent::Kind::Release, 2, Vec2{0.0f}}));
    EXPECT_EQ(card.outcome(), Outcome::None);
    EXPECT_TRUE(card.takePointer({PointerEvent::Kind::Release, 1, HouseAdOverlay::kCloseCentre}));
    EXPECT_EQ(card.outcome(), Outcome::Closed);
}

}  // namespace
