/*
 * Tests what a model may declare and what a store file keeps. The first tests expect refusals: bad
 * names and relationships when the model is built, a mismatched class only when an object is made.
 * The StoreFile tests save through one container and read through another on the same file, so the
 * values come from disk rather than from live objects. The last test loads a file that is no store
 * and follows the failure through fetch and save.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LibraryModel.h"
#include "platform/foundation/Files.h"

namespace platform {
namespace {

using library::Book;
using library::Shelf;
using T = AttributeType;

TEST(StoreModel, RefusesNamesAndRelationshipsTheStoreCannotHold) {
    struct Case {
        const char* why;
        std::vector<EntityDescription> entities;
    };
    // In the last case Shelf.books names shelf as its inverse, but Book.shelf answers with other
    // instead of books.
    const std::vector<Case> cases{
        {"reserved prefix", {EntityDescription("Z_Thing", {}, {})}},
        {"not an identifier", {EntityDescription("Shelf", {{"row-number", T::integer}}, {})}},
        {"quote in a name", {EntityDescription("Shelf\"; DROP TABLE x; --", {}, {})}},
        {"name used twice", {EntityDescription("Shelf", {{"name", T::text}, {"name", T::integer}}, {})}},
        {"unknown destination", {EntityDescription("Shelf", {}, {{"books", "Book", false, ""}})}},
        {"to-many without inverse", {EntityDescription("Shelf", {}, {{"shelves", "Shelf", true, ""}})}},
        {"inverse not naming back",
         {EntityDescription("Shelf", {}, {{"books", "Book", true, "shelf"}}),
          EntityDescription("Book", {}, {{"shelf", "Shelf", false, "other"}, {"other", "Shelf", false, ""}})}},
    };
    for (const auto& [why, entities] : cases) {
        // The braces matter: with parentheses this statement would declare a new variable called
        // entities and never look at the list.
        EXPECT_THROW(ManagedObjectModel{entities}, std::invalid_argument) << why;
    }
}

class Misdeclared : public ManagedEntity<Misdeclared> {
public:
    static constexpr const char* entityName = "Shelf";
    using ManagedEntity::ManagedEntity;
    Attribute<std::optional<std::string>> position{*this, "position"};  // an integer in the model
};

TEST(StoreModel, AnEntityClassMustMatchItsEntity) {
    // Built outside EXPECT_THROW because the model itself is accepted; the mismatch is found only
    // on making an object.
    const ManagedObjectModel model({EntityDescription::of<Misdeclared>({{"position", T::integer}}, {})});
    EXPECT_THROW(model.entity("Shelf")->makeObject(), std::logic_error);
}

class StoreFile : public library::LibraryStore {};

TEST_F(StoreFile, KeepsEveryKindOfValueAcrossARestart) {
    // A zero byte would end a C string and 0xFF never occurs in UTF-8, so handling this as text
    // would not bring it back.
    const Value::Data cover{0x00, 0xFF, 0x10};
    view->performAndWait([&] {
        auto shelf = Shelf::insertInto(*view);
        shelf->name = "Ciencia ficción — 科幻";
        auto full = Book::insertInto(*view);
        full->title = "Dune";
        // The smallest 64-bit integer tests the end of the range and also sorts this book before
        // the bare one, whose pages are 0.
        full->pages = INT64_MIN;
        full->price = 9.99;
        full->available = true;
        full->cover = cover;
        full->shelf = shelf;
        auto bare = Book::insertInto(*view);
        bare->cover = Value::Data{};  // empty data, not absent
        // A failed ASSERT leaves only this lambda; the test would still go on to reopen the store.
        ASSERT_TRUE(view->save());
    });
    reopen();
    view->performAndWait([&] {
        const auto books = all<Book>(*view, {}, {{"pages"}});
        ASSERT_EQ(books.size(), 2u);
        EXPECT_EQ(books[0]->title(), "Dune");
        EXPECT_EQ(books[0]->pages(), INT64_MIN);
        EXPECT_DOUBLE_EQ(books[0]->price(), 9.99);
        EXPECT_TRUE(books[0]->available());
        EXPECT_EQ(books[0]->cover(), cover);
        EXPECT_EQ(books[0]->shelf()->name(), "Ciencia ficción — 科幻");
        // The bare book tells absent from empty: its title was never set and reads as nullopt,
        // while its cover was set to empty data.
        EXPECT_EQ(books[1]->title(), std::nullopt);
        EXPECT_EQ(books[1]->cover(), Value::Data{});
        EXPECT_EQ(books[1]->pages(), 0);
        EXPECT_FALSE(books[1]->available());
        EXPECT_EQ(books[1]->shelf(), nullptr);
    });
}

TEST_F(StoreFile, AnOlderFileGainsTheColumnsAndEntitiesOfANewerModel) {
    view->performAndWait([&] {
        Book::insertInto(*view)->title = "Dune";
        ASSERT_TRUE(view->save());
    });
    // A copy, needed because the container that owns the description is destroyed before the file
    // is opened again.
    const auto file = container->persistentStoreDescription().url;
    const auto newer = std::make_shared<const ManagedObjectModel>(std::vector<EntityDescription>{
        EntityDescription("Book", {{"title", T::text}, {"isbn", T::text}, {"edition", T::integer}},
                          {{"shelf", "Shelf", false, ""}}),
        EntityDescription("Shelf", {{"name", T::text}}, {})});
    // The old contexts and container are let go before a second container opens the same file.
    background.reset();
    view.reset();
    container.reset();
    PersistentContainer upgraded("Library", newer);
    upgraded.persistentStoreDescription().url = file;
    std::optional<Error> loadError;
    upgraded.loadPersistentStores([&](const auto&, const auto& error) { loadError = error; });
    // The message is evaluated only on failure, so an empty loadError is not dereferenced.
    ASSERT_FALSE(loadError) << loadError->localizedDescription();
    auto context = upgraded.viewContext();
    context->performAndWait([&] {
        auto books = context->fetch(FetchRequest<>{"Book", {}, {}});
        ASSERT_TRUE(books && books->size() == 1);
        EXPECT_EQ((*books)[0]->value("title"), Value("Dune"));
        // Attributes the old row never had read as null for text and as 0 for an integer.
        EXPECT_EQ((*books)[0]->value("isbn"), Value());
        EXPECT_EQ((*books)[0]->value("edition"), Value(0));
        EXPECT_EQ((*books)[0]->destinationAt(0), nullptr);
        ASSERT_TRUE(context->insertNewObject("Shelf")->setValue("name", "New"));
        EXPECT_TRUE(context->save());
    });
}

TEST(StoreLoading, AStoreThatCannotOpenReportsItAndEveryFetchAndSaveFails) {
    testing::ScratchFolder scratch;
    ManualExecutor executor;
    const auto file = scratch.path() / "not-a-store.sqlite";
    ASSERT_TRUE(files::writeAtomically(file, std::string_view("this is no database, only text that is long enough")));
    PersistentContainer container("Library", library::libraryModel());
    container.persistentStoreDescription().url = file;
    std::optional<Error> loadError;
    container.loadPersistentStores([&](const auto&, const auto& error) { loadError = error; });
    ASSERT_TRUE(loadError);
    EXPECT_EQ(loadError->code, static_cast<std::int64_t>(StoreErrorCode::openFailed));

    auto context = container.viewContext();
    Error error;
    EXPECT_FALSE(context->fetch(Book::fetchRequest(), &error));
    EXPECT_EQ(error.code, static_cast<std::int64_t>(StoreErrorCode::noStore));
    auto book = Book::insertInto(*context);
    EXPECT_FALSE(context->save(&error));
    // A failed save keeps the pending changes, so the new book is not lost.
    EXPECT_TRUE(context->hasChanges());
    EXPECT_TRUE(book->isInserted());
}

}  // namespace
}  // namespace platform
