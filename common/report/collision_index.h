// The collision checks: which records of a file hold the same value in the
// target, found by hashing each record's key during the pass and sorting
// the hashes after it. Standard library only, beside the scratch files
// (files.h) that take a large file's hashes and records.
#pragma once

#include "report/external_sort.h"
#include "report/findings.h"
#include "report/record_store.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace report {

// A 32-bit hash of a key, for finding equal keys among many. Keys are short
// (numbers, names, barcodes): two loads of 8 bytes, which may overlap,
// cover any key of 8 to 16 bytes.
inline std::uint32_t keyHash(std::string_view key)
{
    const auto load = [&](std::size_t at, std::size_t size) {
        std::uint64_t word = 0;
        std::memcpy(&word, key.data() + at, size);
        return word;
    };
    const auto mix = [](std::uint64_t hash, std::uint64_t word) {
        hash = (hash ^ word) * 0xBF58476D1CE4E5B9u;
        return hash ^ (hash >> 31);
    };
    const std::size_t n = key.size();
    std::uint64_t hash = 0x9E3779B97F4A7C15u ^ n;
    if (n >= 8) {
        for (std::size_t at = 0; at + 8 < n; at += 8)
            hash = mix(hash, load(at, 8));
        hash = mix(hash, load(n - 8, 8));
    } else if (n >= 4) {
        hash = mix(hash, load(0, 4) | load(n - 4, 4) << 32);
    } else if (n > 0) {
        hash = mix(hash, load(0, 1) | load(n / 2, 1) << 8 | load(n - 1, 1) << 16);
    }
    hash = (hash ^ (hash >> 29)) * 0x94D049BB133111EBu;
    return static_cast<std::uint32_t>(hash >> 32);
}

// Finds the records of a store that hold the same value. During the pass
// each record with a value costs one number, its key's hash and its id;
// after it the numbers are sorted (in memory, or in runs merged from a
// scratch file), and records whose hashes meet are compared by their keys,
// read back from the store. The pairs of records found to repeat a value
// are sorted the same way, so that neither grows memory with the file.
class CollisionIndex {
public:
    // A record's value as it is compared, from its number, name and extra
    // text; empty where it has none.
    using KeyOf = std::string_view (*)(std::string_view number, std::string_view name, std::string_view extra);

    // `heldAtMost`: the numbers held in memory before a run of them goes to
    // a scratch file.
    CollisionIndex(Kind kind, KeyOf keyOf, std::size_t heldAtMost = ExternalSort::kHeldAtMost)
        : kind_(kind)
        , keyOf_(keyOf)
        , heldAtMost_(heldAtMost)
        , entries_(heldAtMost)
    {
    }

    // The record stored under `id`, whose key (keyOf of its texts, taken
    // where the caller holds them) is `key`. An empty key never collides.
    void add(std::string_view key, RecordStore::Id id)
    {
        if (key.empty())
            return;
        entries_.add(std::uint64_t{keyHash(key)} << 32 | id);
    }
    // One finding per value held by two records or more, naming every one
    // of them, in the order of their first records. Throws IoError where a
    // scratch file fails.
    void report(const RecordStore& store, FindingSink& sink);

private:
    void pairRepeats(const RecordStore& store, ExternalSort& repeats);
    void reportRepeats(const RecordStore& store, ExternalSort& repeats, FindingSink& sink) const;
    std::string_view keyOf(const RecordStore::Readback& stored) const
    {
        return keyOf_(stored.record().number, stored.record().name, stored.extra());
    }

    Kind kind_;
    KeyOf keyOf_;
    std::size_t heldAtMost_;
    ExternalSort entries_; // hash << 32 | id
};

} // namespace report
