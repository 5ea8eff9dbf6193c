/*
 * Builds a synthetic walk of 1439 position fixes from a seed, around nine fixed records that come
 * out exactly as written. Positions are laid out as metres around record 0, then turned into
 * degrees and given a floor, time and accuracy; later passes add bearings, repeated fixes, extreme
 * values and quality flags. The fixed records are written back last, and a closing check throws if
 * times or positions disagree. The passes share one generator and overwrite earlier results, so
 * their order is part of the outcome.
 */
#include "RecordedWalkGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <set>
#include <stdexcept>

namespace palvexa::testing {
namespace {

constexpr int kRecords = 1439;
constexpr double kPi = 3.14159265358979323846;

// Segments of the walk, as record index ranges (inclusive).
constexpr int kLastOnFirstFloor = 448;
constexpr int kLastOnUpperFloor = 1354;
constexpr int kFirstOutdoor = 1355;
constexpr int kLastOutdoor = 1360;
constexpr int kFirstOnLowerFloor = 1361;
constexpr int kBackOnUpperFloor = 1363;

// Bounds the whole walk stays within, each reached by one record.
constexpr double kLongitudeMin = 2.0686028582163742;
constexpr double kLongitudeMax = 2.077320572226251;
constexpr double kLatitudeMin = 41.28790771032512;
constexpr double kLatitudeMax = 41.29107716476763;
constexpr float kBearingMin = 72.10661f;
// Bearings are not wrapped at 360: 448.36 points the same way as 88.36 and is kept as it is.
constexpr float kBearingMax = 448.36234f;

// A record given in full, by its place in the walk; the generated records around it are fitted to
// it.
struct Telling {
    int index;
    GeneratedFix fix;
};

GeneratedFix fix(double longitude, double latitude, const char* building, const char* floor, float bearing, bool indoor,
                 float accuracy, bool bearingHighQuality, bool locationHighQuality, std::int64_t seconds) {
    return {longitude,           latitude, building, floor, bearing, indoor, accuracy, bearingHighQuality,
            locationHighQuality, seconds};
}

// Seconds from 14:45:41.
const std::vector<Telling>& tellingRecords() {
    // Order matters: the front entry is the origin of the metre frame, and entry 6, record 1361,
    // is looked up by position as the model for record 1362.
    static const std::vector<Telling> records{
        {0, fix(2.076942849664456, 41.289878211422796, "7473", "16700", 301.0091f, true, 4.7150764f, false, true, 0)},
        {2, fix(2.0769467930256593, 41.28987944163936, "7473", "16700", 377.20276f, true, 3.7710874f, false, true, 2)},
        {448, fix(2.0746828650579596, 41.2893046689081, "7473", "16700", 191.29382f, true, 4.677161f, true, true, 486)},
        {449,
         fix(2.074692448037735, 41.288990650978086, "7473", "16702", 189.11374f, true, 8.845648f, true, false, 487)},
        {1354,
         fix(2.071650872409323, 41.2902064995352, "7473", "16702", 319.92618f, true, 2.0771172f, true, true, 1473)},
        {1355, fix(2.0717585, 41.2903709, "-1", "-1", 114.16638f, false, 35.523f, true, true, 1476)},
        {1361,
         fix(2.0686028582163742, 41.28790771032512, "7473", "16698", 373.63113f, true, 12.025748f, false, false, 1486)},
        {1363,
         fix(2.073016005840141, 41.29064083770117, "7473", "16702", 385.4152f, true, 7.595777f, true, false, 1488)},
        {1438,
         fix(2.071895309799626, 41.29026036911651, "7473", "16702", 120.50659f, true, 1.7650111f, true, true, 1570)},
    };
    return records;
}

// Our own uniform and normal draws on a 64-bit Mersenne twister, so every standard library makes
// the same walk from the same seed.
class Draws {
public:
    explicit Draws(std::uint64_t seed) : state_(seed) {}
    // Keeps the top 53 bits, as many as a double holds exactly, so the result is at least 0 and
    // below 1; `index` relies on this to stay below `count`.
    double uniform() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
    double uniform(double low, double high) { return low + (high - low) * uniform(); }
    int index(int count) { return static_cast<int>(uniform() * count); }
    double normal() {
        // Box-Muller transform; taking 1 minus the draw moves the range to above 0 and up to 1, so
        // the logarithm never sees zero.
        const double u = 1.0 - uniform();
        return std::sqrt(-2.0 * std::log(u)) * std::cos(2.0 * kPi * uniform());
    }
    // `count` distinct members of `pool`, in ascending order.
    std::vector<int> pick(std::vector<int> pool, int count) {
        if (count > static_cast<int>(pool.size())) throw std::logic_error("not enough records to pick from");
        // A partial Fisher-Yates shuffle: place i swaps with itself or a later place, so a member
        // already chosen cannot be drawn again.
        for (int i = 0; i < count; ++i) std::swap(pool[i], pool[i + index(static_cast<int>(pool.size()) - i)]);
        pool.resize(count);
        std::sort(pool.begin(), pool.end());
        return pool;
    }

private:
    // splitmix64: small, fixed and the same everywhere.
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Each draw advances this, so adding, removing or moving one changes the values of the draws
    // after it.
    std::uint64_t state_;
};

// Metres east and north of record 0, on a local flat frame.
struct Metres {
    double x = 0;
    double y = 0;
};

// Treats the ground as flat, with the length of a degree of longitude fixed at the origin's
// latitude: near 41.29 degrees it is about 83.5 km, against 111.2 km for latitude. That holds well
// enough over a walk of a few hundred metres.
class LocalFrame {
public:
    LocalFrame(double longitude, double latitude)
        : longitude_(longitude),
          latitude_(latitude),
          metresPerDegreeLongitude_(kMetresPerDegree * std::cos(latitude * kPi / 180)) {}
    Metres toMetres(double longitude, double latitude) const {
        return {(longitude - longitude_) * metresPerDegreeLongitude_, (latitude - latitude_) * kMetresPerDegree};
    }
    double longitudeOf(double x) const { return longitude_ + x / metresPerDegreeLongitude_; }
    double latitudeOf(double y) const { return latitude_ + y / kMetresPerDegree; }

private:
    static constexpr double kMetresPerDegree = 111194.93;
    double longitude_;
    double latitude_;
    double metresPerDegreeLongitude_;
};

std::vector<int> range(int first, int last) {
    std::vector<int> indices(last - first + 1);
    std::iota(indices.begin(), indices.end(), first);
    return indices;
}

std::vector<int> without(std::vector<int> indices, const std::set<int>& excluded) {
    std::erase_if(indices, [&](int index) { return excluded.count(index) > 0; });
    return indices;
}

// A walk from `from` to `to` over the records between, `spread` metres of sway per step, pinned at both ends.
void bridge(std::vector<Metres>& walk, int first, int last, Metres from, Metres to, double spread, Draws& draws) {
    // Accumulated random steps starting from zero, so neighbouring records drift together instead
    // of jittering independently.
    std::vector<Metres> sway(last - first + 1);
    for (std::size_t i = 1; i < sway.size(); ++i) {
        sway[i] = {sway[i - 1].x + spread * draws.normal(), sway[i - 1].y + spread * draws.normal()};
    }
    // `last` must be greater than `first`, or the share below becomes zero divided by zero.
    const double steps = last - first;
    for (int i = first; i <= last; ++i) {
        const double share = (i - first) / steps;
        const Metres& s = sway[i - first];
        // Subtracting a growing share of the final sway pins both ends: at share 0 the sway is
        // zero, and at share 1 it cancels itself, leaving exactly `to`.
        walk[i] = {from.x + (to.x - from.x) * share + s.x - share * sway.back().x,
                   from.y + (to.y - from.y) * share + s.y - share * sway.back().y};
    }
}

// Jumps of 38 to 45 m into every record of [first, last]: back and forth off the walk, with one
// triangle (three equal sides) first when their count is odd, so that `last` lies on the walk again.
void zigzag(std::vector<Metres>& walk, int first, int last, Draws& draws) {
    const auto offset = [&](int i, double length, double angle) {
        walk[i].x += length * std::cos(angle);
        walk[i].y += length * std::sin(angle);
    };
    int i = first;
    // Two records at equal distance from the walk and 60 degrees apart form an equilateral
    // triangle with it, and the third stays on the walk. For 458 to 474, 17 records, this uses up
    // 458 to 460 and leaves 14, an even count.
    if ((last - first + 1) % 2 == 1) {
        const double length = draws.uniform(38, 45);
        const double angle = draws.uniform(0, 2 * kPi);
        offset(i, length, angle);
        offset(i + 1, length, angle + kPi / 3);
        i += 3;
    }
    // Moves every second record only, so each pair is one jump out and one back: for 741 to 748,
    // record 747 is the last moved and 748 stays on the walk.
    for (; i < last; i += 2) offset(i, draws.uniform(38, 45), draws.uniform(0, 2 * kPi));
}

std::vector<std::int64_t> timeline(Draws& draws) {
    // `gaps[i]` is the time from record i to record i + 1, so there is one fewer than there are
    // records.
    std::vector<int> gaps(kRecords - 1, 1);
    const auto twoSecondGaps = [&](int first, int last, int count) {
        for (int gap : draws.pick(range(first, last), count)) gaps[gap] = 2;
    };
    // The counts make the sums meet the fixed records: record 2 is at 2 s, the 446 gaps up to
    // record 448 add 446 + 38, and that gives its 486 s. Changing a count here trips the check at
    // the end of `generateRecordedWalk`.
    twoSecondGaps(2, kLastOnFirstFloor - 1, 38);
    twoSecondGaps(kLastOnFirstFloor + 1, kLastOnUpperFloor - 1, 81);
    gaps[kLastOnUpperFloor] = 3;
    twoSecondGaps(kFirstOutdoor, kLastOutdoor - 1, 3);
    gaps[kLastOutdoor] = 2;
    twoSecondGaps(kBackOnUpperFloor, kRecords - 2, 7);
    std::vector<std::int64_t> seconds(kRecords, 0);
    for (int i = 1; i < kRecords; ++i) seconds[i] = seconds[i - 1] + gaps[i - 1];
    return seconds;
}

}  // namespace

std::string recordedWalkTime(std::int64_t secondsFromStart) {
    // Start time in seconds of the day, 53141, plus the offset: 1570 gives 54711, written as
    // 15:11:51. The date is fixed, so the sum has to stay below 86400.
    const std::int64_t clock = 14 * 3600 + 45 * 60 + 41 + secondsFromStart;
    char text[32];
    std::snprintf(text, sizeof text, "2020-10-29T%02d:%02d:%02dZ", static_cast<int>(clock / 3600),
                  static_cast<int>(clock / 60 % 60), static_cast<int>(clock % 60));
    return text;
}

std::vector<GeneratedFix> generateRecordedWalk(std::uint64_t seed) {
    Draws draws(seed);
    const auto& telling = tellingRecords();
    const GeneratedFix& first = telling.front().fix;
    const LocalFrame frame(first.longitude, first.latitude);
    std::set<int> tellingIndices;
    std::vector<Metres> walk(kRecords);
    for (const auto& [index, record] : telling) {
        tellingIndices.insert(index);
        // Placed before anything else, because the bridges below read these entries as their end
        // points.
        walk[index] = frame.toMetres(record.longitude, record.latitude);
    }

    // Where the walk goes between the telling records: two jumps of about 58 m on the first floor, a
    // jump of about 35 m onto the upper floor, two runs of jumps there, an outdoor run, a lower-floor
    // stop and the way back up, 478 m and then 152 m away.
    const int intoEast = 103;
    const int intoSouth = 400;
    const Metres eastmost{frame.toMetres(kLongitudeMax, first.latitude).x, 15};
    bridge(walk, 2, intoEast - 1, walk[2], {-20, -10}, 0.3, draws);
    bridge(walk, intoEast, intoSouth - 1, eastmost, {-120, -40}, 0.3, draws);
    bridge(walk, intoSouth, kLastOnFirstFloor, {-170, -70}, walk[kLastOnFirstFloor], 0.3, draws);
    walk[1] = {(walk[0].x + walk[2].x) / 2, (walk[0].y + walk[2].y) / 2};
    bridge(walk, kLastOnFirstFloor + 1, kLastOnUpperFloor, walk[kLastOnFirstFloor + 1], walk[kLastOnUpperFloor], 0.45,
           draws);
    // The jumps are offsets on top of the upper-floor bridge, so they have to come after it; a
    // bridge overwrites its whole range.
    zigzag(walk, 458, 474, draws);
    zigzag(walk, 741, 748, draws);
    for (int i = kFirstOutdoor + 1; i <= kLastOutdoor; ++i) {
        walk[i] = {walk[i - 1].x + draws.uniform(-2, 2), walk[i - 1].y + draws.uniform(1, 2.5)};
    }
    walk[kFirstOnLowerFloor + 1] = walk[kFirstOnLowerFloor];
    const int northmost = kBackOnUpperFloor + 1;
    const double north = frame.toMetres(first.longitude, kLatitudeMax).y;
    const double rise = north - walk[kBackOnUpperFloor].y;
    // Pythagoras for a 152 m jump: the climb to the northern bound is about 48.5 m, which leaves
    // about 144 m to the west.
    walk[northmost] = {walk[kBackOnUpperFloor].x - std::sqrt(152.0 * 152.0 - rise * rise), north};
    bridge(walk, northmost, kRecords - 1, walk[northmost], walk[kRecords - 1], 0.4, draws);

    std::vector<GeneratedFix> fixes(kRecords);
    const auto timesOf = timeline(draws);
    for (int i = 0; i < kRecords; ++i) {
        GeneratedFix& record = fixes[i];
        const bool outdoor = i >= kFirstOutdoor && i <= kLastOutdoor;
        record.longitude = frame.longitudeOf(walk[i].x);
        record.latitude = frame.latitudeOf(walk[i].y);
        if (outdoor) {  // outdoor fixes come with seven decimals
            // Seven decimals of a degree are steps of about one centimetre.
            record.longitude = std::round(record.longitude * 1e7) / 1e7;
            record.latitude = std::round(record.latitude * 1e7) / 1e7;
        }
        // Only the two records that reach the bounds touch them.
        if (i != intoEast) record.longitude = std::min(record.longitude, frame.longitudeOf(eastmost.x - 0.5));
        // Keeps the other records half a metre inside the bound, so that sway cannot carry them
        // onto or past it.
        if (i != northmost) record.latitude = std::min(record.latitude, frame.latitudeOf(north - 0.5));
        record.buildingId = outdoor ? "-1" : "7473";
        // Outdoor is tested first, since records 1355 to 1360 would otherwise match the
        // upper-floor range; the remaining tests rely on ascending index order.
        record.floorId = outdoor                  ? "-1"
                         : i <= kLastOnFirstFloor ? "16700"
                         : i < kFirstOnLowerFloor ? "16702"
                         : i < kBackOnUpperFloor  ? "16698"
                                                  : "16702";
        record.isIndoor = !outdoor;
        record.secondsFromStart = timesOf[i];
        // The product of two uniform draws averages a quarter, so first-floor accuracies average
        // about 2.3 + 1.4 = 3.7 and large values are rare.
        const double skew = draws.uniform() * draws.uniform();  // most fixes are good ones
        record.accuracy = static_cast<float>(outdoor                  ? draws.uniform(35.53, 35.7)
                                             : i <= kLastOnFirstFloor ? 2.3 + 5.6 * skew
                                             : i < kFirstOnLowerFloor ? 1.2 + 8.5 * skew
                                             : i < kBackOnUpperFloor  ? 12.025748
                                                                      : 1.2 + 8.5 * skew);
    }
    // Written from the constant, because the trip through metres and back can round to just past
    // the bound and fail the final check.
    fixes[intoEast].longitude = kLongitudeMax;
    fixes[northmost].latitude = kLatitudeMax;

    // Bearings: 82 above 360 on the first floor, 244 on the upper floor, both on the lower one.
    std::set<int> aboveFullTurn{kFirstOnLowerFloor, kFirstOnLowerFloor + 1};
    // `given` is a fixed record already above 360, so it counts towards `count` and only `count -
    // 1` others are drawn; the fixed records are left out of the pool.
    const auto addAbove = [&](std::vector<int> pool, int count, int given) {
        for (int i : draws.pick(without(std::move(pool), tellingIndices), count - 1)) aboveFullTurn.insert(i);
        aboveFullTurn.insert(given);
    };
    addAbove(range(0, kLastOnFirstFloor), 82, 2);
    std::vector<int> upper = range(kLastOnFirstFloor + 1, kLastOnUpperFloor);
    for (int i = kBackOnUpperFloor; i < kRecords; ++i) upper.push_back(i);
    addAbove(upper, 244, kBackOnUpperFloor);
    for (int i = 0; i < kRecords; ++i) {
        // Both ranges stop short of the bearing bounds, which are assigned to single records
        // further down.
        fixes[i].bearing = aboveFullTurn.count(i) ? static_cast<float>(draws.uniform(360.5, 448.0))
                                                  : static_cast<float>(draws.uniform(72.5, 359.5));
    }
    // Fixes that repeat the one before (same place and accuracy, another bearing and time): eleven
    // on the floors, and the lower-floor pair.
    std::set<int> avoided = tellingIndices;
    for (int i : {intoEast, intoSouth, northmost, kLastOnFirstFloor + 1}) avoided.insert(i);
    // Covers both runs of jumps with a margin of two records on each side, as a repeated fix there
    // would flatten a jump.
    for (int i : range(456, 476)) avoided.insert(i);
    for (int i : range(739, 750)) avoided.insert(i);
    std::vector<int> pool;
    for (int i : range(3, kLastOnUpperFloor - 1)) {
        // The neighbours are checked too: a repeat copies the record before it, and must not copy
        // a bound or a fixed record.
        if (!avoided.count(i) && !avoided.count(i - 1) && !avoided.count(i + 1)) pool.push_back(i);
    }
    const auto repeats = draws.pick(pool, 11);
    // `repeats` is in ascending order, so two neighbouring repeats both end up with the place of
    // the record before them.
    for (int i : repeats) {
        fixes[i].longitude = fixes[i - 1].longitude;
        fixes[i].latitude = fixes[i - 1].latitude;
        fixes[i].accuracy = fixes[i - 1].accuracy;
    }
    for (int i : repeats) avoided.insert({i - 1, i});  // a bound set there would undo the repeat
    // One record each reaches the smallest and largest bearing and accuracy of its floor.
    const auto pickOne = [&](std::vector<int> candidates) {
        const int chosen = draws.pick(without(std::move(candidates), avoided), 1).front();
        avoided.insert(chosen);
        avoided.insert(chosen + 1);  // a repeat after it would copy the bound
        return chosen;
    };
    std::vector<int> aboveList(aboveFullTurn.begin(), aboveFullTurn.end());
    fixes[pickOne(aboveList)].bearing = kBearingMax;
    fixes[pickOne(without(range(0, kLastOnUpperFloor), std::set<int>(aboveList.begin(), aboveList.end())))].bearing =
        kBearingMin;
    // These values lie just outside the ranges drawn above: first-floor accuracies start at 2.3
    // and stay below 7.9, so 2.2453346 and 7.9576473 become the extremes.
    fixes[pickOne(range(3, kLastOnFirstFloor - 1))].accuracy = 2.2453346f;
    fixes[pickOne(range(3, kLastOnFirstFloor - 1))].accuracy = 7.9576473f;
    fixes[pickOne(range(kLastOnFirstFloor + 2, kLastOnUpperFloor - 1))].accuracy = 1.1434286f;
    fixes[pickOne(range(kLastOnFirstFloor + 2, kLastOnUpperFloor - 1))].accuracy = 9.775242f;
    // Only the largest outdoor value is set here; the smallest, 35.523, comes from fixed record
    // 1355.
    fixes[pickOne(range(kFirstOutdoor + 1, kLastOutdoor))].accuracy = 35.823f;

    // Quality flags: 63 bearings and 208 positions rated low in all.
    std::set<int> flagsGiven = tellingIndices;
    flagsGiven.insert(kFirstOnLowerFloor + 1);
    const auto lowRated = [&](int count) {
        const auto chosen = draws.pick(without(range(0, kRecords - 1), flagsGiven), count);
        return std::set<int>(chosen.begin(), chosen.end());
    };
    // Four low ratings of each kind are already given: bearings in records 0, 2 and 1361,
    // positions in 449, 1361 and 1363, and one of each in record 1362, which copies 1361.
    const auto lowBearing = lowRated(63 - 4);
    const auto lowPosition = lowRated(208 - 4);
    for (int i = 0; i < kRecords; ++i) {
        fixes[i].bearingHighQuality = !lowBearing.count(i);
        fixes[i].locationHighQuality = !lowPosition.count(i);
    }

    const GeneratedFix& lower = telling[6].fix;
    // Replaces everything generated for record 1362, flags included, then gives it a bearing and
    // time of its own, so it repeats only the place, accuracy and ratings.
    fixes[kFirstOnLowerFloor + 1] = lower;
    fixes[kFirstOnLowerFloor + 1].bearing = static_cast<float>(draws.uniform(360.5, 448.0));
    fixes[kFirstOnLowerFloor + 1].secondsFromStart = timesOf[kFirstOnLowerFloor + 1];
    // Comes after all the passes, since several of them also wrote to these indices.
    for (const auto& [index, record] : telling) fixes[index] = record;
    for (int i = 0; i < kRecords; ++i) {
        // Guards the gap counts in `timeline`: with 39 long gaps on the first floor instead of 38,
        // record 448 would fall at 487 s against its given 486 and throw.
        if (fixes[i].secondsFromStart != timesOf[i]) throw std::logic_error("a telling record is out of time");
        if (fixes[i].longitude < kLongitudeMin || fixes[i].longitude > kLongitudeMax ||
            fixes[i].latitude < kLatitudeMin || fixes[i].latitude > kLatitudeMax)
            throw std::logic_error("record " + std::to_string(i) + " lies outside the walk's bounds");
    }
    return fixes;
}

}  // namespace palvexa::testing
