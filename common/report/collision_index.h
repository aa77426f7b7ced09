// The collision checks: which records of a file hold the same value in the
// target, found by hashing each record's key during the pass and sorting
// the hashes after it. Standard library only, beside the scratch files
// (files.h) that take a large file's hashes and records.
#pragma once

#include "report/external_sort.h"
#include "report/findings.h"
#include "report/record_store.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace report {

// A 32-bit hash of a key, for finding equal keys among many: SipHash-1-3
// under a key of its own. Keys come from the file checked, so a hash
// anyone can compute would let a file be made of many keys of one hash,
// which the checks then compare with each other, one by one; under a key
// drawn at random for each KeyHash and never shown, such keys cannot be
// found, and keys share a hash only by chance. SipHash is made for this:
// its output gives away nothing of its key. One round a word and three to
// finish, as Rust's and Python's hash tables use it: the keys hashed here
// are short, and each file is checked once.
class KeyHash {
public:
    struct Key {
        std::uint64_t first;
        std::uint64_t second;
    };

    // Under a key drawn from std::random_device.
    KeyHash();
    explicit KeyHash(Key key)
        : key_(key)
    {
    }

    std::uint32_t operator()(std::string_view text) const
    {
        // The words are read in the machine's byte order: the hashes are
        // only compared within the one process.
        const auto load = [&](std::size_t at, std::size_t size) {
            std::uint64_t word = 0;
            std::memcpy(&word, text.data() + at, size);
            return word;
        };
        State state(key_);
        const std::size_t n = text.size();
        std::size_t at = 0;
        for (; at + 8 <= n; at += 8)
            state.take(load(at, 8));
        const std::uint64_t last = std::uint64_t{n} << 56 | (at < n ? load(at, n - at) : 0);
        state.take(last);
        return static_cast<std::uint32_t>(state.finish() >> 32);
    }

private:
    struct State {
        explicit State(Key key)
            : v0(key.first ^ 0x736F6D6570736575u)
            , v1(key.second ^ 0x646F72616E646F6Du)
            , v2(key.first ^ 0x6C7967656E657261u)
            , v3(key.second ^ 0x7465646279746573u)
        {
        }
        void round()
        {
            v0 += v1;
            v1 = std::rotl(v1, 13) ^ v0;
            v0 = std::rotl(v0, 32);
            v2 += v3;
            v3 = std::rotl(v3, 16) ^ v2;
            v0 += v3;
            v3 = std::rotl(v3, 21) ^ v0;
            v2 += v1;
            v1 = std::rotl(v1, 17) ^ v2;
            v2 = std::rotl(v2, 32);
        }
        void take(std::uint64_t word)
        {
            v3 ^= word;
            round();
            v0 ^= word;
        }
        std::uint64_t finish()
        {
            v2 ^= 0xFF;
            round();
            round();
            round();
            return v0 ^ v1 ^ v2 ^ v3;
        }
        std::uint64_t v0, v1, v2, v3;
    };

    Key key_;
};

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
    // a scratch file. `hash`: a key's hash, under a key of its own unless
    // one is given.
    CollisionIndex(Kind kind, KeyOf keyOf, std::size_t heldAtMost = ExternalSort::kHeldAtMost,
                   KeyHash hash = KeyHash())
        : kind_(kind)
        , keyOf_(keyOf)
        , hash_(hash)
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
        entries_.add(std::uint64_t{hash_(key)} << 32 | id);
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
    KeyHash hash_;
    std::size_t heldAtMost_;
    ExternalSort entries_; // hash << 32 | id
};

} // namespace report
