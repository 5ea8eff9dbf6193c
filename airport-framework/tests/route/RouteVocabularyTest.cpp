// Edge types, instruction texts and icons, actions from routing actions, and the reduced-mobility
// option with its stored and coded forms.
#include <gtest/gtest.h>

#include "Model/Route/GraphProperties.h"
#include "Model/Route/StepInstruction.h"
#include "Model/RouteModel/PMROption.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/testing/ScratchFolder.h"

namespace palvexa {
namespace {

using Type = GraphProperties::TypeFloor;
using I = StepInstruction;

// The check has a direction: a link accepts the edge it leads to, but a passport control does not
// accept its link. Elevators have a link of their own, so corridorLink takes stairs, escalators
// and ramps but refuses elevators. A one-way opening goes only with itself.
TEST(EdgeTypes, LinksBelongToTheirKindOfEdgeOnly) {
    struct Case {
        Type link, other;
        bool compatible;
    };
    const Case cases[] = {
        {Type::controlLink, Type::passportControl, true},
        {Type::passportControl, Type::controlLink, false},
        {Type::controlLink, Type::securityControl, true},
        {Type::corridorLink, Type::stairs, true},
        {Type::corridorLink, Type::escalator, true},
        {Type::corridorLink, Type::ramp, true},
        {Type::corridorLink, Type::corridor, true},
        {Type::corridorLink, Type::elevator, false},
        {Type::elevatorLink, Type::elevator, true},
        {Type::elevatorLink, Type::escalator, false},
        {Type::busLink, Type::bus, true},
        {Type::trainLink, Type::bus, false},
        {Type::onewayOpening, Type::onewayOpening, true},
        {Type::onewayOpening, Type::corridor, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GraphProperties::isTypeCompatible(c.link, c.other), c.compatible)
            << GraphProperties::rawValue(c.link) << " with " << GraphProperties::rawValue(c.other);
}

TEST(EdgeTypes, RawValuesMatchExactly) {
    // The two escalator strings differ in one letter and mean different things: the "_o" form
    // reads as stairs, the "_m" form as an escalator.
    EXPECT_EQ(GraphProperties::typeFloor("escalator_o"), Type::stairs);
    EXPECT_EQ(GraphProperties::typeFloor("escalator_m"), Type::escalator);
    EXPECT_EQ(GraphProperties::typeFloor("control_link"), Type::controlLink);
    // Matching is case-sensitive and an unknown string gives no value instead of a default.
    // "rolling_corridor" is unknown here as well, so code that wants to treat it as a ramp, as the
    // stretch builder's tests expect, has to handle it outside this lookup.
    for (const char* unknown : {"rolling_corridor", "", "Corridor", "ELEVATOR"})
        EXPECT_FALSE(GraphProperties::typeFloor(unknown)) << unknown;
    // Each situation is a separate bit, which lets a step or stretch combine several with a
    // bitwise or: train and bus together are 4 + 8 = 12. Edge types without a special situation,
    // such as the elevator, give the empty set.
    EXPECT_EQ(SpecialStep::of(Type::securityControl).rawValue, 1);
    EXPECT_EQ(SpecialStep::of(Type::passportControl).rawValue, 2);
    EXPECT_EQ(SpecialStep::of(Type::train).rawValue, 4);
    EXPECT_EQ(SpecialStep::of(Type::bus).rawValue, 8);
    EXPECT_TRUE(SpecialStep::of(Type::elevator).isEmpty());
}

TEST(InstructionActions, TurnAnglesFallIntoTheirClassesAndClockPositions) {
    struct Case {
        int routing;
        std::optional<double> angle;
        I::Action expected;
    };
    // All right turns in the table share the side, so the rows show only the two values that vary:
    // the class of the angle and the clock position.
    const auto right = [](std::optional<I::TurnAngle> a, I::AccessibilityAngle c) {
        return I::TurnAction{I::Turn::right, a, c};
    };
    // The class and the clock position have separate limits. Angles up to 60.9 are light, 61 to
    // 121 normal, and 121.1 is already heavy. The clock counts steps of 30 degrees to the nearest:
    // 44.9 / 30 is just under 1.5 and gives one, 45 gives two, 145 gives five. Left turns count
    // back from twelve, so 150 is five steps and gives seven. Without an angle the class stays
    // empty and the clock falls back to one or eleven.
    const Case cases[] = {
        {4, 44.9, right(I::TurnAngle::light, I::AccessibilityAngle::one)},
        {4, 45, right(I::TurnAngle::light, I::AccessibilityAngle::two)},
        {4, 60.9, right(I::TurnAngle::light, I::AccessibilityAngle::two)},
        {4, 61, right(I::TurnAngle::normal, I::AccessibilityAngle::two)},
        {4, 121, right(I::TurnAngle::normal, I::AccessibilityAngle::four)},
        {4, 121.1, right(I::TurnAngle::heavy, I::AccessibilityAngle::four)},
        {4, 121.5, right(I::TurnAngle::heavy, I::AccessibilityAngle::four)},
        {4, 145, right(I::TurnAngle::heavy, I::AccessibilityAngle::five)},
        {4, std::nullopt, right(std::nullopt, I::AccessibilityAngle::one)},
        {6, 150, I::TurnAction{I::Turn::left, I::TurnAngle::heavy, I::AccessibilityAngle::seven}},
        {6, 120, I::TurnAction{I::Turn::left, I::TurnAngle::normal, I::AccessibilityAngle::eith}},
        {6, std::nullopt, I::TurnAction{I::Turn::left, std::nullopt, I::AccessibilityAngle::eleven}},
        {1, 30, I::FinishAction{}},
        {0, 30, I::GoStraightAction{}},
        {5, 170, I::GoStraightAction{}},
        {7, 30, I::UnknownAction{"Nothing"}},
        {16, std::nullopt, I::UnknownAction{"Nothing"}},
    };
    // The -1 only labels rows without an angle in a failure message; it is not passed to the
    // conversion.
    for (const auto& c : cases)
        EXPECT_EQ(I::actionFrom(c.routing, c.angle), c.expected) << c.routing << " " << c.angle.value_or(-1);
    // Two turns that differ only in the clock position must compare unequal, or the table above
    // could not notice a wrong position.
    EXPECT_NE(I::Action(right(I::TurnAngle::light, I::AccessibilityAngle::one)),
              I::Action(right(I::TurnAngle::light, I::AccessibilityAngle::two)));
}

TEST(InstructionTexts, EveryActionHasItsTextAndIcon) {
    struct Case {
        I::Action action;
        bool hidden;
        std::string text, icon;
    };
    // Level number and level name are separate fields. The text uses the name, "P2", and the
    // number alone is not enough: the stairs row has a level but no name and expects an empty
    // text.
    const I::ChangeFloorAction liftUp{I::ChangeFloorDirection::up, I::ChangeFloorType::elevator, 2, "P2"};
    // The icon depends on the action alone: a hidden bus step changes its wording to "Connection
    // to" but keeps its icon, and rows with an empty text still have one. The control's id never
    // shows in the text, and neither does the clock position of a turn. A turn without an angle
    // class reads as a plain "Turn left".
    const Case cases[] = {
        {I::TransportAction{I::Transport::bus, "T2"}, false, "Take the bus to T2", "busGrandeT"},
        {I::TransportAction{I::Transport::bus, "T2"}, true, "Connection to T2", "busGrandeT"},
        {I::TransportAction{I::Transport::bus, std::nullopt}, false, "", "busGrandeT"},
        {I::TransportAction{I::Transport::train, "T1"}, false, "Take the train to T1", "trenT"},
        {I::ControlAction{I::Control::passport, "c"}, false, "Go through passport control",
         "Cruza-el-control-de-pasaporte-VQ"},
        {I::ControlAction{I::Control::security, std::nullopt}, false, "Go through airport security",
         "Cruza-el-control-de-seguridad-VQ"},
        {I::TurnAction{I::Turn::left, std::nullopt, I::AccessibilityAngle::eleven}, false, "Turn left",
         "Gira-a-la-izquierda-VQ"},
        {I::TurnAction{I::Turn::right, I::TurnAngle::light, std::nullopt}, false, "Turn slightly right",
         "Gira-ligeramente-a-la-derecha-VQ"},
        {I::TurnAction{I::Turn::left, I::TurnAngle::heavy, std::nullopt}, false, "Turn heavily left",
         "Gira-totalmente-a-la-izquierda-VQ"},
        {liftUp, false, "Go up the lift. Floor P2", "Toma-el-ascensor-y-sube-VQ"},
        {I::ChangeFloorAction{I::ChangeFloorDirection::down, I::ChangeFloorType::stairs, 0, std::nullopt}, false, "",
         "Baja-por-la-escalera-VQ"},
        {I::ChangeFloorAction{I::ChangeFloorDirection::up, I::ChangeFloorType::ramp, 1, "1"}, false,
         "Go up the ramp. Floor 1", "Asciende-por-la-rampa-VQ"},
        {I::UnknownAction{"Nothing"}, false, "Nothing", ""},
        {I::OneWayAction{}, false, "Go through the one-way corridor", "pictogramasPasilloSinRetorno"},
        {I::GoStraightAction{}, false, "Go straight", "Continua-recto-VQ"},
        {I::FinishAction{}, false, "You will reach your destination", "Has-llegado-a-tu-destino-VQ"},
    };
    for (const auto& c : cases) {
        // The empty third member means that no link actions were merged into this instruction,
        // which is what rules out rich text below.
        I instruction{c.hidden, c.action, {}};
        EXPECT_EQ(instruction.actionText(), c.text);
        EXPECT_EQ(instruction.iconName(), c.icon) << c.text;
        EXPECT_FALSE(instruction.actionRichText()) << "no merged actions, no rich text";
    }
}

TEST(InstructionTexts, RichTextAddsTheSidesOfTheFirstAndLastMergedTurn) {
    const I::Action left = I::TurnAction{I::Turn::left, std::nullopt, I::AccessibilityAngle::eleven};
    const I::Action right = I::TurnAction{I::Turn::right, std::nullopt, I::AccessibilityAngle::one};
    const I::ChangeFloorAction liftUp{I::ChangeFloorDirection::up, I::ChangeFloorType::elevator, 2, "P2"};
    struct Case {
        I::Action action;
        std::vector<I::Action> merged;
        std::optional<std::string> rich;
    };
    // For the arrival, the first merged turn opens the sentence and the last one supplies the
    // side: right then left gives "Turn right and ..." and "on your left". The lift uses only the
    // last turn, so {left} and {right, left} give the same text. A floor change without a level
    // name has no rich text at all, and a last merged action that is neither a turn nor straight
    // on, here the arrival, adds no side. Strings are compared exactly, blanks included.
    const Case cases[] = {
        {I::GoStraightAction{}, {I::GoStraightAction{}}, "Go straight  in front of you."},
        {I::FinishAction{}, {right, left}, "Turn right and You will reach your destination  on your left."},
        {liftUp, {left}, "Go up the lift on your left.. Floor P2"},
        {liftUp, {right, left}, "Go up the lift on your left.. Floor P2"},
        {I::ChangeFloorAction{I::ChangeFloorDirection::up, I::ChangeFloorType::elevator, 2, std::nullopt},
         {left},
         std::nullopt},
        {I::GoStraightAction{}, {I::FinishAction{}}, "Go straight "},
    };
    // The extra parentheses keep the commas inside the braces from being read as separators of the
    // macro's arguments.
    for (const auto& c : cases) EXPECT_EQ((I{false, c.action, c.merged}.actionRichText()), c.rich);
}

class StoredOption : public ::testing::Test {
protected:
    platform::testing::ScratchFolder folder;
    // The key is removed before and after each test, so a value left by earlier code can't make
    // the option look set, and none stays behind for later tests.
    void SetUp() override { platform::UserDefaults::standard().remove(PMROption::kDefaultsKey); }
    void TearDown() override { platform::UserDefaults::standard().remove(PMROption::kDefaultsKey); }
};

TEST_F(StoredOption, IsOffUntilSavedAndEverySaveIsAnnounced) {
    EXPECT_TRUE(PMROption::current().isEmpty());
    std::vector<std::int64_t> announced;
    auto& centre = platform::NotificationCenter::defaultCenter();
    // The callback reads the stored option while the notification is being delivered, which pins
    // the order inside saveValue: store first, then announce. A value that is not an integer is
    // recorded as -1 and makes the final comparison fail.
    const auto token = centre.addObserver(PMROption::optionChangeNotification, nullptr, [&](const auto& notification) {
        EXPECT_EQ(PMROption::current().rawValue, 7) << "stored before the announcement";
        announced.push_back(notification.userInfo.at("newValue").numberAsInteger().value_or(-1));
    });
    PMROption::saveValue({7});
    // Saving the same value again must be announced again, so observers can't assume that an
    // announcement means a change.
    PMROption::saveValue({7});
    // The callback holds a reference to the local vector, so it has to be removed before the test
    // returns. The comparison follows without waiting, so both announcements must have arrived by
    // then.
    centre.removeObserver(token);
    EXPECT_EQ(announced, (std::vector<std::int64_t>{7, 7}));
    EXPECT_TRUE(PMROption::current().contains(PMROption::allowElevators | PMROption::allowMechanicalRamps));
}

TEST(OptionCodedForm, WritesFlagsOnlyWhenEnabledAndDecodesBack) {
    using Json = nlohmann::json;
    // With no option set, the coded form holds the single key pmrEnabled and leaves the three
    // flags out.
    EXPECT_EQ(PMROption{0}.encode(), Json({{"pmrEnabled", false}}));
    // 5 is 4 + 1, which covers elevators and mechanical ramps; escalators hold the bit 2, as the
    // decoding of that flag alone shows further down.
    EXPECT_EQ(PMROption{5}.encode(), Json({{"pmrEnabled", true},
                                           {"allowElevators", true},
                                           {"allowEscalators", false},
                                           {"allowMechanicalRamps", true}}));
    EXPECT_EQ(PMROption::decode(PMROption{8}.encode()).rawValue, 0) << "bits above the members are not written";
    // The enabled switch wins over the flags: a disabled form reads as 0 even if a flag is true.
    // It also decodes with two flags absent, so they are needed only when the form is enabled.
    EXPECT_EQ(PMROption::decode({{"pmrEnabled", false}, {"allowEscalators", true}}).rawValue, 0);
    EXPECT_EQ(PMROption::decode({{"pmrEnabled", true},
                                 {"allowElevators", false},
                                 {"allowEscalators", true},
                                 {"allowMechanicalRamps", false}})
                  .rawValue,
              2);
    // An enabled form must bring its flags, and the switch must be a JSON boolean; the number 1 is
    // not converted. Callers that decode stored or foreign data have to be ready for the
    // exception.
    EXPECT_THROW(PMROption::decode({{"pmrEnabled", true}}), Json::exception);
    EXPECT_THROW(PMROption::decode({{"pmrEnabled", 1}}), Json::exception);
}

TEST(OptionSet, InsertRemoveAndUpdateAnswerWhatWasThereBefore) {
    using O = PMROption;
    using Maybe = std::optional<O>;
    struct Case {
        O start, member;
        bool inserted;
        O afterInsert, whenInserted;
        Maybe removed;
        O afterRemove;
        Maybe updated;
    };
    // Take {3} with {6}. Only bit 2 is shared, so 6 is not fully contained: insert reports true
    // and the set becomes 7. Remove answers with the shared part, 2, and leaves 1; update answers
    // 2 as well and leaves 7. If nothing is shared, as with {8} and {4}, remove and update answer
    // nothing, not an empty set. Insert reports false only if the whole member was there already.
    const std::vector<Case> cases{
        // start, member: insert's flag and member, the set after it; remove's answer and set; update's answer
        {{0}, {1}, true, {1}, {1}, std::nullopt, {0}, std::nullopt},
        {{1}, {1}, false, {1}, {1}, O{1}, {0}, O{1}},
        {{3}, {6}, true, {6}, {7}, O{2}, {1}, O{2}},
        {{7}, {6}, false, {6}, {7}, O{6}, {1}, O{6}},
        {{8}, {4}, true, {4}, {12}, std::nullopt, {8}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.start.rawValue << " with " << c.member.rawValue);
        // Each operation works on its own copy of the start value, because all three change the
        // set and would otherwise see each other's result.
        O inserting = c.start;
        const auto result = inserting.insert(c.member);
        EXPECT_EQ(result.inserted, c.inserted);
        EXPECT_EQ(result.memberAfterInsert, c.afterInsert);
        EXPECT_EQ(inserting, c.whenInserted);
        O removing = c.start;
        EXPECT_EQ(removing.remove(c.member), c.removed);
        EXPECT_EQ(removing, c.afterRemove);
        O updating = c.start;
        EXPECT_EQ(updating.update(c.member), c.updated);
        EXPECT_EQ(updating, c.whenInserted) << "update adds the member as insert does";
    }
}

}  // namespace
}  // namespace palvexa
