/*
 * Checks which books a fetch selects, in what order, how unsaved changes count, and which requests
 * are refused. The fixture stores a small library, and its fetched() helper runs a predicate both
 * as a fetch and on objects in memory, so one expected list covers both ways. Those lists are in
 * title order: an absent title first, then by UTF-8 bytes.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LibraryModel.h"

namespace platform {
namespace {

using library::Book;
using library::Shelf;
using library::Tag;

std::vector<std::string> titles(const std::vector<std::shared_ptr<Book>>& books) {
    std::vector<std::string> names;
    for (const auto& book : books) names.push_back(book->title().value_or("<none>"));
    return names;
}

// Two shelves, five books (one without title), tags on some of them.
class StoreFetch : public library::LibraryStore {
protected:
    // GoogleTest makes a new fixture for each test, so this data is inserted before every one.
    StoreFetch() {
        view->performAndWait([&] {
            auto novels = Shelf::insertInto(*view);
            novels->name = "Novelas";
            auto essays = Shelf::insertInto(*view);
            essays->name = "Ensayos";
            auto classic = Tag::insertInto(*view);
            classic->name = "Clásico";
            // The underscore is there because signed is a C++ keyword.
            auto signed_ = Tag::insertInto(*view);
            signed_->name = "Firmado";
            const auto book = [&](std::optional<std::string> title, std::int64_t pages, double price,
                                  std::shared_ptr<Shelf> shelf) {
                // Books are created in the order of the calls below, and the sorting test expects
                // that order when values tie.
                auto made = Book::insertInto(*view);
                made->title = title;
                made->pages = pages;
                made->price = price;
                made->shelf = shelf;
                return made;
            };
            book("Café de Flore", 120, 12.5, novels)->tags.add(classic);
            book("CAFE SOCIETY", 300, 20, novels);
            auto marginalia = book("Marginalia", 80, 7.25, essays);
            marginalia->tags.add(classic);
            marginalia->tags.add(signed_);
            book("Ñandú", 200, 15, essays);
            // The book without title, shelf or tags is what the cases about absent values and
            // empty relationships select.
            book(std::nullopt, 10, 1, nullptr);
            // ASSERT_TRUE needs a function that returns void, which a constructor is not; inside
            // the lambda it can be used.
            ASSERT_TRUE(view->save());
        });
    }

    // Fetches through the store, and checks that evaluating the predicate on every book in memory
    // selects the same books, so saved and unsaved objects are judged alike.
    std::vector<std::string> fetched(const Predicate& predicate) {
        std::vector<std::string> names;
        view->performAndWait([&] {
            // Both lists are sorted by title because they are compared position by position.
            names = titles(all<Book>(*view, predicate, {{"title"}}));
            std::vector<std::string> inMemory;
            // The empty predicate selects every book, so the in-memory check also sees those the
            // fetch left out.
            for (const auto& book : all<Book>(*view, {}, {{"title"}})) {
                if (predicate.evaluate(*book)) inMemory.push_back(book->title().value_or("<none>"));
            }
            EXPECT_EQ(inMemory, names) << "in memory and in the store disagree";
        });
        return names;
    }
};

TEST_F(StoreFetch, PredicateFormsSelectTheSameBooksInTheStoreAndInMemory) {
    using Names = std::vector<std::string>;
    struct Case {
        const char* form;
        Predicate predicate;
        Names expected;
    };
    // Upper case sorts before lower case in bytes, so "CAFE SOCIETY" precedes "Café de Flore", and
    // "Ñandú" comes last because its first byte is above ASCII. An absent title counts as
    // different from "Marginalia", though in plain SQL a comparison with NULL is not true. An
    // absent list element matches nothing, not even the untitled book. The path shelf.books.pages
    // == 300 selects both novels, since one of them has 300 pages and they share a shelf. NOT ANY
    // also selects books that have no tags.
    const std::vector<Case> cases{
        {"text =", key("title") == "Marginalia", {"Marginalia"}},
        {"text = absent", key("title") == nullptr, {"<none>"}},
        {"text != (absent counts)", key("title") != "Marginalia", {"<none>", "CAFE SOCIETY", "Café de Flore", "Ñandú"}},
        {"integer <", key("pages") < 100, {"<none>", "Marginalia"}},
        {"integer >= against a real", key("pages") >= 199.5, {"CAFE SOCIETY", "Ñandú"}},
        {"real <=", key("price") <= 12.5, {"<none>", "Café de Flore", "Marginalia"}},
        {"in a list", key("pages").in({Value(80), Value(300), Value(5)}), {"CAFE SOCIETY", "Marginalia"}},
        {"text in a list with an absent element", key("title").in({Value(), Value("Ñandú")}), {"Ñandú"}},
        {"CONTAINS[cd]", key("title").containsIgnoringCaseAndDiacritics("cafe"), {"CAFE SOCIETY", "Café de Flore"}},
        {"CONTAINS[cd] folds the search text too", key("title").containsIgnoringCaseAndDiacritics("ÑAN"), {"Ñandú"}},
        {"CONTAINS[cd] of an empty text", key("title").containsIgnoringCaseAndDiacritics(""), {}},
        {"through a to-one", key("shelf.name") == "Ensayos", {"Marginalia", "Ñandú"}},
        {"!= through a to-one that is empty",
         key("shelf.name") != "Ensayos",
         {"<none>", "CAFE SOCIETY", "Café de Flore"}},
        {"ANY over a many-to-many", anyKey("tags.name") == "Firmado", {"Marginalia"}},
        {"ANY CONTAINS[cd]",
         anyKey("tags.name").containsIgnoringCaseAndDiacritics("clasico"),
         {"Café de Flore", "Marginalia"}},
        {"ANY over a to-many and back", anyKey("shelf.books.pages") == 300, {"CAFE SOCIETY", "Café de Flore"}},
        {"AND, OR",
         key("pages") > 100 && (key("shelf.name") == "Novelas" || key("title") == "Ñandú"),
         {"CAFE SOCIETY", "Café de Flore", "Ñandú"}},
        {"NOT", !(key("pages") > 100), {"<none>", "Marginalia"}},
        {"NOT ANY", !anyKey("tags.name").in({Value("Clásico")}), {"<none>", "CAFE SOCIETY", "Ñandú"}},
    };
    // The form is the label that tells which case failed.
    for (const auto& [form, predicate, expected] : cases) EXPECT_EQ(fetched(predicate), expected) << form;
}

TEST_F(StoreFetch, SearchTextWithQuotesPercentAndUnderscoreMatchesLiterally) {
    view->performAndWait([&] {
        // Each title with a special character has a twin without it, which a wildcard reading or a
        // dropped quote would wrongly match.
        for (const char* title :
             {"100% Natural", "100 Natural", "snake_case", "snakeXcase", "O'Brien \"Bar\"", "OBrien Bar"}) {
            Book::insertInto(*view)->title = title;
        }
        ASSERT_TRUE(view->save());
    });
    const auto search = [&](const std::string& text) {
        return fetched(key("title").containsIgnoringCaseAndDiacritics(text));
    };
    // As a LIKE wildcard, % would match every title.
    EXPECT_EQ(search("%"), std::vector<std::string>{"100% Natural"});
    // Read as a wildcard, "0% n" would also match "100 Natural", where nothing stands between the
    // 0 and the space.
    EXPECT_EQ(search("0% n"), std::vector<std::string>{"100% Natural"});
    // Here _ as a wildcard would also match the X of "snakeXcase".
    EXPECT_EQ(search("e_c"), std::vector<std::string>{"snake_case"});
    EXPECT_EQ(search("_"), std::vector<std::string>{"snake_case"});
    EXPECT_EQ(search("o'b"), std::vector<std::string>{"O'Brien \"Bar\""});
    EXPECT_EQ(search("\"bar\""), std::vector<std::string>{"O'Brien \"Bar\""});
    EXPECT_EQ(search("'); DROP TABLE \"Book\"; --"), std::vector<std::string>{});
    // Joined into the SQL text this would select every book; as a bound value it is just a title
    // no book has.
    EXPECT_EQ(fetched(key("title") == "' OR 1=1 --"), std::vector<std::string>{});
}

TEST_F(StoreFetch, SortsByAttributesWithAbsentFirstAndStoredOrderOnTies) {
    view->performAndWait([&] {
        EXPECT_EQ(titles(all<Book>(*view, {}, {{"title"}})),
                  (std::vector<std::string>{"<none>", "CAFE SOCIETY", "Café de Flore", "Marginalia", "Ñandú"}));
        // The false asks for descending order, which puts the absent title last.
        EXPECT_EQ(titles(all<Book>(*view, {}, {{"title", false}})),
                  (std::vector<std::string>{"Ñandú", "Marginalia", "Café de Flore", "CAFE SOCIETY", "<none>"}));
        // No book sets this attribute, so all of them tie and come in the order they were stored.
        EXPECT_EQ(titles(all<Book>(*view, {}, {{"available"}})),
                  (std::vector<std::string>{"Café de Flore", "CAFE SOCIETY", "Marginalia", "Ñandú", "<none>"}));
    });
}

TEST_F(StoreFetch, UnsavedChangesTakePartInFetchesAndSorting) {
    view->performAndWait([&] {
        // The three kinds of unsaved change follow: an insert, an edit that makes a stored book
        // match, and a deletion of one that did match.
        Book::insertInto(*view)->title = "Cafetería";
        auto marginalia = all<Book>(*view, key("title") == "Marginalia")[0];
        marginalia->title = "Café Marginal";
        view->deleteObject(all<Book>(*view, key("title") == "CAFE SOCIETY")[0]);

        const auto cafes = all<Book>(*view, key("title").containsIgnoringCaseAndDiacritics("café"), {{"title"}});
        // After "Caf", the plain e sorts before the first byte of é, so "Cafetería" leads. Then
        // the capital M of "Marginal" sorts before the small d of "de". "CAFE SOCIETY" would match
        // but its deletion is pending.
        EXPECT_EQ(titles(cafes), (std::vector<std::string>{"Cafetería", "Café Marginal", "Café de Flore"}));
        EXPECT_EQ(cafes[1], marginalia) << "one object per stored object";
        EXPECT_TRUE(all<Book>(*view, key("title") == "Marginalia").empty()) << "judged by the unsaved title";
    });
}

TEST_F(StoreFetch, RequestsThatDoNotFitTheModelFailWithAnError) {
    struct Case {
        const char* why;
        FetchRequest<> request;
    };
    // Each request breaks one rule and is otherwise well formed. A path such as shelf.name is
    // accepted in a predicate, as the cases above show, but not as a sort key.
    const std::vector<Case> cases{
        {"unknown entity", {"Magazine", {}, {}}},
        {"unknown attribute", {"Book", key("author") == "x", {}}},
        {"to-many without ANY", {"Book", key("tags.name") == "x", {}}},
        {"text compared with a number", {"Book", key("title") == 3, {}}},
        {"number compared with a text", {"Book", key("pages") == "300", {}}},
        {"containment in a number", {"Book", key("pages").containsIgnoringCaseAndDiacritics("3"), {}}},
        {"sort through a relationship", {"Book", {}, {{"shelf.name"}}}},
    };
    view->performAndWait([&] {
        for (const auto& [why, request] : cases) {
            // A new error for each case, so a code left by an earlier one can't make this one
            // pass.
            Error error;
            EXPECT_FALSE(view->fetch(request, &error)) << why;
            EXPECT_EQ(error.code, static_cast<std::int64_t>(StoreErrorCode::invalidRequest)) << why;
        }
    });
}

}  // namespace
}  // namespace platform
