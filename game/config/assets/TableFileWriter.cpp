#include "game/config/assets/TableFileWriter.h"

#include <array>
#include <optional>
#include <string>
#include <unordered_map>

#include "game/config/assets/TableFormat.h"

namespace peckish::Assets::Config {

namespace {

using namespace TableFormat;

// The fixed ids 1 to 5 belong to the objects written once. Pairs and records take the ids from
// kPairsId + 1 on, so a new fixed object must move that start as well.
constexpr std::int32_t kRootId = 1;
constexpr std::int32_t kLibraryId = 2;
constexpr std::int32_t kDictionaryId = 3;
constexpr std::int32_t kComparerId = 4;
constexpr std::int32_t kPairsId = 5;

class ByteWriter {
public:
    void U8(std::uint8_t v) { m_bytes.push_back(v); }
    void I32(std::int32_t v) { U32(static_cast<std::uint32_t>(v)); }
    // Shifting puts the lowest byte first whatever the host's byte order: 0x01020304 becomes 04 03
    // 02 01. I32 goes through here too, so -1 becomes four FF bytes.
    void U32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            m_bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    // A length-prefixed string: 7 bits of the length per byte, least significant group first.
    void String(std::string_view text) {
        auto length = static_cast<std::uint32_t>(text.size());
        // The high bit marks that another byte follows. A length of 300 gives AC, then 02; lengths
        // below 128, zero included, take a single byte.
        while (length >= 0x80) {
            m_bytes.push_back(static_cast<std::uint8_t>(length | 0x80));
            length >>= 7;
        }
        m_bytes.push_back(static_cast<std::uint8_t>(length));
        m_bytes.insert(m_bytes.end(), text.begin(), text.end());
    }
    // Moves the buffer out instead of copying it, so this is the last call on a writer.
    std::vector<std::uint8_t> Take() { return std::move(m_bytes); }

private:
    std::vector<std::uint8_t> m_bytes;
};

// Trial division by odd numbers up to the square root. The 64-bit type keeps d * d from
// overflowing for candidates near the 32-bit limit.
bool IsPrime(std::int64_t n) {
    if (n < 2) return false;
    if (n % 2 == 0) return n == 2;
    for (std::int64_t d = 3; d * d <= n; d += 2) {
        if (n % d == 0) return false;
    }
    return true;
}

// The bucket count a serialised dictionary reports ("HashSize") after `count` additions to a new one;
// readers take it as a sizing hint only.
std::int32_t HashSize(std::size_t count) {
    // Must stay in ascending order, because getPrime takes the first entry that is large enough.
    static constexpr std::array<std::int32_t, 72> kPrimes = {
        3,       7,       11,      17,      23,      29,     37,      47,      59,      71,      89,
        107,     131,     163,     197,     239,     293,    353,     431,     521,     631,     761,
        919,     1103,    1327,    1597,    1931,    2333,   2801,    3371,    4049,    4861,    5839,
        7013,    8419,    10103,   12143,   14591,   17519,  21023,   25229,   30293,   36353,   43627,
        52361,   62851,   75431,   90523,   108631,  130363, 156437,  187751,  225307,  270371,  324449,
        389357,  467237,  560689,  672827,  807403,  968897, 1162687, 1395263, 1674319, 2009191, 2411033,
        2893249, 3471899, 4166287, 4999559, 5999471, 7199369};
    auto getPrime = [](std::int64_t min) -> std::int64_t {
        for (std::int32_t p : kPrimes) {
            if (p >= min) return p;
        }
        // Past the end of the list, odd candidates are tested one by one. A prime one above a
        // multiple of 101 is passed over, so the result is not always the nearest prime.
        for (std::int64_t i = min | 1; i < 0x7FFFFFFF; i += 2) {
            if (IsPrime(i) && (i - 1) % 101 != 0) return i;
        }
        return min;
    };
    if (count == 0) return 0;
    // Growth is replayed from the smallest size, doubling and rounding up to a prime, since
    // picking the first prime that fits would give other numbers. For 8 entries the sizes run 3,
    // 7, 17, although 11 would hold them.
    std::int64_t size = getPrime(0);
    while (static_cast<std::size_t>(size) < count)
        size = getPrime(2 * size);
    return static_cast<std::int32_t>(size);
}

}  // namespace

std::vector<std::uint8_t> TableFileWriter::Write(const RawTable& table, std::string_view library) {
    const TableSchema& schema = *table.schema;
    const std::size_t count = table.RowCount();

    const std::string keyType = "[" + std::string(kUInt32Class) + ", " + std::string(kSystemLibrary) + "]";
    const std::string recordType = "[" + std::string(schema.recordClass) + ", " + std::string(library) + "]";
    const std::string dictionaryClass =
        std::string(kDictionaryClass) + "[" + keyType + "," + recordType + "]";
    const std::string comparerClass = std::string(kComparerClass) + "[" + keyType + "]";
    const std::string pairClass = std::string(kPairClass) + "[" + keyType + "," + recordType + "]";

    ByteWriter out;
    out.U8(kSerializedStreamHeader);
    out.I32(kRootId);
    out.I32(-1);  // header id
    out.I32(1);   // major version
    out.I32(0);   // minor version

    out.U8(kBinaryLibrary);
    out.I32(kLibraryId);
    out.String(library);

    // The table object.
    out.U8(kClassWithMembersAndTypes);
    out.I32(kRootId);
    out.String(schema.tableClass);
    out.I32(1);
    out.String(kDatasMember);
    out.U8(kSystemClass);
    out.String(dictionaryClass);
    out.I32(kLibraryId);
    out.U8(kMemberReference);
    out.I32(kDictionaryId);

    // The dictionary; one never filled has no pair array.
    const bool filled = count > 0;
    out.U8(kSystemClassWithMembersAndTypes);
    out.I32(kDictionaryId);
    out.String(dictionaryClass);
    out.I32(filled ? 4 : 3);
    out.String(kVersionMember);
    out.String(kComparerMember);
    out.String(kHashSizeMember);
    if (filled) out.String(kPairsMember);
    out.U8(kPrimitive);
    out.U8(kSystemClass);
    out.U8(kPrimitive);
    if (filled) out.U8(kSystemClass);
    out.U8(kInt32);
    out.String(comparerClass);
    out.U8(kInt32);
    if (filled) out.String(pairClass + "[]");
    out.I32(static_cast<std::int32_t>(count));  // version: one change per addition
    out.U8(kMemberReference);
    out.I32(kComparerId);
    out.I32(HashSize(count));
    if (filled) {
        out.U8(kMemberReference);
        out.I32(kPairsId);
    }

    out.U8(kSystemClassWithMembersAndTypes);
    out.I32(kComparerId);
    out.String(comparerClass);
    out.I32(0);

    if (filled) {
        // The pairs are values and stand inline; each names its record, written after the array.
        // Ids are handed out in the order objects are met: pair, its record, next pair, ...
        out.U8(kBinaryArray);
        out.I32(kPairsId);
        out.U8(0);  // single dimension
        out.I32(1);
        out.I32(static_cast<std::int32_t>(count));
        out.U8(kSystemClass);
        out.String(pairClass);
        const std::int32_t firstPairId = kPairsId + 1;
        for (std::size_t row = 0; row < count; ++row) {
            std::int32_t pairId = firstPairId + static_cast<std::int32_t>(2 * row);
            if (row == 0) {
                out.U8(kSystemClassWithMembersAndTypes);
                out.I32(-pairId);
                out.String(pairClass);
                out.I32(2);
                out.String("key");
                out.String("value");
                out.U8(kPrimitive);
                out.U8(kClass);
                out.U8(kUInt32);
                out.String(schema.recordClass);
                out.I32(kLibraryId);
            } else {
                out.U8(kClassWithId);
                out.I32(-pairId);
                out.I32(-firstPairId);
            }
            out.U32(table.Key(row));
            out.U8(kMemberReference);
            out.I32(pairId + 1);
        }

        std::int32_t nextId = firstPairId + static_cast<std::int32_t>(2 * count);
        std::unordered_map<std::string_view, std::int32_t> written;
        const std::int32_t firstRecordId = firstPairId + 1;
        for (std::size_t row = 0; row < count; ++row) {
            std::int32_t recordId = firstRecordId + static_cast<std::int32_t>(2 * row);
            if (row == 0) {
                out.U8(kClassWithMembersAndTypes);
                out.I32(recordId);
                out.String(schema.recordClass);
                out.I32(static_cast<std::int32_t>(schema.fields.size()));
                for (const TableField& field : schema.fields)
                    out.String(field.name);
                for (const TableField& field : schema.fields) {
                    out.U8(field.kind == FieldKind::UInt32 ? kPrimitive : kString);
                }
                for (const TableField& field : schema.fields) {
                    if (field.kind == FieldKind::UInt32) out.U8(kUInt32);
                }
                out.I32(kLibraryId);
            } else {
                out.U8(kClassWithId);
                out.I32(recordId);
                out.I32(firstRecordId);
            }
            for (std::size_t f = 0; f < schema.fields.size(); ++f) {
                std::optional<std::string_view> text = table.Text(row, f);
                if (schema.fields[f].kind == FieldKind::UInt32) {
                    out.U32(table.Number(row, f));
                } else if (!text) {
                    out.U8(kObjectNull);
                } else if (auto it = written.find(*text); it != written.end()) {
                    out.U8(kMemberReference);
                    out.I32(it->second);
                    ++nextId;  // the reference writer spends an id on every repeated text too
                } else {
                    written.emplace(*text, nextId);
                    out.U8(kBinaryObjectString);
                    out.I32(nextId++);
                    out.String(*text);
                }
            }
        }
    }

    out.U8(kMessageEnd);
    return out.Take();
}

}  // namespace peckish::Assets::Config
