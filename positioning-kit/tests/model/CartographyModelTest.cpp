// Buildings, floors, texts, POIs, events and geofences.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Model/OBNBuilding.h"
#include "Model/OBNCustomField.h"
#include "Model/OBNEvent.h"
#include "Model/OBNFloor.h"
#include "Model/OBNGeofence.h"
#include "Model/OBNMultilanguageString.h"
#include "Model/OBNPOI.h"
#include "Model/OBNPOICategory.h"

TEST(KitFloor, LevelAndFloorAreOneValue) {
    OBNFloor floor;
    floor.setLevel(3);
    // Written straight into the field after the setter: level() must read this same value, so 5
    // replaces the 3 set before.
    floor.floor = 5;
    EXPECT_EQ(floor.level(), 5);
    EXPECT_EQ(floor.floor, 5);
}

TEST(KitBuilding, MissingNumbersReadZero) {
    OBNBuilding building;
    // Nothing has been set, yet dimensions() is dereferenced without a check: a new building must
    // give a usable object holding zeros.
    EXPECT_EQ(building.dimensions()->width, 0);
    EXPECT_EQ(building.center().latitude, 0);
    // A size without a centre is enough for bounds. The centre reads as (0, 0), so the box lies
    // evenly about the equator and its two latitudes differ only in sign.
    building.width = OBNNumber(100.0);
    building.height = OBNNumber(50.0);
    auto bounds = building.bounds();
    EXPECT_NEAR(bounds.northEast.latitude, -bounds.southWest.latitude, 1e-12);  // around (0, 0)
    EXPECT_GT(bounds.northEast.latitude, 0);
}

TEST(KitMultilanguageString, DefaultLocaleIsEnglishOrSpanish) {
    struct Case {
        std::optional<std::string> locale;
        std::string expected;
    };
    // The region does not count, so "gl_ES" gives English. "es_en" gives English too although it
    // begins with "es", so testing the prefix alone would break this table. An absent locale also
    // falls back to English.
    for (const Case& c :
         {Case{"en_GB", "en"}, Case{"en", "en"}, Case{"es_ES", "es"}, Case{"es-419", "es"}, Case{"fr_FR", "en"},
          Case{"de", "en"}, Case{"gl_ES", "en"}, Case{"es_en", "en"}, Case{std::nullopt, "en"}}) {
        OBNMultilanguageString text(c.locale);
        EXPECT_EQ(text.defaultLocale, c.expected) << c.locale.value_or("absent");
    }
}

TEST(KitMultilanguageString, AnswersOnlyInItsDefaultLocale) {
    OBNMultilanguageString text(std::optional<std::string>("en_US"));
    // The default locale is "en" and the text is stored under "es", so value() finds nothing. It
    // does not fall back to another language; the text must be asked for by its locale.
    text.setValue(std::string("Hola"), std::string("es"));
    EXPECT_FALSE(text.value());
    EXPECT_EQ(text.valueForLocale("es"), "Hola");

    OBNMultilanguageString empty;
    // Setting an absent text creates the map but puts no entry in it, so a present map does not
    // mean there is a text.
    empty.setValue(std::nullopt, std::string("en"));
    ASSERT_TRUE(empty.map);
    EXPECT_TRUE(empty.map->empty());

    // Without a locale the text has no key to be stored under: the map stays absent and "Hello" is
    // not kept, while the default locale still becomes "en".
    OBNMultilanguageString withoutLocale(std::optional<std::string>("Hello"), std::nullopt);
    EXPECT_EQ(withoutLocale.defaultLocale, "en");
    EXPECT_FALSE(withoutLocale.map);
    OBNMultilanguageString spanish(std::optional<std::string>("Hola"), std::optional<std::string>("es_ES"));
    EXPECT_EQ(spanish.value(), "Hola");
}

TEST(KitCustomField, ListFormBecomesDictionary) {
    auto withList = std::make_shared<OBNPOI>();
    // The key "type" comes twice and the later entry wins, giving "bar". The absent value of
    // "floor" becomes an empty string, so the key is kept.
    withList->custom_fields = std::vector<std::shared_ptr<OBNCustomField>>{
        std::make_shared<OBNCustomField>("type", "shop"), std::make_shared<OBNCustomField>("type", "bar"),
        std::make_shared<OBNCustomField>("floor", std::nullopt)};
    auto withoutList = std::make_shared<OBNPOI>();
    std::vector<std::shared_ptr<OBNPOI>> pois{withList, withoutList};
    OBNCustomField::convertCustomFieldsFromArrayToDictInPois(pois);
    EXPECT_EQ(withList->customFields, (OBNCustomFields{{"type", "bar"}, {"floor", ""}}));
    // A POI that had no list ends with an empty dictionary.
    EXPECT_EQ(withoutList->customFields, OBNCustomFields{});
}

TEST(KitPOI, PositionPrefersIndoorWithAFloor) {
    OBNPOI poi;
    poi.buildingIdentifier = "7";
    // Has an indoor point, but with an empty floor, which is what makes position() pass over it.
    poi.indoorPosition = std::make_shared<OBNPoint>(OBNCoordinate2D{}, "", "", nullptr);
    poi.outdoorPosition = std::make_shared<OBNPoint>(OBNCoordinate2D{40, -3});
    poi.outdoorPosition->buildingIdentifier = "";
    EXPECT_EQ(poi.position(), poi.outdoorPosition);
    EXPECT_EQ(poi.outdoorPosition->buildingIdentifier, "7");  // written into the point itself
    // Asked again because the first call changed the point: filling in its building must not alter
    // the choice.
    EXPECT_EQ(poi.position(), poi.outdoorPosition);

    // Giving the indoor point a floor is enough to switch the answer, with the outdoor point still
    // set, so the choice is made afresh on this call.
    poi.indoorPosition->floorIdentifier = "2";
    EXPECT_EQ(poi.position(), poi.indoorPosition);
    EXPECT_EQ(poi.indoorPosition->buildingIdentifier, "7");
}

TEST(KitPOICategory, NamesFillTheMultilanguageName) {
    OBNPOICategory category;
    // The setter creates the multilanguage name on demand with "en" as default locale. The Spanish
    // text is therefore found by its locale, while value() stays empty.
    category.setNameEs(std::string("Tiendas"));
    ASSERT_TRUE(category.name);
    EXPECT_EQ(category.name->defaultLocale, "en");
    EXPECT_FALSE(category.name->value());
    EXPECT_EQ(category.name->valueForLocale("es"), "Tiendas");
    // Clearing the field does not remove the text already copied into the multilanguage name, so
    // after this the two disagree.
    category.setNameEs(std::nullopt);
    EXPECT_FALSE(category.nameEs);
    EXPECT_EQ(category.name->valueForLocale("es"), "Tiendas");
}

TEST(KitEventValidator, NeedsIdentifierAndBuilding) {
    struct Case {
        OBNNumber identifier, project;
        bool valid;
    };
    // An absent building fails, and so does an identifier of 0: zero counts as missing, not as a
    // valid number.
    for (const Case& c : {Case{5, OBNNumber(), false}, Case{0, 7, false}, Case{5, 7, true}}) {
        auto event = std::make_shared<OBNEvent>();
        event->identifier = c.identifier;
        event->project_identifier = c.project;
        EXPECT_EQ(OBNEventValidator::validatorWithEvent(event)->isValid(), c.valid) << c.identifier.text();
    }
}

TEST(KitRectangularArea, CentreIsTheMidpoint) {
    OBNRectangularArea area;
    area.bottomLeft = std::make_shared<OBNIndoorPoint>(2, 4, 1);
    area.bottomRight = std::make_shared<OBNIndoorPoint>(12, 4, 1);
    area.topLeft = std::make_shared<OBNIndoorPoint>(2, 10, 1);
    area.topRight = std::make_shared<OBNIndoorPoint>(12, 10, 1);
    // Differs from the corners' level 1 on purpose: the centre must take the area's own level, 3.
    // Its position is ((2 + 12) / 2, (4 + 10) / 2) = (7, 7).
    area.level_identifier = 3;
    auto centre = area.center();
    EXPECT_FLOAT_EQ(centre->x.floatValue(), 7);
    EXPECT_FLOAT_EQ(centre->y.floatValue(), 7);
    EXPECT_EQ(centre->level_identifier.longLongValue(), 3);
}

TEST(KitGeofence, BuilderMakesIndependentGeofences) {
    auto empty = OBNGeofenceBuilder().build();
    // Text fields that were not set come out as empty strings, whereas the identifier below stays
    // absent.
    for (const auto* text : {&empty->name, &empty->code, &empty->description_, &empty->infoHtml,
                             &empty->floorIdentifier, &empty->buildingIdentifier})
        EXPECT_EQ(*text, std::string());
    EXPECT_TRUE(empty->polygonPoints.empty());
    EXPECT_FALSE(empty->identifier);

    OBNGeofenceBuilder builder;
    auto first = builder.setIdentifier("g1").setName("Gate").setFloorIdentifier("2").build();
    // The builder keeps its values after build(), so the second geofence still has identifier "g1"
    // though only the name was set again. The first must keep "Gate", which needs build() to
    // return a separate object.
    auto second = builder.setName("Hall").build();
    EXPECT_EQ(first->name, "Gate");
    EXPECT_EQ(second->name, "Hall");
    EXPECT_EQ(second->identifier, "g1");
    auto copied = OBNGeofenceBuilder(*first).build();
    EXPECT_EQ(copied->floorIdentifier, "2");
    // Compares pointers: the copy has the same contents but is another object.
    EXPECT_NE(copied, first);
}
