/*
 * Declares four entity classes, the model that describes them to the store, and a fixture that
 * opens a store with it. The classes repeat their entities' attribute and relationship names as
 * strings, so a change on one side needs the same change in libraryModel(). The fixture opens the
 * store in its constructor, hands tests a view and a background context, and can reopen the store
 * to show what reached the file.
 */
#pragma once
// A small model for the store's tests: shelves of books with tags and notes.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/foundation/ManualExecutor.h"
#include "platform/store/ManagedProperties.h"
#include "platform/store/PersistentContainer.h"
#include "platform/testing/ScratchFolder.h"

namespace platform::library {

class Book;
class Tag;
class Note;

// A property binds itself to this object and to the model's property of the given name. Its C++
// type must match the model's: an attribute of the wrong type makes creating the object throw.
class Shelf : public ManagedEntity<Shelf> {
public:
    static constexpr const char* entityName = "Shelf";
    using ManagedEntity::ManagedEntity;
    Attribute<std::optional<std::string>> name{*this, "name"};
    Attribute<std::int64_t> position{*this, "position"};
    ToMany<Book> books{*this, "books"};
};

class Book : public ManagedEntity<Book> {
public:
    static constexpr const char* entityName = "Book";
    using ManagedEntity::ManagedEntity;
    Attribute<std::optional<std::string>> title{*this, "title"};
    Attribute<std::int64_t> pages{*this, "pages"};
    Attribute<double> price{*this, "price"};
    Attribute<bool> available{*this, "available"};
    Attribute<std::optional<Value::Data>> cover{*this, "cover"};
    ToOne<Shelf> shelf{*this, "shelf"};
    ToMany<Tag> tags{*this, "tags"};
    ToOne<Note> note{*this, "note"};
};

class Tag : public ManagedEntity<Tag> {
public:
    static constexpr const char* entityName = "Tag";
    using ManagedEntity::ManagedEntity;
    Attribute<std::optional<std::string>> name{*this, "name"};
    ToMany<Book> books{*this, "books"};
};

class Note : public ManagedEntity<Note> {
public:
    static constexpr const char* entityName = "Note";
    using ManagedEntity::ManagedEntity;
    Attribute<std::optional<std::string>> text{*this, "text"};
};

// A relationship lists its name, destination, whether it is to-many, its inverse and a delete
// rule. Inverses must name each other: Shelf.books gives shelf and Book.shelf gives books. Cascade
// makes a deleted shelf take its books along, and a deleted book its note.
inline std::shared_ptr<const ManagedObjectModel> libraryModel() {
    using T = AttributeType;
    return std::make_shared<const ManagedObjectModel>(std::vector<EntityDescription>{
        EntityDescription::of<Shelf>({{"name", T::text, true}, {"position", T::integer}},
                                     {{"books", "Book", true, "shelf", DeleteRule::cascade}}),
        EntityDescription::of<Book>({{"title", T::text},
                                     {"pages", T::integer},
                                     {"price", T::floatingPoint},
                                     {"available", T::flag},
                                     {"cover", T::data}},
                                    {{"shelf", "Shelf", false, "books"},
                                     {"tags", "Tag", true, "books"},
                                     {"note", "Note", false, "", DeleteRule::cascade}}),
        EntityDescription::of<Tag>({{"name", T::text}}, {{"books", "Book", true, "tags"}}),
        EntityDescription::of<Note>({{"text", T::text}}, {}),
    });
}

// A store in a scratch folder, its view context (merging saves) and one background context,
// all run by a manual executor.
class LibraryStore : public ::testing::Test {
protected:
    LibraryStore() { open(); }

    void open() {
        container = std::make_unique<PersistentContainer>("Library", libraryModel());
        std::optional<Error> loadError;
        // The error is read right after this call, so the fixture relies on the callback having
        // run before it returns.
        container->loadPersistentStores([&](const auto&, const auto& error) { loadError = error; });
        if (loadError) throw std::runtime_error(loadError->localizedDescription());
        view = container->viewContext();
        view->setAutomaticallyMergesChangesFromParent(true);
        background = container->newBackgroundContext();
    }
    // The store opened again from its file, as after a restart.
    void reopen() {
        // Contexts go before the container they came from. The scratch folder stays, so open()
        // finds the same file; tests must fetch their objects again through the new contexts.
        background.reset();
        view.reset();
        container.reset();
        open();
    }

    template <typename T>
    std::vector<std::shared_ptr<T>> all(ManagedObjectContext& context, std::optional<Predicate> predicate = {},
                                        std::vector<SortDescriptor> sort = {}) {
        auto request = T::fetchRequest();
        request.predicate = std::move(predicate);
        request.sortDescriptors = std::move(sort);
        Error error;
        auto objects = context.fetch(request, &error);
        // ASSERT cannot be used in a function that returns a value, so a failed fetch is recorded
        // and gives an empty vector; check the size before indexing.
        EXPECT_TRUE(objects) << error.localizedDescription();
        return objects ? *objects : std::vector<std::shared_ptr<T>>{};
    }

    // Members are destroyed from the bottom up: contexts, container, executor and last the folder,
    // so the store's owners go before its file.
    testing::ScratchFolder scratch;
    ManualExecutor executor;
    std::unique_ptr<PersistentContainer> container;
    std::shared_ptr<ManagedObjectContext> view;
    std::shared_ptr<ManagedObjectContext> background;
};

}  // namespace platform::library
