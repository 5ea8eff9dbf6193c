// Indications: turn classes, floor changes, merging, texts in English and Spanish, and those of routes.
#include <gtest/gtest.h>

#include <numbers>

#include "DirectionsTestSupport.h"

using namespace directions_test;

namespace {

// Checks how angles, distances and level changes become indications, how neighbouring indications
// merge and how they read as text. The first tests build indications directly, while the later
// ones calculate whole routes or hand steps to the indications manager. Angles are in radians with
// left positive, horizontal distances are in metres and vertical ones in levels with up positive.
constexpr float kPi = std::numbers::pi_v<float>;

// Takes the vertical distance first, whereas the constructor takes the horizontal one first;
// swapping them would turn a one-level change of 6 m into six levels.
OBNIndication floorChange(float vertical, float horizontal, std::optional<int64_t> nextLevel) {
    return OBNIndication(0, 0, 0.0f, horizontal, vertical, nextLevel);
}

// Belongs to step 1 while floorChange belongs to step 0, so a merge of the two is visible in the
// step indexes.
OBNIndication goAhead(float metres) { return OBNIndication(1, 1, 0.0f, metres, 0.0f); }

}  // namespace

TEST(KitIndication, TurnClassesIncludeTheirBoundsExactly) {
    struct Case {
        float angle;
        int64_t orientation;
        int64_t action;
    };
    // Both 45 and 135 degrees still count as plain turns; 0.01 radians beyond 135 is already
    // backward. The sign picks the side, and an angle that is not a number gives an invalid
    // indication.
    const Case cases[] = {
        {0.0f, OBNIndicationOrientationStraight, OBNIndicationActionGoAhead},
        {kPi / 2, OBNIndicationOrientationLeft, OBNIndicationActionTurn},
        {kPi / 4, OBNIndicationOrientationLeft, OBNIndicationActionTurn},
        {-kPi / 4, OBNIndicationOrientationRight, OBNIndicationActionTurn},
        {3 * kPi / 4, OBNIndicationOrientationLeft, OBNIndicationActionTurn},
        {3 * kPi / 4 + 0.01f, OBNIndicationOrientationBackward, OBNIndicationActionTurn},
        {std::nanf(""), OBNIndicationOrientationInvalid, OBNIndicationActionInvalid},
    };
    for (const auto& c : cases) {
        const OBNIndication indication(0, 0, c.angle, 5.0f, 0.0f);
        EXPECT_EQ(indication.orientation, c.orientation) << c.angle;
        EXPECT_EQ(indication.action, c.action) << c.angle;
    }
}

TEST(KitIndication, OnlyAWholeLevelOfVerticalDistanceIsAFloorChange) {
    // Half a level sets needLevelChange but is too little for the change-floor action, so the flag
    // and the action have to be read separately.
    EXPECT_NE(floorChange(0.5f, 3.0f, 1).action, OBNIndicationActionChangeFloor);
    EXPECT_TRUE(floorChange(0.5f, 3.0f, 1).needLevelChange);
    EXPECT_EQ(floorChange(-1.0f, 3.0f, 1).action, OBNIndicationActionChangeFloor);
    // With no vertical distance the next level is dropped, even though 1 was passed in.
    EXPECT_FALSE(floorChange(0.0f, 3.0f, 1).nextLevel);
}

TEST(KitIndication, FloorChangesOfOneDirectionMergeAndOppositeOnesDoNot) {
    const auto pipeline = OBNPostProcessingPipeline::create();
    // Vertical distances add up, 1 + 1 = 2, and the last next level wins, but the horizontal
    // distance stays 6 and does not become 12.
    const auto up = pipeline.applyTo({floorChange(1, 6, 1), floorChange(1, 6, 2)});
    ASSERT_EQ(up.size(), 1u);
    EXPECT_FLOAT_EQ(up[0].verticalDistance, 2.0f);
    EXPECT_EQ(up[0].nextLevel, 2);
    EXPECT_FLOAT_EQ(up[0].horizontalDistance, 6.0f);
    EXPECT_EQ(pipeline.applyTo({floorChange(1, 6, 1), floorChange(-1, 6, 0)}).size(), 2u);
}

TEST(KitIndication, AShortFloorChangeAbsorbsTheGoAheadAfterIt) {
    // Runs this one step by itself, without the rest of the pipeline. After a 1 m floor change, 3
    // m ahead is absorbed and the destination step moves from 0 to 1, while 4.5 m stays an
    // indication of its own.
    const auto minimization = OBNIndicationsMinimization();
    const auto merged = minimization.applyTo({floorChange(1, 1, 1), goAhead(3)});
    ASSERT_EQ(merged.size(), 1u);
    EXPECT_EQ(merged[0].action, OBNIndicationActionChangeFloor);
    EXPECT_EQ(merged[0].destinationStepIndex, 1);
    EXPECT_EQ(minimization.applyTo({floorChange(1, 1, 1), goAhead(4.5f)}).size(), 2u);
}

TEST(KitIndication, TextsInEnglishAndSpanish) {
    struct Case {
        OBNIndication indication;
        const char* english;
        const char* spanish;
    };
    // Metres are rounded up, so 0.4 reads as 1 and 7.2 as 8. A turn followed by 1 m is announced
    // as the turn alone, while 1.2 m adds "go ahead for 2". A floor change names its target level
    // if it has one and otherwise counts the floors.
    const Case cases[] = {
        {goAhead(0.4f), "Go ahead for 1 meter", "Avanza 1 metro"},
        {goAhead(7.2f), "Go ahead for 8 meters", "Avanza 8 metros"},
        {OBNIndication(0, 0, kPi / 2, 1.0f, 0.0f), "Turn left", "Gira a la izquierda"},
        {OBNIndication(0, 0, kPi / 2, 1.2f, 0.0f), "Turn left and go ahead for 2 meters",
         "Gira a la izquierda y avanza 2 metros"},
        {OBNIndication(0, 0, -kPi / 2, 3.0f, 0.0f), "Turn right and go ahead for 3 meters",
         "Gira a la derecha y avanza 3 metros"},
        {OBNIndication(0, 0, kPi, 0.5f, 0.0f), "Turn around", "Da la vuelta"},
        {floorChange(2, 6, 3), "Go up to floor 3", "Sube al piso 3"},
        {floorChange(-2, 6, std::nullopt), "Go down 2 floors", "Baja 2 plantas"},
        {floorChange(1, 6, std::nullopt), "Go up 1 floor", "Sube 1 planta"},
        {OBNIndication::indicationWithEndAction(), "You will arrive to the destination", "Llegarás al destino"},
        {OBNIndication::indicationWithCalculatingAction(), "Calculating directions...", "Calculando indicaciones..."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.indication.generateHumanReadableMessageWithLanguageCode("en"), c.english);
        EXPECT_EQ(c.indication.generateHumanReadableMessageWithLanguageCode("es"), c.spanish);
    }
    for (const char* code : {"es", "es-ES"})
        EXPECT_EQ(goAhead(2).humanReadableMessageWithLocale(code), "Avanza 2 metros");
    // Languages other than Spanish fall back to English.
    for (const char* code : {"en", "fr", "de"})
        EXPECT_EQ(goAhead(2).humanReadableMessageWithLocale(code), "Go ahead for 2 meters");
}

TEST(KitIndication, AStraightCorridorIsOneGoAheadThenTheEnd) {
    OBNNodeList corridor{node(1, 10, 0, 0), node(2, 10, 10, 0), node(3, 10, 20, 0), node(4, 10, 30, 0)};
    const OBNRoute found = route(corridor, {link(1, 2), link(2, 3), link(3, 4)}, point(0, 0, "10"), point(30, 0, "10"));
    // Three links of 10 m become one indication of 30 m covering steps 0 to 2; the second
    // indication is the end.
    ASSERT_EQ(found.indications.size(), 2u);
    EXPECT_EQ(found.indications[0].action, OBNIndicationActionGoAhead);
    EXPECT_EQ(found.indications[0].originStepIndex, 0);
    EXPECT_EQ(found.indications[0].destinationStepIndex, 2);
    EXPECT_FLOAT_EQ(found.indications[0].horizontalDistance, 30.0f);
    EXPECT_EQ(found.indications[1].action, OBNIndicationActionEnd);
}

TEST(KitIndication, ARouteWithALeftTurnAndAFloorChange) {
    // East 10 m, north 10 m, stairs up to level 1 at the same place, east 10 m.
    OBNNodeList nodes{node(1, 10, 0, 0), node(2, 10, 10, 0), node(3, 10, 10, 10), node(4, 11, 10, 10),
                      node(5, 11, 20, 10)};
    // The user reaches the stairs heading north and leaves them heading east, yet the text says to
    // go ahead: no turn is announced after a floor change. The floor is named by its level, 1, not
    // by its identifier, "11".
    const OBNRoute found =
        route(nodes, {link(1, 2), link(2, 3), link(3, 4), link(4, 5)}, point(0, 0, "10"), point(20, 10, "11"));
    std::vector<std::string> texts;
    for (const auto& indication : found.indications)
        texts.push_back(indication.generateHumanReadableMessageWithLanguageCode("en"));
    EXPECT_EQ(texts, (std::vector<std::string>{"Go ahead for 10 meters", "Turn left and go ahead for 10 meters",
                                               "Go up to floor 1", "Go ahead for 10 meters",
                                               "You will arrive to the destination"}));
}

TEST(KitIndication, WithoutFloorsARouteHasNoIndications) {
    // The request has an empty floor list. Real steps are passed in, so the empty result comes
    // from the missing floors and not from a lack of steps.
    OBNDirectionsRequest request(1, point(0, 0, "10"), point(10, 0, "10"), {});
    auto step = std::make_shared<OBNRouteStep>(0, point(0, 0, "10"), point(10, 0, "10"), true, false, 1, 10.0f);
    EXPECT_TRUE(OBNIndicationsManager::sharedInstance().indicationsFromSteps({step, step}, request).empty());
}
