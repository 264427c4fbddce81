/*
 * Lists the pictures the art generator makes, each with a name, a width, a height and its SVG
 * text. The drawing itself is done by the functions of the other headers; this code picks their
 * arguments and sizes and gathers the results in one list, in the order they are added. Families
 * of pictures, such as one per side, kind or count, come from loops that build the name from the
 * number.
 */
#include "tools/artgen/Catalogue.h"

#include <array>

#include "tools/artgen/Buttons.h"
#include "tools/artgen/Celebration.h"
#include "tools/artgen/DesktopIcon.h"
#include "tools/artgen/Field.h"
#include "tools/artgen/Flock.h"
#include "tools/artgen/HowTo.h"
#include "tools/artgen/Icons.h"
#include "tools/artgen/MusicIcon.h"
#include "tools/artgen/Screens.h"
#include "tools/artgen/TapMarks.h"

namespace art {

std::vector<Picture> allPictures() {
    std::vector<Picture> list;
    // The size recorded here and the size given to the drawing function are separate arguments
    // that nothing compares, so change both together. Names are not checked for duplicates either:
    // a repeated one would simply make a second entry. The strings are taken by value and moved
    // into the list, which spares a copy of long SVG texts.
    auto add = [&list](std::string name, double w, double h, std::string svg) {
        list.push_back({std::move(name), w, h, std::move(svg)});
    };

    // The field.
    add("field_background", kReachWidth, kReachHeight, fieldBackground());
    add("field_strip", kReachWidth, kStripHeight, fieldStrip());
    add("queue_slot", 112, 112, queueSlot());
    add("goal_burst", 200, 200, goalBurst());
    add("counter_plate", 88, 64, counterPlate());
    add("lane_light", 180, 1600, laneStripe(true));
    add("lane_dark", 180, 1600, laneStripe(false));
    add("lane_tap", 180, 800, plainRect(180, 800));
    add("full_line", 180, 1600, laneHighlight(1600));
    // Half the length of full_line, and drawn by the same function, so the two differ in their
    // height alone.
    add("half_line", 180, 800, laneHighlight(800));
    add("score_bar_1", 30, 700, scoreBar(1));
    add("score_bar_2", 30, 700, scoreBar(2));
    add("ready", 120, 120, readyRing());
    add("refill", 120, 120, refillRing());
    add("cloud", 160, 90, dustCloud());
    // Kinds count from 0, so the names start at kind_mark0, while the push pictures below count
    // from 1 and run from push1 to push3.
    for (int kind = 0; kind < kKinds; ++kind) add("kind_mark" + std::to_string(kind), 100, 34, kindMark(kind));
    for (int count = 1; count <= 3; ++count) add("push" + std::to_string(count), 72, 96, pushChevrons(count));
    add("crackers", 200, 120, crackers());
    add("crackers_unlit", 200, 120, unlitCrackers());
    add("shade", kReachWidth, kReachHeight, plainRect(kReachWidth, kReachHeight));
    add("no_space", 170, 60, noSpacePill());
    add("wait_badge", 84, 84, waitBadge());
    add("wait_ring", 84, 84, waitRing());
    add("total_plate", 64, 44, totalPlate());

    // The flock; sizes are those of the smallest kind (90): the game draws
    // each kind's parts at its own size.
    for (int side : {1, 2}) {
        // The side goes into the prefix and the kind at the end, which gives names such as
        // p1_head0 and p2_down0.
        const std::string p = "p" + std::to_string(side) + "_";
        // Body and legs are made once for each side and scaled for the larger kinds; the heads
        // below are made for each kind at its own size.
        add(p + "body", 90, 63, sheepBody(side));
        add(p + "leg", 72, 27, sheepLegs(side));
        for (int kind = 0; kind < kKinds; ++kind) {
            // A head is 0.6 of its kind's size, so the smallest kind, 90, gets one of 54 x 54.
            // kSheepSizes needs an entry for every kind below kKinds.
            const double head = kSheepSizes[static_cast<std::size_t>(kind)] * 0.6;
            add(p + "head" + std::to_string(kind), head, head, sheepHead(side, kind, false));
            // Same size as the matching head picture; only the last flag differs.
            add(p + "down" + std::to_string(kind), head, head, sheepHead(side, kind, true));
        }
    }
    for (int i = 0; i < 3; ++i) add("figure" + std::to_string(i), 240, 240, homeFigure(i));
    // The web page's icon is the desktop's: one picture of the game wherever it is installed.
    const Picture icon = desktopIcon();
    // The size comes from the icon itself, so a change to the desktop icon carries over without an
    // edit here.
    add("app_icon", icon.width, icon.height, icon.svg);

    // Buttons and icons.
    add("computer_button", 460, 150, captionButton(460, 150, ButtonIcon::Computer, false));
    // The computer's levels under its button: (460 - 2 gaps of 11) / 3 wide.
    add("level_lit", 146, 76, choicePill(146, 76, true));
    // Must keep the size of level_lit, since both show the same switch choice in its two states.
    add("level_plain", 146, 76, choicePill(146, 76, false));
    add("local_button", 460, 150, captionButton(460, 150, ButtonIcon::TwoPlayers, false));
    add("online_button", 460, 150, captionButton(460, 150, ButtonIcon::Online, false));
    // The online cards' buttons carry their words alone, and the code
    // entry's keys a letter each.
    add("word_button", 300, 130, captionButton(300, 130, ButtonIcon::None, false));
    add("key_button", 88, 88, roundButton(88, ButtonIcon::None));
    add("resume_button", 360, 140, captionButton(360, 140, ButtonIcon::Play, false));
    add("pause_home_button", 360, 140, captionButton(360, 140, ButtonIcon::Home, false));
    // This button and the replay one stack the badge over the caption because they are narrow: at
    // the side, a badge on a 140-high button would reach x 100 of the 240 and squeeze the words.
    add("win_home_button", 240, 140, captionButton(240, 140, ButtonIcon::Home, true));
    add("replay_button", 240, 140, captionButton(240, 140, ButtonIcon::Replay, true));
    add("yes_button", 260, 140, captionButton(260, 140, ButtonIcon::Yes, false));
    add("no_button", 260, 140, captionButton(260, 140, ButtonIcon::No, false));
    add("pause_button", 130, 130, roundButton(130, ButtonIcon::Pause));
    add("rate_button", 130, 130, roundButton(130, ButtonIcon::Star));
    add("share_button", 130, 130, roundButton(130, ButtonIcon::Share));
    // No icon on this base or on the other sound and music buttons: the on and off pictures are
    // laid on top, so the icon can change while the button stays. At 90 on a base of 130 they
    // leave 20 on each side when centred.
    add("home_sound_button", 130, 130, roundButton(130, ButtonIcon::None));
    add("pause_sound_button", 130, 130, roundButton(130, ButtonIcon::None));
    add("sound_on", 90, 90, soundIcon(true));
    add("sound_off", 90, 90, soundIcon(false));
    add("pause_music_button", 130, 130, roundButton(130, ButtonIcon::None));
    add("music_on", 90, 90, musicIcon(true));
    add("music_off", 90, 90, musicIcon(false));
    add("emoji_laugh", 120, 120, emoji(Mood::Laugh));
    add("emoji_angry", 120, 120, emoji(Mood::Angry));
    add("emoji_cry", 120, 120, emoji(Mood::Cry));
    add("emoji_love", 120, 120, emoji(Mood::Love));
    add("hand", 120, 120, hand());
    add("ring", 120, 120, tapRing());

    // Screens and overlays.
    add("home_background", kReachWidth, kReachHeight, homeBackground());
    add("house_ad_kelvora-interstitial-home", 1080, 1920, houseAd());
    add("house_ad_close", 100, 100, closeButton());
    add("toast", 600, 120, toast());
    // For each panel the width and height are written twice, once for the list and once for the
    // card drawn.
    add("pause_panel", 600, 820, panelCard(600, 820, 190, 1));
    add("exit_panel", 760, 480, panelCard(760, 480, 150, 1));
    add("online_panel", 760, 760, panelCard(760, 760, 150, 1));
    add("code_panel", 840, 1000, panelCard(840, 1000, 150, 1));
    // The two win cards differ only in the last argument, the winning side's number that also ends
    // their names.
    add("win_card_1", 760, 430, panelCard(760, 430, 125, 1));
    add("win_card_2", 760, 430, panelCard(760, 430, 125, 2));
    for (int side : {1, 2}) add("cheer_sheep_" + std::to_string(side), 80, 88, cheeringSheep(side));
    add("confetti_strip", 28, 14, confettiStrip());
    add("confetti_curl", 22, 22, confettiCurl());
    add("howto_panel", 840, 1200, panelCard(840, 1200, 150, 1));
    // A bare base as well, with no icon drawn into it.
    add("help_button", 130, 130, roundButton(130, ButtonIcon::None));
    // The four steps share one size, so the same frame can show them in turn.
    add("howto_send", kHowToWidth, kHowToHeight, howToPicture(HowToStep::Send));
    add("howto_queue", kHowToWidth, kHowToHeight, howToPicture(HowToStep::Queue));
    add("howto_push", kHowToWidth, kHowToHeight, howToPicture(HowToStep::Push));
    add("howto_score", kHowToWidth, kHowToHeight, howToPicture(HowToStep::Score));
    return list;
}

}  // namespace art
