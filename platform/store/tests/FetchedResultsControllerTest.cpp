/*
 * Saves four books in a real store and runs three fetched results controllers over one sorted
 * request, differing only in their section key, to check how results are cut into sections and how
 * an unusable key is refused.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LibraryModel.h"
#include "platform/store/FetchedResultsController.h"

namespace platform {
namespace {

using library::Book;
using library::Shelf;

class StoreFetchedResults : public library::LibraryStore {};

TEST_F(StoreFetchedResults, CutsTheSortedResultIntoSectionsByKey) {
    view->performAndWait([&] {
        for (auto [title, pages] : std::vector<std::pair<const char*, int>>{{"B", 2}, {"A", 9}, {"B", 1}, {"C", 3}}) {
            auto book = Book::insertInto(*view);
            book->title = title;
            book->pages = pages;
        }
        ASSERT_TRUE(view->save());

        auto request = Book::fetchRequest();
        // Sorted by title, then pages, the books come as A 9, B 1, B 2, C 3, so the two B books
        // are neighbours and share a section.
        request.sortDescriptors = {{"title"}, {"pages"}};
        FetchedResultsController<Book> byTitle(request, view, "title");
        ASSERT_TRUE(byTitle.performFetch());
        const auto& sections = byTitle.sections();
        ASSERT_EQ(sections.size(), 3u);
        EXPECT_EQ(sections[1].name, "B");
        ASSERT_EQ(sections[1].objects.size(), 2u);
        EXPECT_EQ(sections[1].objects[0]->pages(), 1);
        EXPECT_EQ(sections[1].objects[1]->pages(), 2);
        EXPECT_EQ(byTitle.fetchedObjects().size(), 4u);

        FetchedResultsController<Book> byPages(request, view, "pages");
        ASSERT_TRUE(byPages.performFetch());
        // Sections follow the sorted results, not the key's own order: A comes first, so its 9
        // names the first section.
        EXPECT_EQ(byPages.sections()[0].name, "9");

        FetchedResultsController<Book> unknown(request, view, "publisher");
        Error error;
        EXPECT_FALSE(unknown.performFetch(&error));
        EXPECT_EQ(error.code, static_cast<std::int64_t>(StoreErrorCode::invalidRequest));
    });
}

}  // namespace
}  // namespace platform
