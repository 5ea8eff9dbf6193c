// The POI store at 5,000 POIs, each figure beside a plain SQLite baseline over the same rows:
// - importing every POI (with its subcategory links) in one save, against prepared INSERTs in
//   one transaction into three plain tables;
// - the search screen's folded text search (name or subcategory name CONTAINS[cd] the word, in
//   one airport, sorted by building, level and name), against the same query with LIKE, which
//   neither folds accents nor reads rows into objects and so finds fewer rows (378 against 870 at
//   5,000 POIs): the two report their rows and the time per row found beside the time per search.
//   The aim is at most 5 ms per search.
#include <sqlite3.h>

#include <stdexcept>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "FixtureAirports.h"
#include "Model/_Poi.h"
#include "platform/foundation/Value.h"

namespace palvexa {
namespace {

// The benchmark names and the row counts quoted at the head of the file spell out 5,000, so a
// change here has to be carried over to them.
constexpr int kPoiCount = 5000;
constexpr const char* kIcao = "QXYZ";
// LIKE folds the case of ASCII letters but not accents: "CAFE" matches in both searches, "Café" in
// the folded one alone.
constexpr const char* kWord = "cafe";

// Built on the first call and kept for the whole run, so the store and the plain database are
// filled from the same rows. The two import benchmarks call it once before their loops, which
// keeps the building out of the first timed iteration.
const testing::SyntheticCatalogue& catalogue() {
    static const auto made = testing::syntheticCatalogue(kPoiCount, 7);
    return made;
}

// The plain baseline: three tables and their indexes, written and read with hand-made SQL.
class PlainDatabase {
public:
    explicit PlainDatabase(const std::string& file) {
        if (sqlite3_open(file.c_str(), &db_) != SQLITE_OK) throw std::runtime_error("cannot open " + file);
        exec(
            "CREATE TABLE IF NOT EXISTS poi (pk INTEGER PRIMARY KEY, idPoi INTEGER, idPoiText TEXT, icao TEXT, "
            "building INTEGER, level INTEGER, lon REAL, lat REAL, routable INTEGER, lastUpdate REAL, "
            "subcategori_0 INTEGER, subcategori_1 INTEGER, pat_nombre TEXT)");
        // The indexes are updated as rows go in, so their upkeep is part of the plain insert's
        // time.
        exec("CREATE INDEX IF NOT EXISTS poi_idPoi ON poi (idPoi)");
        exec("CREATE INDEX IF NOT EXISTS poi_idPoiText ON poi (idPoiText)");
        exec("CREATE INDEX IF NOT EXISTS poi_icao ON poi (icao)");
        exec("CREATE TABLE IF NOT EXISTS sub (pk INTEGER PRIMARY KEY, idSubcat INTEGER, name TEXT)");
        // The key begins with the POI, so the EXISTS in the search finds a POI's links directly;
        // WITHOUT ROWID stores the rows in that key's order.
        exec("CREATE TABLE IF NOT EXISTS poi_sub (poi INTEGER, sub INTEGER, PRIMARY KEY (poi, sub)) WITHOUT ROWID");
        exec("CREATE INDEX IF NOT EXISTS poi_sub_sub ON poi_sub (sub)");
    }
    // sqlite3_close refuses to close while a prepared statement is open, which is why insert
    // finalizes its three statements and finish has to run after the last search.
    ~PlainDatabase() { sqlite3_close(db_); }

    // Expects empty tables: the keys are the catalogue's subcategory ids and a counter starting at
    // 1, so a second call would violate a primary key and throw.
    void insert(const testing::SyntheticCatalogue& data) {
        // Without an open transaction SQLite would commit after every INSERT, and the figure would
        // mostly measure commits.
        exec("BEGIN IMMEDIATE");
        sqlite3_stmt* sub = prepare("INSERT INTO sub (pk, idSubcat, name) VALUES (?, ?, ?)");
        for (const auto& [id, name] : data.subcategories) {
            sqlite3_bind_int64(sub, 1, id);
            // pk and idSubcat get the same id, so a record's subcategory number can go into
            // poi_sub as the key without a lookup.
            sqlite3_bind_int64(sub, 2, id);
            sqlite3_bind_text(sub, 3, name.c_str(), -1, SQLITE_TRANSIENT);
            step(sub);
        }
        // Thirteen columns but eleven parameters: routable and lastUpdate are the literals 1 and
        // 1000, so parameter 9 is subcategori_0 and 11 is pat_nombre.
        sqlite3_stmt* poi = prepare(
            "INSERT INTO poi (pk, idPoi, idPoiText, icao, building, level, lon, lat, routable, lastUpdate, "
            "subcategori_0, subcategori_1, pat_nombre) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 1, 1000, ?, ?, ?)");
        // A POI whose two subcategories are equal, say 12 and 12, gets one link: the repeat meets
        // the primary key and is ignored instead of making step throw.
        sqlite3_stmt* link = prepare("INSERT OR IGNORE INTO poi_sub (poi, sub) VALUES (?, ?)");
        std::int64_t key = 0;
        for (const auto& record : data.pois) {
            ++key;
            sqlite3_bind_int64(poi, 1, key);
            sqlite3_bind_int64(poi, 2, std::stoll(record.idText));
            sqlite3_bind_text(poi, 3, record.idText.c_str(), -1, SQLITE_TRANSIENT);
            // kIcao lives as long as the program, so SQLite may keep the pointer; the record
            // strings are bound with SQLITE_TRANSIENT, which copies them.
            sqlite3_bind_text(poi, 4, kIcao, -1, SQLITE_STATIC);
            sqlite3_bind_int64(poi, 5, record.building);
            sqlite3_bind_int64(poi, 6, record.level);
            sqlite3_bind_double(poi, 7, record.lon);
            sqlite3_bind_double(poi, 8, record.lat);
            sqlite3_bind_int64(poi, 9, record.subcategory0);
            sqlite3_bind_int64(poi, 10, record.subcategory1);
            sqlite3_bind_text(poi, 11, record.name.c_str(), -1, SQLITE_TRANSIENT);
            step(poi);
            for (const auto subcategory : {record.subcategory0, record.subcategory1}) {
                // Zero means no subcategory: the POI's own column keeps the 0, but no link row is
                // written.
                if (subcategory == 0) continue;
                sqlite3_bind_int64(link, 1, key);
                sqlite3_bind_int64(link, 2, subcategory);
                step(link);
            }
        }
        for (auto* statement : {sub, poi, link}) sqlite3_finalize(statement);
        exec("COMMIT");
    }

    // Reads every matching row's columns, as a store reads them into objects.
    std::size_t search(const std::string& word) {
        // EXISTS returns a POI once even when both its subcategories match; a plain join would
        // return it twice and inflate the row count.
        static const char* sql =
            "SELECT * FROM poi t0 WHERE t0.icao = ? AND (t0.pat_nombre LIKE ? OR EXISTS (SELECT 1 FROM poi_sub j "
            "JOIN sub s ON s.pk = j.sub WHERE j.poi = t0.pk AND s.name LIKE ?)) ORDER BY building, level, pat_nombre";
        // Prepared on the first search and kept, so later searches pay for binding and stepping
        // but not for parsing the SQL.
        if (!search_) search_ = prepare(sql);
        const std::string pattern = "%" + word + "%";
        sqlite3_bind_text(search_, 1, kIcao, -1, SQLITE_STATIC);
        sqlite3_bind_text(search_, 2, pattern.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(search_, 3, pattern.c_str(), -1, SQLITE_TRANSIENT);
        std::size_t rows = 0;
        std::vector<platform::Value> row;
        while (sqlite3_step(search_) == SQLITE_ROW) {
            row.clear();
            for (int i = 0; i < sqlite3_column_count(search_); ++i) {
                switch (sqlite3_column_type(search_, i)) {
                    case SQLITE_INTEGER:
                        row.emplace_back(static_cast<std::int64_t>(sqlite3_column_int64(search_, i)));
                        break;
                    case SQLITE_FLOAT:
                        row.emplace_back(sqlite3_column_double(search_, i));
                        break;
                    case SQLITE_TEXT:
                        // SQLite's text pointer is valid only until the next step or conversion,
                        // so the text is copied into a string.
                        row.emplace_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(search_, i))));
                        break;
                    default:
                        row.emplace_back();
                }
            }
            ++rows;
        }
        // A statement has to be reset before it can be bound again, which the next search does.
        sqlite3_reset(search_);
        return rows;
    }

    // Finalizing a null statement does nothing, so this may be called without a search or twice; a
    // later search prepares the statement anew.
    void finish() {
        sqlite3_finalize(search_);
        search_ = nullptr;
    }

private:
    void exec(const char* sql) {
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db_));
    }
    sqlite3_stmt* prepare(const char* sql) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db_));
        return statement;
    }
    // For statements that return no rows: SQLITE_ROW would count as a failure here. The reset
    // keeps the old bindings, so callers rebind their parameters before the next step.
    void step(sqlite3_stmt* statement) {
        if (sqlite3_step(statement) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db_));
        sqlite3_reset(statement);
    }

    sqlite3* db_ = nullptr;
    sqlite3_stmt* search_ = nullptr;
};

void importIntoStore(testing::StoredAirportsStore& store) {
    store.importContext->performAndWait([&] {
        testing::insertSyntheticCatalogue(*store.importContext, kIcao, catalogue());
        if (!store.importContext->save()) throw std::runtime_error("import failed");
    });
}

platform::Predicate searchPredicate(const std::string& word) {
    using platform::anyKey;
    using platform::key;
    // The brackets matter because && binds tighter than ||: without them a subcategory match from
    // another airport would pass. anyKey accepts a POI when at least one linked subcategory
    // matches, like the EXISTS in the plain query.
    return key("icao") == kIcao && (key("pat_nombre").containsIgnoringCaseAndDiacritics(word) ||
                                    anyKey("subcategories.name").containsIgnoringCaseAndDiacritics(word));
}

void BM_StoreImport5000PoisInOneSave(benchmark::State& state) {
    catalogue();
    for (auto _ : state) {
        // Opening the store is not timed. The inner braces destroy it while the timer is still
        // paused, and the timer runs again before the iteration ends.
        state.PauseTiming();
        {
            auto store = std::make_unique<testing::StoredAirportsStore>();
            state.ResumeTiming();
            importIntoStore(*store);
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StoreImport5000PoisInOneSave)->Unit(benchmark::kMillisecond);

void BM_PlainSqlInsert5000Pois(benchmark::State& state) {
    catalogue();
    for (auto _ : state) {
        state.PauseTiming();
        {
            // Declared before the database so that it is destroyed after it: the file is closed
            // before the folder's destructor runs.
            platform::testing::ScratchFolder scratch;
            PlainDatabase plain((scratch.path() / "plain.sqlite").string());
            state.ResumeTiming();
            plain.insert(catalogue());
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PlainSqlInsert5000Pois)->Unit(benchmark::kMillisecond);

// The rows a search found and the time per row, so searches that find different rows compare.
void reportRows(benchmark::State& state, std::size_t found) {
    state.counters["results"] = static_cast<double>(found);
    // A rate is rows divided by seconds; kInvert turns it into seconds per row. For example, 870
    // rows in 100 iterations taking 0.435 s give 0.435 / 87,000 = 5 microseconds.
    state.counters["time per row"] = benchmark::Counter(static_cast<double>(found * state.iterations()),
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_StoreFoldedSearchAt5000Pois(benchmark::State& state) {
    testing::StoredAirportsStore store;
    importIntoStore(store);
    auto request = _Poi::fetchRequest();
    request.predicate = searchPredicate(kWord);
    // The same order as the plain query's ORDER BY, so both sides pay for the same sort.
    request.sortDescriptors = {{"building"}, {"level"}, {"pat_nombre"}};
    std::size_t found = 0;
    for (auto _ : state) {
        // The count is taken inside the block, so the fetched objects stay within the context's
        // own work.
        store.view->performAndWait([&] { found = store.view->fetch(request)->size(); });
        benchmark::DoNotOptimize(found);
    }
    reportRows(state, found);
}
BENCHMARK(BM_StoreFoldedSearchAt5000Pois)->Unit(benchmark::kMillisecond);

void BM_PlainSqlLikeSearchAt5000Pois(benchmark::State& state) {
    platform::testing::ScratchFolder scratch;
    PlainDatabase plain((scratch.path() / "plain.sqlite").string());
    plain.insert(catalogue());
    std::size_t found = 0;
    for (auto _ : state) {
        found = plain.search(kWord);
        benchmark::DoNotOptimize(found);
    }
    // Releases the search statement before the destructor closes the database.
    plain.finish();
    reportRows(state, found);
}
BENCHMARK(BM_PlainSqlLikeSearchAt5000Pois)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace palvexa
