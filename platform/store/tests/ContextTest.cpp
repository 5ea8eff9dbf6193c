/*
 * Tests how contexts keep relationships, deletions, saves and merges consistent, and in what order
 * their blocks run. A typical test changes objects inside a context's block, saves, and then
 * reopens the store or looks through another context, so the result is not just what the first
 * objects still hold in memory. Blocks given to perform() wait until the executor runs, so
 * runUntilIdle() marks the point after which background work and merges can be checked.
 */
#include <sqlite3.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LibraryModel.h"

namespace platform {
namespace {

using library::Book;
using library::Note;
using library::Shelf;
using library::Tag;

class StoreContexts : public library::LibraryStore {
protected:
    // A stored shelf with one book, made in the view context.
    std::shared_ptr<Book> storedBook(const std::string& title) {
        // Declared outside the block so it can be returned. It stays an object of the view
        // context; other contexts must look it up by its id.
        std::shared_ptr<Book> book;
        view->performAndWait([&] {
            auto shelf = Shelf::insertInto(*view);
            shelf->name = "Novelas";
            book = Book::insertInto(*view);
            book->title = title;
            shelf->books.add(book);
            // A failed ASSERT leaves only the enclosing lambda, so the test would go on with the
            // returned book.
            ASSERT_TRUE(view->save());
        });
        return book;
    }
};

TEST_F(StoreContexts, BothSidesOfARelationshipChangeTogether) {
    view->performAndWait([&] {
        auto first = Shelf::insertInto(*view);
        auto second = Shelf::insertInto(*view);
        auto book = Book::insertInto(*view);
        auto tag = Tag::insertInto(*view);

        first->books.add(book);
        EXPECT_EQ(book->shelf(), first) << "the inverse is set before anything is saved";
        // Setting the to-one side moves the book: it leaves the first shelf's list and joins the
        // second's.
        book->shelf = second;
        EXPECT_TRUE(first->books().empty());
        EXPECT_EQ(second->books(), std::vector<std::shared_ptr<Book>>{book});

        book->tags.add(tag);
        // The repeated add must change nothing, so the tag lists the book once.
        book->tags.add(tag);
        EXPECT_EQ(tag->books(), std::vector<std::shared_ptr<Book>>{book});
        ASSERT_TRUE(view->save());
        // The link was added from the book's side and is removed from the tag's, after a save, so
        // the next save has to delete a stored link and not just drop a pending one.
        tag->books.remove(book);
        EXPECT_TRUE(book->tags().empty());
        ASSERT_TRUE(view->save());
    });
    reopen();
    view->performAndWait([&] {
        const auto books = all<Book>(*view);
        ASSERT_EQ(books.size(), 1u);
        EXPECT_TRUE(books[0]->tags().empty());
        EXPECT_EQ(books[0]->shelf()->books(), books) << "a relationship gives the context's one object";
    });
}

TEST_F(StoreContexts, DeletingFollowsTheDeleteRules) {
    view->performAndWait([&] {
        auto shelf = Shelf::insertInto(*view);
        auto tag = Tag::insertInto(*view);
        // Two books, so the delete has to follow the shelf's relationship to more than one object.
        for (const char* title : {"A", "B"}) {
            auto book = Book::insertInto(*view);
            book->title = title;
            book->note = Note::insertInto(*view);
            book->tags.add(tag);
            shelf->books.add(book);
        }
        ASSERT_TRUE(view->save());
        view->deleteObject(shelf);  // its books go with it, and their notes; the tag stays
        // The tag's side is already updated before the deletion is saved.
        EXPECT_TRUE(tag->books().empty());
        ASSERT_TRUE(view->save());
        // The local pointer keeps the object alive after the save; it has left its context but
        // still reports that it was deleted.
        EXPECT_EQ(shelf->managedObjectContext(), nullptr);
        EXPECT_TRUE(shelf->isDeleted());

        auto unsaved = Book::insertInto(*view);
        view->deleteObject(unsaved);
        EXPECT_FALSE(view->hasChanges()) << "an object never saved simply leaves";
    });
    reopen();
    view->performAndWait([&] {
        EXPECT_TRUE(all<Shelf>(*view).empty());
        EXPECT_TRUE(all<Book>(*view).empty());
        EXPECT_TRUE(all<Note>(*view).empty());
        ASSERT_EQ(all<Tag>(*view).size(), 1u);
        EXPECT_TRUE(all<Tag>(*view)[0]->books().empty());
    });
}

TEST_F(StoreContexts, SavedChangesOfABackgroundContextReachTheViewContext) {
    const auto book = storedBook("Dune");
    // Taken before the background work, so the later checks look at this same object and not at a
    // newly fetched one.
    const auto shelf = book->shelf();
    // The block is queued and holds the locals by reference, so the executor must run before they
    // go out of scope.
    background->perform([&] {
        auto mine = std::dynamic_pointer_cast<Book>(background->existingObject(book->objectID()));
        mine->title = "Dune Messiah";
        auto added = Book::insertInto(*background);
        added->title = "Children of Dune";
        // Setting the shelf here must also reach the shelf's book list in the view context, though
        // no block there touches it.
        added->shelf = mine->shelf();
        ASSERT_TRUE(background->save());
    });
    // Runs the queued block and then the merge into the view context that its save brings about.
    executor.runUntilIdle();
    view->performAndWait([&] {
        EXPECT_EQ(book->title(), "Dune Messiah");
        EXPECT_EQ(shelf->books().size(), 2u);
    });

    background->perform([&] {
        background->deleteObject(background->existingObject(book->objectID()));
        ASSERT_TRUE(background->save());
    });
    executor.runUntilIdle();
    // The view context made no deletion itself; its object learns of it through the merge.
    EXPECT_TRUE(book->isDeleted());
    EXPECT_EQ(book->managedObjectContext(), nullptr);
    // Two books were on the shelf after the first save, and one was deleted.
    view->performAndWait([&] { EXPECT_EQ(shelf->books().size(), 1u); });
}

TEST_F(StoreContexts, TwoContextsFindOneObjectByItsId) {
    const auto book = storedBook("Dune");
    background->performAndWait([&] {
        Error error;
        auto mine = background->existingObject(book->objectID(), &error);
        ASSERT_TRUE(mine) << error.localizedDescription();
        EXPECT_EQ(mine->objectID(), book->objectID());
        EXPECT_NE(mine, std::static_pointer_cast<ManagedObject>(book)) << "each context has its own object";
        // A second lookup, and then a fetch, must give the very object the first lookup gave.
        EXPECT_EQ(background->existingObject(book->objectID()), mine);
        EXPECT_EQ(all<Book>(*background)[0], mine);
        EXPECT_EQ(mine->value("title"), Value("Dune"));

        ManagedObjectID missing = book->objectID();
        // Keeps the entity and the store but names a key that no row has, so the lookup fails with
        // objectNotFound.
        missing.primaryKey += 1000;
        EXPECT_FALSE(background->existingObject(missing, &error));
        EXPECT_EQ(error.code, static_cast<std::int64_t>(StoreErrorCode::objectNotFound));
    });
    PersistentContainer other("Other", library::libraryModel());
    other.loadPersistentStores({});
    Error error;
    EXPECT_FALSE(other.viewContext()->existingObject(book->objectID(), &error)) << "ids do not cross stores";
}

TEST_F(StoreContexts, AFailedSaveWritesNothingAndKeepsEveryPendingChange) {
    const auto book = storedBook("Dune");
    // Another writer makes every new book fail, halfway through the transaction.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(container->persistentStoreDescription().url.c_str(), &raw), SQLITE_OK);
    // The trigger covers only Book, so the insert of a Shelf can still succeed. The text 'refused'
    // becomes SQLite's error message, which the test later looks for in the save error.
    ASSERT_EQ(sqlite3_exec(raw, "CREATE TRIGGER refuse BEFORE INSERT ON Book BEGIN SELECT RAISE(ABORT, 'refused'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);

    std::shared_ptr<Shelf> shelf;
    // Three kinds of pending change are set up: a new shelf, a new book linked to it, and a new
    // page count on a stored book. All of them must survive the failed save.
    background->performAndWait([&] {
        shelf = Shelf::insertInto(*background);
        shelf->name = "Nueva";
        auto added = Book::insertInto(*background);
        added->title = "Children of Dune";
        shelf->books.add(added);
        auto mine = std::dynamic_pointer_cast<Book>(background->existingObject(book->objectID()));
        mine->pages = 412;
        Error error;
        EXPECT_FALSE(background->save(&error));
        EXPECT_EQ(error.code, static_cast<std::int64_t>(StoreErrorCode::saveFailed));
        EXPECT_NE(error.localizedDescription().find("refused"), std::string::npos);
        EXPECT_TRUE(background->hasChanges());
        EXPECT_TRUE(shelf->isInserted());
    });
    view->performAndWait([&] {
        EXPECT_EQ(all<Shelf>(*view).size(), 1u) << "the shelf written before the failing book was rolled back";
        // Refreshing first makes the check read the stored page count. It is still 0, so the 412
        // was not written.
        view->refreshAllObjects();
        EXPECT_EQ(book->pages(), 0);
    });

    ASSERT_EQ(sqlite3_exec(raw, "DROP TRIGGER refuse", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(raw);
    // Nothing is set again here: the changes left pending by the failed save are what this save
    // writes.
    background->performAndWait([&] { ASSERT_TRUE(background->save()); });
    reopen();
    view->performAndWait([&] {
        const auto shelves = all<Shelf>(*view, key("name") == "Nueva");
        ASSERT_EQ(shelves.size(), 1u);
        ASSERT_EQ(shelves[0]->books().size(), 1u);
        EXPECT_EQ(shelves[0]->books()[0]->title(), "Children of Dune");
        EXPECT_EQ(all<Book>(*view, key("title") == "Dune")[0]->pages(), 412);
    });
}

TEST_F(StoreContexts, ASaveWritesOnlyWhatChangedSoConcurrentChangesBothStay) {
    const auto book = storedBook("Dune");
    const auto other = container->newBackgroundContext();
    // The title change stays unsaved while the other context saves its page count.
    background->performAndWait(
        [&] { std::dynamic_pointer_cast<Book>(background->existingObject(book->objectID()))->title = "Dune (1965)"; });
    other->performAndWait([&] {
        std::dynamic_pointer_cast<Book>(other->existingObject(book->objectID()))->pages = 412;
        ASSERT_TRUE(other->save());
    });
    // This context read the book before the other one saved. A save of the whole row could put the
    // old page count of 0 back over 412; writing just the title keeps both.
    background->performAndWait([&] { ASSERT_TRUE(background->save()); });
    reopen();
    view->performAndWait([&] {
        const auto books = all<Book>(*view);
        EXPECT_EQ(books[0]->title(), "Dune (1965)");
        EXPECT_EQ(books[0]->pages(), 412);
    });
}

TEST_F(StoreContexts, RefreshTakesStoredValuesKeepingLocalChangesAndResetForgetsEverything) {
    const auto book = storedBook("Dune");
    // Otherwise the background save could reach the book by itself and the refresh would prove
    // nothing.
    view->setAutomaticallyMergesChangesFromParent(false);
    background->performAndWait([&] {
        std::dynamic_pointer_cast<Book>(background->existingObject(book->objectID()))->title = "Dune Messiah";
        ASSERT_TRUE(background->save());
    });
    view->performAndWait([&] {
        book->pages = 7;
        // Gives a merge the chance to run, so the unchanged title shows that none was made.
        executor.runUntilIdle();
        EXPECT_EQ(book->title(), "Dune") << "no merge without automatic merging";
        // The title has no local change and takes the stored value; the page count has one and
        // stays 7.
        view->refreshAllObjects();
        EXPECT_EQ(book->title(), "Dune Messiah");
        EXPECT_EQ(book->pages(), 7);
        EXPECT_TRUE(view->hasChanges());

        view->reset();
        EXPECT_FALSE(view->hasChanges());
        EXPECT_EQ(book->managedObjectContext(), nullptr);
        const auto again = all<Book>(*view);
        ASSERT_EQ(again.size(), 1u);
        // The context forgot the old object, so the fetch makes another. Its page count is 0
        // because the 7 was never saved.
        EXPECT_NE(again[0], book);
        EXPECT_EQ(again[0]->pages(), 0);
    });
}

TEST_F(StoreContexts, PerformRunsBlocksInOrderAndPerformAndWaitNestsOnItsOwnQueue) {
    std::vector<int> order;
    for (int i = 1; i <= 3; ++i) {
        // The number is captured by value because the block runs after the loop has ended.
        background->perform([&, i] {
            order.push_back(i);
            // Already on its own queue, the inner call must run at once; waiting for its turn
            // would block forever. If it were queued behind the others instead, the order would be
            // 1, 2, 3, 10, 20, 30.
            background->performAndWait([&] { order.push_back(10 * i); });
        });
    }
    EXPECT_TRUE(order.empty());
    executor.runUntilIdle();
    EXPECT_EQ(order, (std::vector<int>{1, 10, 2, 20, 3, 30}));
}

}  // namespace
}  // namespace platform
