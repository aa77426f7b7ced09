// The findings the collision index makes of the runs of equal hashes.
#include "report/collision_index.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <deque>
#include <exception>
#include <random>
#include <vector>

namespace report {

namespace {

// A key nobody can know in advance. Where the system gives no random
// numbers (std::random_device throws), the clocks make a key that is
// weaker but still differs from run to run: a report must never fail for
// want of one.
KeyHash::Key drawnKey()
{
    try {
        std::random_device random;
        const auto word = [&] { return std::uint64_t{random()} << 32 | random(); };
        const std::uint64_t first = word();
        return {.first = first, .second = word()};
    } catch (const std::exception&) {
        const auto ticksOf
            = [](auto clock) { return static_cast<std::uint64_t>(clock.now().time_since_epoch().count()); };
        return {.first = ticksOf(std::chrono::system_clock{}), .second = ticksOf(std::chrono::steady_clock{})};
    }
}

} // namespace

KeyHash::KeyHash()
    : key_(drawnKey())
{
}

// Runs of one hash, split by key: each record is paired with the first
// record of its key, which stands for the value. Ids grow in file order, so
// within a run they come in that order, and a key's first record is the
// first of the run to hold it. A run holds one key but where two keys'
// hashes meet: few records are read back.
void CollisionIndex::pairRepeats(const RecordStore& store, ExternalSort& repeats)
{
    std::vector<RecordStore::Id> firsts; // of each key in the run of `hash`
    std::uint64_t hash = 0;
    RecordStore::Readback later;
    RecordStore::Readback first;
    for (std::uint64_t entry = 0; entries_.next(entry);) {
        const auto id = static_cast<RecordStore::Id>(entry);
        if (firsts.empty() || entry >> 32 != hash) {
            hash = entry >> 32;
            firsts.assign(1, id);
            continue;
        }
        store.read(id, later);
        const auto holder = std::find_if(firsts.begin(), firsts.end(), [&](RecordStore::Id candidate) {
            store.read(candidate, first);
            return keyOf(first) == keyOf(later);
        });
        if (holder == firsts.end())
            firsts.push_back(id);
        else
            repeats.add(std::uint64_t{*holder} << 32 | id);
    }
}

// The pairs come sorted as (first holder, later holder): one finding per
// first holder, in file order, its later holders in file order too.
void CollisionIndex::reportRepeats(const RecordStore& store, ExternalSort& repeats, FindingSink& sink) const
{
    std::deque<RecordStore::Readback> later; // a deque: a Readback stays where it was read into
    std::vector<RecordRef> others;
    RecordStore::Readback first;
    std::uint64_t pair = 0;
    for (bool more = repeats.next(pair); more;) {
        const std::uint64_t holder = pair >> 32;
        later.clear();
        others.clear();
        for (; more && pair >> 32 == holder; more = repeats.next(pair)) {
            store.read(static_cast<RecordStore::Id>(pair), later.emplace_back());
            others.push_back(later.back().record());
        }
        store.read(static_cast<RecordStore::Id>(holder), first);
        sink.add({.kind = kind_,
                  .record = first.record(),
                  .source = keyOf(first),
                  .target = {},
                  .count = 1 + others.size(),
                  .others = others});
    }
}

void CollisionIndex::report(const RecordStore& store, FindingSink& sink)
{
    entries_.sort();
    ExternalSort repeats(heldAtMost_); // first holder << 32 | later holder
    pairRepeats(store, repeats);
    repeats.sort();
    reportRepeats(store, repeats, sink);
}

} // namespace report
