/*
 * Decodes a table file, a stream of serialized object records, into a RawTable of keyed rows. A
 * Decoder works in two passes: Decode turns the bytes into flat lists of members, classes, arrays,
 * objects and values that point at each other by index or id, and Build then follows root object,
 * dictionary, pair array and records to fill the rows. Build has to come second, because a value
 * may refer to an object that stands later in the stream. Names and texts are views into the input
 * bytes, which must outlive the decoder. The first failure fills the TableError and ends the work,
 * and the caller's table is assigned on success only.
 */
#include "game/config/assets/TableFileReader.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "game/config/assets/TableFormat.h"

// Contents
// 1. The decoded graph: members, classes, objects, values.
// 2. Id lookups: a small hash map, and the lookup built once all ids are known.
// 3. UTF-8 validation.
// 4. Decoder: reading the stream into the graph (no recursion: an explicit stack of open objects).
// 5. Decoder: resolving the graph into the table's rows.

namespace peckish::Assets::Config {

// Puts the byte offset before the message, so a wrong version in the header reads "at byte 9:
// unsupported format version 2.0".
std::string TableError::ToString() const {
    return fmt::format("at byte {}: {}", offset, message);
}

namespace {

using namespace TableFormat;

// 1. The decoded graph ---------------------------------------------------------------------------

// The type of one member (or of an array's elements) as its class record describes it.
struct Member {
    // A view into the input bytes, except for array elements, whose name is a literal that serves
    // error messages.
    std::string_view name;
    std::string_view typeName;  // class name for SystemClass and Class members
    // Decides how ReadValues takes the value: a Primitive stands in the stream as bare bytes,
    // while a value of any other kind starts with a record type byte.
    std::uint8_t binaryType = 0;
    std::uint8_t primitive = 0;  // for Primitive and PrimitiveArray members
};

// The members of a class are the memberCount entries of m_members from firstMember on, in the
// order in which each of its objects stores its values. Several objects share one ClassMeta when
// they name the same describing object.
struct ClassMeta {
    std::string_view name;
    std::size_t offset = 0;  // of the record that described the class
    std::uint32_t firstMember = 0;
    std::uint32_t memberCount = 0;
    // Read for non-system classes alone. CheckReferences looks it up after the whole stream is
    // read, so the library record need not come before the class.
    std::int32_t library = 0;
    bool system = false;
};

struct ArrayMeta {
    // One entry of m_members serves all elements of the array, where a class has one entry for
    // each member.
    std::uint32_t element = 0;  // the element type's index in the members
    std::uint32_t length = 0;
};

enum ObjectKind : std::uint8_t { kClassObject, kStringObject, kArrayObject };

// Kept small: a large table has hundreds of thousands of objects.
struct Object {
    // Thirty bits hold the offset and two the kind: an array (kind 2) at byte 100 is stored as 2
    // << 30 | 100. Raising kMaxFileSize would let offsets run into the kind bits.
    std::uint32_t offsetAndKind = 0;  // the record's offset (files are under 1 GiB), the kind in the top bits
    // For a class object or an array this is the index of its first value slot; the others follow
    // without a gap. Check the kind before using it, since for a string it is a file offset
    // instead.
    std::uint32_t firstValue = 0;     // a string: where its text starts in the file
    std::uint32_t meta = 0;           // class index, array index, or a string's length
    std::int32_t id = 0;

    std::uint32_t Offset() const { return offsetAndKind & 0x3FFFFFFFu; }
    std::uint8_t Kind() const { return static_cast<std::uint8_t>(offsetAndKind >> 30); }
};

// The kind must be tested before Value::data is used: for a null the data slot is never written,
// and for a primitive the data is not an id.
enum ValueKind : std::uint8_t { kValuePrimitive, kValueNull, kValueReference };

// One member value, stored as two parallel lists (data, kind) to stay small.
struct Value {
    std::uint32_t data =
        0;  // a primitive of up to 4 bytes, the offset of a longer one, or the id referred to
    std::uint8_t kind = kValueNull;

    // Ids are signed in the stream but kept as unsigned bits, so 0xFFFFFFFF comes back as object
    // id -1.
    std::int32_t Reference() const { return static_cast<std::int32_t>(data); }
};

// Where the reading of one object's member values stands.
struct Frame {
    // An index into m_objects, not a pointer, because that list may move while nested objects are
    // added.
    std::uint32_t object;
    // The position of the next value to read. It is stored back just before a nested object is
    // read, so the loop in ReadValues can resume behind that object's slot.
    std::uint32_t next;
    std::uint32_t count;
};

// A growable list of plain values whose new slots are left unset (every value slot is written when
// its value is read, before anything reads it), so growing it costs no clearing pass.
template <class T>
class SlotList {
public:
    void Reserve(std::size_t capacity) {
        if (capacity > m_capacity) Reallocate(capacity);
    }
    // Adds `count` unset slots; answers the first one's index.
    std::size_t Grow(std::size_t count) {
        // At least doubling the capacity keeps the total copying in proportion to the final size,
        // even when objects add a few slots at a time.
        if (m_size + count > m_capacity) Reallocate(std::max(m_size + count, 2 * m_capacity));
        std::size_t first = m_size;
        m_size += count;
        return first;
    }
    std::size_t size() const { return m_size; }
    T& operator[](std::size_t i) { return m_items[i]; }
    const T& operator[](std::size_t i) const { return m_items[i]; }

private:
    void Reallocate(std::size_t capacity) {
        // Plain new T[] leaves numbers uninitialized, which is the point of this class;
        // std::make_unique would clear them. T must be trivially copyable, as the old items are
        // moved over with memcpy.
        std::unique_ptr<T[]> items(new T[capacity]);
        if (m_size > 0) std::memcpy(items.get(), m_items.get(), m_size * sizeof(T));
        m_items = std::move(items);
        m_capacity = capacity;
    }

    std::unique_ptr<T[]> m_items;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
};

// Stands for "no index" throughout: an empty hash slot, an id that is not found, a class not yet
// chosen. It must therefore never be stored as a real index.
constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();
// The limit keeps each record offset below 2^30, so that it fits the 30 bits Object has for it.
constexpr std::size_t kMaxFileSize = std::size_t{1} << 30;

// 2. Id lookups ----------------------------------------------------------------------------------

// An open-addressing map from a 32-bit id to an index.
class IdIndex {
public:
    void Reserve(std::size_t count) {
        // The capacity stays a power of two, because the probing replaces a modulo with a bit
        // mask, and at least twice the count. For 100 ids it goes 16, 32, 64, 128 and stops at
        // 256.
        std::size_t capacity = 16;
        while (capacity < count * 2)
            capacity *= 2;
        if (capacity > m_slots.size()) Rehash(capacity);
    }

    // Inserts `id` unless present; answers kNone, or the index already stored under `id`.
    std::uint32_t Insert(std::uint32_t id, std::uint32_t index) {
        // Growing before the table is more than half full leaves empty slots, and these are what
        // ends the probing loops here and in Find. With 16 slots the eighth id still fits (8 * 2 =
        // 16), while the ninth (9 * 2 = 18) doubles the table to 32.
        if ((m_count + 1) * 2 > m_slots.size()) Rehash(m_slots.empty() ? 16 : m_slots.size() * 2);
        std::size_t mask = m_slots.size() - 1;
        for (std::size_t i = Hash(id) & mask;; i = (i + 1) & mask) {
            Slot& slot = m_slots[i];
            // A slot is free when its index is kNone, whatever its id says, so id 0 is an ordinary
            // id.
            if (slot.index == kNone) {
                slot = {id, index};
                ++m_count;
                return kNone;
            }
            // The earlier entry stays as it was. Callers use the answered index to report where
            // the id was first defined.
            if (slot.id == id) return slot.index;
        }
    }

    std::uint32_t Find(std::uint32_t id) const {
        if (m_slots.empty()) return kNone;
        std::size_t mask = m_slots.size() - 1;
        for (std::size_t i = Hash(id) & mask;; i = (i + 1) & mask) {
            const Slot& slot = m_slots[i];
            // An empty slot ends the search, and its index is already kNone, so one return serves
            // both the hit and the miss.
            if (slot.index == kNone || slot.id == id) return slot.index;
        }
    }

private:
    struct Slot {
        std::uint32_t id = 0;
        std::uint32_t index = kNone;
    };

    // Seeded once per process, so a file cannot be made of ids that all collide.
    static std::size_t Hash(std::uint32_t id) {
        // The seed is a function-local static, so it has the same value for all maps of the
        // process; an id has to hash alike when it is inserted and when it is looked up.
        static const std::uint32_t seed = std::random_device{}();
        id ^= seed;
        id ^= id >> 16;
        id *= 0x7feb352du;
        id ^= id >> 15;
        id *= 0x846ca68bu;
        id ^= id >> 16;
        return id;
    }

    void Rehash(std::size_t capacity) {
        std::vector<Slot> old = std::move(m_slots);
        m_slots.assign(capacity, Slot{});
        // Insert counts each entry again, so the count has to start from zero. The new capacity
        // exceeds the old one, which keeps these inserts from triggering another rehash.
        m_count = 0;
        for (const Slot& slot : old) {
            if (slot.index != kNone) Insert(slot.id, slot.index);
        }
    }

    std::vector<Slot> m_slots;
    std::size_t m_count = 0;
};

// Items by id, indexed in one go once all ids are known. Files of the reference serializer number their
// objects densely around zero and their keys densely, so a direct table usually serves and keeps
// memory access in file order; other files get the hash map.
class IdLookup {
public:
    // Indexes items 0 .. count-1 by idOf(i). Answers false, with the two items, when an id repeats.
    template <class IdOf>
    bool Build(std::size_t count, IdOf idOf, std::uint32_t& first, std::uint32_t& second) {
        if (count == 0) return true;
        // The range is worked out in 64 bits, since object ids are signed and table keys unsigned
        // 32-bit numbers, and the distance between two of them can exceed 32 signed bits.
        std::int64_t lowest = idOf(0), highest = lowest;
        for (std::size_t i = 1; i < count; ++i) {
            lowest = std::min<std::int64_t>(lowest, idOf(i));
            highest = std::max<std::int64_t>(highest, idOf(i));
        }
        const auto span = static_cast<std::uint64_t>(highest - lowest) + 1;
        // The direct table may have four slots an item plus 1024 spare ones. For 100 items the ids
        // may span up to 1424 values; one far-off id beyond that sends the whole set to the hash
        // map, so memory stays in proportion to the item count and not to the range of the ids.
        m_dense = span <= 4 * static_cast<std::uint64_t>(count) + 1024;
        if (m_dense) {
            m_base = lowest;
            m_table.assign(span, kNone);
        } else {
            m_hash.Reserve(count);
        }
        for (std::uint32_t i = 0; i < count; ++i) {
            std::int64_t id = idOf(i);
            std::uint32_t earlier;
            if (m_dense) {
                // With ids from -3 to 5 the base is -3, so id 0 lands in slot 3.
                std::uint32_t& slot = m_table[static_cast<std::size_t>(id - m_base)];
                earlier = slot;
                if (slot == kNone) slot = i;
            } else {
                // Cutting the id to 32 bits loses nothing, as one lookup holds either signed
                // object ids or unsigned keys, and within either group different ids keep
                // different bits. Find makes the same cast.
                earlier = m_hash.Insert(static_cast<std::uint32_t>(id), i);
            }
            if (earlier != kNone) {
                first = earlier;
                second = i;
                return false;
            }
        }
        return true;
    }

    std::uint32_t Find(std::int64_t id) const {
        if (!m_dense) return m_hash.Find(static_cast<std::uint32_t>(id));
        // An id outside the indexed range is an ordinary miss, so both ends are checked. A lookup
        // built from no items has an empty table and answers kNone to everything.
        std::int64_t slot = id - m_base;
        if (slot < 0 || slot >= static_cast<std::int64_t>(m_table.size())) return kNone;
        return m_table[static_cast<std::size_t>(slot)];
    }

private:
    bool m_dense = true;
    std::int64_t m_base = 0;
    std::vector<std::uint32_t> m_table;
    IdIndex m_hash;
};

// 3. UTF-8 validation ----------------------------------------------------------------------------

// Answers the offset of the first byte of `text` that is not valid UTF-8 (overlong forms, encoded
// surrogates and code points past U+10FFFF included), or npos.
std::size_t FindInvalidUtf8(const std::uint8_t* text, std::size_t size) {
    std::size_t i = 0;
    while (i < size) {
        if (i + 8 <= size) {
            std::uint64_t chunk;
            std::memcpy(&chunk, text + i, 8);
            // Tests eight bytes at once: no byte has its top bit set exactly when all eight are
            // ASCII. Otherwise the code below takes one character and the loop tries eight bytes
            // again.
            if ((chunk & 0x8080808080808080ull) == 0) {
                i += 8;
                continue;
            }
        }
        std::uint8_t c = text[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t length;
        // `lowest` is the smallest code point that needs this many bytes. The bytes C0 80 would
        // give 0, which is below 0x80, and are refused as overlong.
        std::uint32_t lowest, cp;
        if ((c & 0xE0) == 0xC0) {
            length = 2, lowest = 0x80, cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            length = 3, lowest = 0x800, cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            length = 4, lowest = 0x10000, cp = c & 0x07;
        } else {
            // The byte is a continuation byte without a lead, or one of F8 to FF, which start no
            // character.
            return i;
        }
        // Checked before the continuation bytes are read, as a character cut off by the end of the
        // text would lead the loop past it.
        if (i + length > size) return i;
        for (std::size_t k = 1; k < length; ++k) {
            std::uint8_t b = text[i + k];
            if ((b & 0xC0) != 0x80) return i;
            // Each continuation byte adds six bits: E2 82 AC starts with 2, becomes 0x82 and ends
            // as 0x20AC.
            cp = (cp << 6) | (b & 0x3F);
        }
        if (cp < lowest || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return i;
        i += length;
    }
    return std::string_view::npos;
}

// 4. Decoder: the stream -------------------------------------------------------------------------

class Decoder {
public:
    Decoder(std::span<const std::uint8_t> bytes, TableError& error)
        : m_data(bytes.data()), m_size(bytes.size()), m_error(error) {}

    // Reads the whole stream into the graph.
    bool Decode();
    // Resolves the graph into the rows of the table.
    bool Build(const TableSchema* expected, RawTable& out);

private:
    // Answers false so that a caller can record the error and leave in one statement.
    bool Fail(std::size_t offset, std::string message) {
        m_error.offset = offset;
        m_error.message = std::move(message);
        return false;
    }
    std::size_t Left() const { return m_size - m_pos; }
    bool Need(std::size_t count, std::string_view what) {
        // Compares with the bytes left instead of adding to m_pos, so a huge count cannot overflow
        // the sum. Nothing has been consumed when it fails.
        if (count <= Left()) return true;
        return Fail(m_pos,
                    fmt::format("the data ends inside {} ({} bytes needed, {} left)", what, count, Left()));
    }
    bool ReadU8(std::uint8_t& out, std::string_view what) {
        if (!Need(1, what)) return false;
        out = m_data[m_pos++];
        return true;
    }
    bool ReadI32(std::int32_t& out, std::string_view what) {
        if (!Need(4, what)) return false;
        std::uint32_t v;
        std::memcpy(&v, m_data + m_pos, 4);  // the format and every target are little-endian
        m_pos += 4;
        out = static_cast<std::int32_t>(v);
        return true;
    }
    bool ReadString(std::string_view& out, std::string_view what);

    bool ReadLibrary(std::size_t at);
    bool ReadObject(std::uint8_t type, std::size_t at, std::int32_t& id);
    bool ReadClass(std::uint8_t type, std::size_t at, std::int32_t& id);
    bool ReadMemberType(Member& member, std::uint8_t binaryType, std::string_view owner);
    bool AddObject(std::int32_t id, std::uint8_t kind, std::size_t at, std::uint32_t meta,
                   std::uint32_t values);
    // Reads the innermost open object's values until it is complete or a nested object opens.
    bool ReadValues();

    // Resolution helpers.
    Value ValueAt(std::size_t index) const { return {m_valueData[index], m_valueKinds[index]}; }
    // The index counts from the object's own first value and is not checked here; callers take it
    // from MemberIndex and must have ruled out -1.
    Value MemberValue(const Object& object, int index) const {
        return ValueAt(object.firstValue + static_cast<std::uint32_t>(index));
    }
    std::uint32_t ValueCount(const Object& object) const {
        switch (object.Kind()) {
            case kClassObject:
                return m_classes[object.meta].memberCount;
            case kArrayObject:
                return m_arrays[object.meta].length;
            default:
                return 0;
        }
    }
    // Does not test for a missing id, which would index the list with kNone. Call it after
    // CheckReferences has succeeded, and with the data of a reference value.
    const Object& ObjectOf(std::int32_t id) const { return m_objects[m_objectIds.Find(id)]; }
    // For string objects alone, where firstValue and meta hold the text's place and length. The
    // result is a view into the input bytes.
    std::string_view TextOf(const Object& string) const {
        return {reinterpret_cast<const char*>(m_data + string.firstValue), string.meta};
    }
    const Object* Resolve(const Value& value, std::size_t at, std::string_view what);
    bool CheckReferences();
    int MemberIndex(const ClassMeta& meta, std::string_view name) const;
    const Member& MemberOf(const ClassMeta& meta, int index) const {
        return m_members[meta.firstMember + index];
    }

    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
    TableError& m_error;

    std::int32_t m_rootId = 0;
    std::vector<Member> m_members;
    std::vector<ClassMeta> m_classes;
    std::vector<ArrayMeta> m_arrays;
    std::vector<Object> m_objects;
    SlotList<std::uint32_t> m_valueData;
    SlotList<std::uint8_t> m_valueKinds;
    // Holds objects with at least one value, since an object without values is complete as soon as
    // its record is read.
    std::vector<Frame> m_stack;  // the objects whose values are being read, innermost last
    std::vector<std::size_t> m_libraryOffsets;
    IdIndex m_classIds;    // id of the object whose record described a class -> class
    IdIndex m_libraryIds;  // library id -> library
    IdLookup m_objectIds;  // object id -> object, built once the stream is read
    std::int32_t m_lastMetadataId = 0;
    std::uint32_t m_lastClass = kNone;
    // AddObject subtracts this from the bytes left, so that a new object cannot claim bytes that
    // the values still awaited by the open objects need.
    std::size_t m_unread = 0;  // value slots allocated but not read yet; each needs at least one byte
};

bool Decoder::ReadString(std::string_view& out, std::string_view what) {
    std::size_t start = m_pos;
    std::uint32_t length = 0;
    for (int i = 0;; ++i) {
        std::uint8_t b;
        if (!ReadU8(b, what)) return false;
        // Four bytes of seven bits make 28, so the fifth may add three more, at most 7. A fifth
        // byte with its continuation bit set is also above 7, which ends the loop here at the
        // latest.
        if (i == 4 && b > 0x07)
            return Fail(start, fmt::format("the length of {} does not fit in 31 bits", what));
        // The low seven bits come first: 0x96 0x01 gives 22 + (1 << 7) = 150. The top bit says
        // that another byte follows.
        length |= static_cast<std::uint32_t>(b & 0x7F) << (7 * i);
        if ((b & 0x80) == 0) break;
    }
    if (!Need(length, what)) return false;
    // Checking here covers class, member and library names as well as texts, so that later code
    // and error messages can use them all as UTF-8.
    std::size_t bad = FindInvalidUtf8(m_data + m_pos, length);
    if (bad != std::string_view::npos) return Fail(m_pos + bad, fmt::format("{} is not valid UTF-8", what));
    out = std::string_view(reinterpret_cast<const char*>(m_data + m_pos), length);
    m_pos += length;
    return true;
}

bool Decoder::Decode() {
    if (m_size == 0) return Fail(0, "the file is empty");
    if (m_size > kMaxFileSize) return Fail(0, "the file is larger than 1 GiB");
    std::uint8_t type = m_data[m_pos++];
    if (type != kSerializedStreamHeader) {
        return Fail(
            0, fmt::format("the file does not start with a serialization header (record type {})", type));
    }
    std::int32_t headerId, major, minor;
    if (!ReadI32(m_rootId, "the serialization header") || !ReadI32(headerId, "the serialization header") ||
        !ReadI32(major, "the serialization header") || !ReadI32(minor, "the serialization header")) {
        return false;
    }
    // The major version stands at byte 9: behind the record type byte, the root id and the header
    // id, 1 + 4 + 4 bytes.
    if (major != 1 || minor != 0)
        return Fail(9, fmt::format("unsupported format version {}.{}", major, minor));

    // Room for what a table of this size usually holds, so the lists seldom move while growing.
    m_objects.reserve(m_size / 20);
    m_valueData.Reserve(m_size / 10);
    m_valueKinds.Reserve(m_size / 10);

    while (true) {
        // The values of an object follow its record directly, so they have to be read before the
        // next byte may be taken as a top-level record type. An end record inside an unfinished
        // object is thus refused by ReadValues as a member value.
        if (!m_stack.empty()) {
            if (!ReadValues()) return false;
            continue;
        }
        std::size_t at = m_pos;
        if (!ReadU8(type, "the record list (no message end record)")) return false;
        switch (type) {
            case kMessageEnd:
                // The end record must be the last byte of the file.
                if (m_pos != m_size)
                    return Fail(m_pos, fmt::format("{} bytes follow the message end record", Left()));
                return true;
            case kBinaryLibrary:
                if (!ReadLibrary(at)) return false;
                break;
            case kClassWithId:
            case kSystemClassWithMembersAndTypes:
            case kClassWithMembersAndTypes:
            case kBinaryObjectString:
            case kBinaryArray: {
                std::int32_t id;
                // The id is of use to a caller that stores a reference; at the top level the
                // object has already been entered in m_objects and nothing more is needed.
                if (!ReadObject(type, at, id)) return false;
                break;
            }
            default:
                return Fail(at, fmt::format("{} cannot stand at the top level", RecordTypeName(type)));
        }
    }
}

bool Decoder::ReadLibrary(std::size_t at) {
    std::int32_t id;
    std::string_view name;
    if (!ReadI32(id, "a library record") || !ReadString(name, "a library name")) return false;
    auto index = static_cast<std::uint32_t>(m_libraryOffsets.size());
    // The map gives a position in m_libraryOffsets, which is there to name the first definition
    // when an id comes twice.
    std::uint32_t first = m_libraryIds.Insert(static_cast<std::uint32_t>(id), index);
    if (first != kNone) {
        return Fail(at, fmt::format("library id {} is defined twice (first at byte {})", id,
                                    m_libraryOffsets[first]));
    }
    m_libraryOffsets.push_back(at);
    return true;
}

bool Decoder::AddObject(std::int32_t id, std::uint8_t kind, std::size_t at, std::uint32_t meta,
                        std::uint32_t values) {
    // Every value needs at least one byte: refuse counts the rest of the input cannot hold.
    if (values > Left() || values > Left() - m_unread) {
        return Fail(at, fmt::format("object {} declares {} values, more than the {} bytes left can hold", id,
                                    values, Left() > m_unread ? Left() - m_unread : 0));
    }
    Object object;
    object.id = id;
    object.offsetAndKind = static_cast<std::uint32_t>(at) | static_cast<std::uint32_t>(kind) << 30;
    object.meta = meta;
    // Slots are handed out in the order of the objects, so firstValue never falls from one class
    // object or array to the next; CheckReferences relies on this to find the holder of a slot.
    object.firstValue = static_cast<std::uint32_t>(m_valueData.size());
    auto index = static_cast<std::uint32_t>(m_objects.size());
    m_objects.push_back(object);
    if (values > 0) {
        m_valueData.Grow(values);
        m_valueKinds.Grow(values);
        m_unread += values;
        // Opening a frame makes ReadValues continue with this object, so the whole record must
        // have been read before AddObject is called.
        m_stack.push_back({index, 0, values});
    }
    return true;
}

bool Decoder::ReadMemberType(Member& member, std::uint8_t binaryType, std::string_view owner) {
    member.binaryType = binaryType;
    switch (binaryType) {
        case kPrimitive:
        case kPrimitiveArray: {
            std::size_t at = m_pos;
            if (!ReadU8(member.primitive, "a member type")) return false;
            // A single primitive needs a known size, as ReadValues steps over it by that size. For
            // an array member the type is merely checked against the range, because its value is a
            // record of its own or a reference.
            bool valid = binaryType == kPrimitive
                             ? PrimitiveSize(member.primitive) > 0
                             : member.primitive >= 1 && member.primitive <= 18 && member.primitive != 4;
            if (!valid) {
                return Fail(at, fmt::format("member {} of {} has an unsupported primitive type {}",
                                            member.name, owner, member.primitive));
            }
            return true;
        }
        case kSystemClass:
            return ReadString(member.typeName, "a member's class name");
        case kClass: {
            // Read to move past the id; its value is not kept or compared.
            std::int32_t library;
            return ReadString(member.typeName, "a member's class name") &&
                   ReadI32(library, "a member's class library");
        }
        case kString:
        case kObject:
        case kObjectArray:
        case kStringArray:
            return true;
        default:
            return Fail(m_pos, fmt::format("member {} of {} has an unknown type kind {}", member.name, owner,
                                           binaryType));
    }
}

bool Decoder::ReadClass(std::uint8_t type, std::size_t at, std::int32_t& id) {
    std::string_view name;
    std::int32_t count;
    if (!ReadI32(id, "a class record") || !ReadString(name, "a class name") ||
        !ReadI32(count, "a class record")) {
        return false;
    }
    if (count < 0) return Fail(at, fmt::format("class {} declares a negative member count {}", name, count));
    // Each member needs at least a name byte and a type byte.
    if (static_cast<std::size_t>(count) > Left() / 2) {
        return Fail(at, fmt::format("class {} declares {} members, more than the {} bytes left can hold",
                                    name, count, Left()));
    }
    ClassMeta meta;
    meta.name = name;
    meta.offset = at;
    meta.firstMember = static_cast<std::uint32_t>(m_members.size());
    meta.memberCount = static_cast<std::uint32_t>(count);
    meta.system = type == kSystemClassWithMembersAndTypes;
    // The entries are made first and filled in two rounds, since the stream holds all names, then
    // all type kinds, and then the extra details of those kinds that have them.
    m_members.resize(m_members.size() + meta.memberCount);
    for (std::uint32_t i = 0; i < meta.memberCount; ++i) {
        if (!ReadString(m_members[meta.firstMember + i].name, "a member name")) return false;
    }
    if (!Need(meta.memberCount, "a class's member types")) return false;
    // The pointer stays valid while ReadMemberType moves m_pos on, as the input bytes do not move.
    const std::uint8_t* kinds = m_data + m_pos;
    m_pos += meta.memberCount;
    for (std::uint32_t i = 0; i < meta.memberCount; ++i) {
        if (!ReadMemberType(m_members[meta.firstMember + i], kinds[i], name)) return false;
    }
    if (!meta.system && !ReadI32(meta.library, "a class record's library id")) return false;
    auto classIndex = static_cast<std::uint32_t>(m_classes.size());
    m_classes.push_back(meta);
    if (!AddObject(id, kClassObject, at, classIndex, meta.memberCount)) return false;
    // A second description under the same id is reported once all ids are known (a repeated object id).
    m_classIds.Insert(static_cast<std::uint32_t>(id), classIndex);
    return true;
}

bool Decoder::ReadObject(std::uint8_t type, std::size_t at, std::int32_t& id) {
    switch (type) {
        case kBinaryObjectString: {
            std::string_view text;
            if (!ReadI32(id, "a string record") || !ReadString(text, "a string")) return false;
            if (!AddObject(id, kStringObject, at, static_cast<std::uint32_t>(text.size()), 0)) return false;
            // AddObject has put a slot index here, which a string does not need. The text ended at
            // m_pos, so its start lies its own length before that.
            m_objects.back().firstValue = static_cast<std::uint32_t>(m_pos - text.size());
            return true;
        }
        case kClassWithMembersAndTypes:
        case kSystemClassWithMembersAndTypes:
            return ReadClass(type, at, id);
        case kClassWithId: {
            std::int32_t metadataId;
            if (!ReadI32(id, "a class record") || !ReadI32(metadataId, "a class record")) return false;
            // Files describe a class once and then name it object after object: remember the last one.
            if (metadataId != m_lastMetadataId || m_lastClass == kNone) {
                m_lastMetadataId = metadataId;
                m_lastClass = m_classIds.Find(static_cast<std::uint32_t>(metadataId));
            }
            if (m_lastClass == kNone) {
                return Fail(at, fmt::format("object {} uses the class described with object {}, which is not "
                                            "described before it",
                                            id, metadataId));
            }
            return AddObject(id, kClassObject, at, m_lastClass, m_classes[m_lastClass].memberCount);
        }
        case kBinaryArray: {
            std::uint8_t arrayType, binaryType;
            std::int32_t rank, length;
            if (!ReadI32(id, "an array record") || !ReadU8(arrayType, "an array record")) return false;
            // Array type 0 with rank 1 is the one form read here; other forms have further fields
            // in their record, which would be taken for element data.
            if (arrayType != 0) {
                return Fail(at, fmt::format("array {} is not a single-dimension array (array type {})", id,
                                            arrayType));
            }
            if (!ReadI32(rank, "an array record")) return false;
            if (rank != 1) return Fail(at, fmt::format("array {} has rank {}, not 1", id, rank));
            if (!ReadI32(length, "an array record")) return false;
            if (length < 0) return Fail(at, fmt::format("array {} has a negative length {}", id, length));
            Member element;
            element.name = "<element>";
            if (!ReadU8(binaryType, "an array's element type")) return false;
            if (!ReadMemberType(element, binaryType, "an array")) return false;
            auto arrayIndex = static_cast<std::uint32_t>(m_arrays.size());
            m_arrays.push_back(
                {static_cast<std::uint32_t>(m_members.size()), static_cast<std::uint32_t>(length)});
            m_members.push_back(element);
            return AddObject(id, kArrayObject, at, arrayIndex, static_cast<std::uint32_t>(length));
        }
        default:
            return Fail(at, fmt::format("{} is not an object record", RecordTypeName(type)));
    }
}

bool Decoder::ReadValues() {
    // The frame and the object are copied because ReadObject may add to m_stack and m_objects, and
    // a reference into a list that has moved would dangle.
    const Frame frame = m_stack.back();
    const Object object = m_objects[frame.object];
    const bool array = object.Kind() == kArrayObject;
    const std::uint32_t members = array ? m_arrays[object.meta].element : m_classes[object.meta].firstMember;
    for (std::uint32_t next = frame.next; next < frame.count; ++next) {
        // Fetched anew for each value, since reading a nested class or array may enlarge m_members
        // and move it.
        const Member& member = m_members[array ? members : members + next];
        const std::uint32_t slot = object.firstValue + next;
        // Taken off before the value is read, so that a nested object is measured against the
        // values that come after this one.
        --m_unread;

        if (member.binaryType == kPrimitive) {
            std::size_t size = PrimitiveSize(member.primitive);
            if (!Need(size, "a primitive value")) return false;
            std::uint32_t data = static_cast<std::uint32_t>(m_pos);
            // Values of up to 4 bytes are assembled low byte first, without sign extension: 2C 01
            // 00 00 gives 300. For longer ones the slot keeps the file offset where the value
            // starts.
            if (size <= 4) {
                data = 0;
                for (std::size_t i = 0; i < size; ++i) {
                    data |= static_cast<std::uint32_t>(m_data[m_pos + i]) << (8 * i);
                }
            }
            m_pos += size;
            m_valueData[slot] = data;
            m_valueKinds[slot] = kValuePrimitive;
            continue;
        }
        std::uint8_t type;
        std::size_t at;
        do {  // libraries may stand between values
            at = m_pos;
            if (!ReadU8(type, "a member value")) return false;
        } while (type == kBinaryLibrary && ReadLibrary(at));
        std::int32_t id;
        switch (type) {
            case kBinaryLibrary:  // one that did not read
                return false;
            case kObjectNull:
                m_valueKinds[slot] = kValueNull;
                continue;
            case kMemberReference:
                if (!ReadI32(id, "a member reference")) return false;
                break;
            case kBinaryObjectString:
                // A string has no values and opens no frame, so the loop can go on at once and the
                // position in the frame need not be saved.
                if (!ReadObject(type, at, id)) return false;
                break;
            case kClassWithId:
            case kSystemClassWithMembersAndTypes:
            case kClassWithMembersAndTypes:
            case kBinaryArray: {
                // The nested object's values come first: note where this one stands and let it open.
                m_stack.back().next = next + 1;
                std::size_t depth = m_stack.size();
                if (!ReadObject(type, at, id)) return false;
                m_valueData[slot] = static_cast<std::uint32_t>(id);
                m_valueKinds[slot] = kValueReference;
                // A deeper stack means that the nested object has values, which are next in the
                // stream; Decode calls again and reads them first. A nested object without values
                // opens no frame, and this loop simply goes on.
                if (m_stack.size() > depth) return true;
                continue;
            }
            default:
                return Fail(at, fmt::format("{} cannot stand for a member value", RecordTypeName(type)));
        }
        m_valueData[slot] = static_cast<std::uint32_t>(id);
        m_valueKinds[slot] = kValueReference;
    }
    // All values read: the object is complete. (It is still the innermost open one.)
    m_stack.pop_back();
    return true;
}

// 5. Decoder: the rows ---------------------------------------------------------------------------

const Object* Decoder::Resolve(const Value& value, std::size_t at, std::string_view what) {
    // `at` is the offset of the object that holds the value, since values keep no offset of their
    // own. A null answer means that the error has been set.
    if (value.kind != kValueReference) {
        Fail(at, fmt::format("{} is {}", what, value.kind == kValueNull ? "null" : "not an object"));
        return nullptr;
    }
    return &ObjectOf(value.Reference());  // CheckReferences has made sure it resolves
}

bool Decoder::CheckReferences() {
    // Checks every value in the file, including those the table does not use, so that ObjectOf can
    // do without a test afterwards.
    for (std::size_t i = 0; i < m_valueData.size(); ++i) {
        if (m_valueKinds[i] != kValueReference) continue;
        const auto id = static_cast<std::int32_t>(m_valueData[i]);
        if (m_objectIds.Find(id) != kNone) continue;
        // The object holding the value (found only for the message): the last with values up to it.
        const Object* holder = &m_objects.front();
        for (const Object& o : m_objects) {
            // Strings are left out because their firstValue is a file offset. With one object on
            // slots 0 to 2 and the next on 3 to 5, slot 4 passes for both and the later one wins.
            if (o.Kind() != kStringObject && ValueCount(o) > 0 && o.firstValue <= i) holder = &o;
        }
        return Fail(
            holder->Offset(),
            fmt::format("object {} refers to object {}, which the file does not define", holder->id, id));
    }
    for (const ClassMeta& meta : m_classes) {
        if (!meta.system && m_libraryIds.Find(static_cast<std::uint32_t>(meta.library)) == kNone) {
            return Fail(meta.offset,
                        fmt::format("class {} belongs to library {}, which the file does not define",
                                    meta.name, meta.library));
        }
    }
    return true;
}

int Decoder::MemberIndex(const ClassMeta& meta, std::string_view name) const {
    for (std::uint32_t i = 0; i < meta.memberCount; ++i) {
        if (m_members[meta.firstMember + i].name == name) return static_cast<int>(i);
    }
    return -1;
}

bool Decoder::Build(const TableSchema* expected, RawTable& out) {
    std::uint32_t first, second;
    auto objectId = [this](std::size_t i) { return m_objects[i].id; };
    // Has to come first: the lookups of the root, of the references and of all records go through
    // this index.
    if (!m_objectIds.Build(m_objects.size(), objectId, first, second)) {
        return Fail(m_objects[second].Offset(),
                    fmt::format("object id {} is defined twice (first at byte {})", m_objects[second].id,
                                m_objects[first].Offset()));
    }
    std::uint32_t rootIndex = m_objectIds.Find(m_rootId);
    if (rootIndex == kNone) return Fail(1, fmt::format("the root object {} is not in the file", m_rootId));
    if (!CheckReferences()) return false;

    // The table object.
    const Object& root = m_objects[rootIndex];
    if (root.Kind() != kClassObject) return Fail(root.Offset(), "the root object is not a class instance");
    const ClassMeta& rootClass = m_classes[root.meta];
    const TableSchema* schema = nullptr;
    for (const TableSchema* known : TableSchema::Known()) {
        // Schemas are compared by address, so `expected` has to be one of the objects in
        // TableSchema::Known(); an equal copy would match nothing.
        if (known->tableClass == rootClass.name && (!expected || known == expected)) schema = known;
    }
    if (!schema || rootClass.system) {
        if (expected) {
            return Fail(root.Offset(), fmt::format("the root object is a {}, not a {}", rootClass.name,
                                                   expected->tableClass));
        }
        return Fail(root.Offset(),
                    fmt::format("the root object is a {}, which is not a table of the game", rootClass.name));
    }

    // Its dictionary; one that was never filled has no pair array.
    int datasIndex = MemberIndex(rootClass, kDatasMember);
    if (datasIndex < 0) return Fail(root.Offset(), fmt::format("the table has no member {}", kDatasMember));
    const Object* dictionary = Resolve(MemberValue(root, datasIndex), root.Offset(), kDatasMember);
    if (!dictionary) return false;
    if (dictionary->Kind() != kClassObject ||
        !m_classes[dictionary->meta].name.starts_with(kDictionaryPrefix)) {
        return Fail(dictionary->Offset(),
                    fmt::format("{} is not a dictionary keyed by UInt32", kDatasMember));
    }
    RawTable table(schema, {m_data, m_size});
    int pairsIndex = MemberIndex(m_classes[dictionary->meta], kPairsMember);
    // A dictionary without the member gets a default Value, whose kind is null, and so ends as an
    // empty table just like a null pair array.
    const Value pairsValue = pairsIndex < 0 ? Value{} : MemberValue(*dictionary, pairsIndex);
    if (pairsValue.kind == kValueNull) {
        out = std::move(table);
        return true;
    }
    const Object* pairs = Resolve(pairsValue, dictionary->Offset(), kPairsMember);
    if (!pairs) return false;
    if (pairs->Kind() != kArrayObject)
        return Fail(pairs->Offset(), fmt::format("{} is not an array", kPairsMember));

    // The pairs, each with its record. The pair and record classes are checked once per class record
    // (a file normally has one of each).
    const std::uint32_t count = ValueCount(*pairs);
    table.Reserve(count);
    std::vector<std::uint32_t> pairOffsets;  // of each row's pair
    pairOffsets.reserve(count);
    // Both start as kNone, so the first pair and the first record are checked. A different class
    // index later on repeats the check and renews the member positions, even when the class name
    // is the same.
    std::uint32_t pairClass = kNone, recordClass = kNone;
    int keyIndex = -1, valueIndex = -1;
    std::vector<int> fieldMembers(schema->fields.size());

    for (std::uint32_t e = 0; e < count; ++e) {
        const Object* pair =
            Resolve(ValueAt(pairs->firstValue + e), pairs->Offset(), "an element of the pair array");
        if (!pair) return false;
        if (pair->Kind() != kClassObject)
            return Fail(pair->Offset(), "an element of the pair array is not a pair");
        if (pair->meta != pairClass) {
            const ClassMeta& meta = m_classes[pair->meta];
            keyIndex = MemberIndex(meta, "key");
            valueIndex = MemberIndex(meta, "value");
            // The order of the tests matters: MemberOf must not be reached with an index of -1.
            if (!meta.name.starts_with(kPairPrefix) || keyIndex < 0 || valueIndex < 0 ||
                MemberOf(meta, keyIndex).binaryType != kPrimitive ||
                MemberOf(meta, keyIndex).primitive != kUInt32 ||
                MemberOf(meta, valueIndex).binaryType == kPrimitive) {
                return Fail(pair->Offset(),
                            fmt::format("{} is not a pair of a UInt32 key and a record", meta.name));
            }
            pairClass = pair->meta;
        }
        // The class check has proved the key to be a UInt32, so the data is the key itself and not
        // an offset or an id.
        const std::uint32_t key = MemberValue(*pair, keyIndex).data;
        pairOffsets.push_back(pair->Offset());

        const Value recordValue = MemberValue(*pair, valueIndex);
        if (recordValue.kind != kValueReference) {
            return Fail(pair->Offset(),
                        fmt::format("the record of key {} is {}", key,
                                    recordValue.kind == kValueNull ? "null" : "not an object"));
        }
        const Object& record = ObjectOf(recordValue.Reference());
        // A record of the class checked last skips the name comparison, which saves a string
        // compare for each row in the usual file.
        if (record.Kind() != kClassObject ||
            (record.meta != recordClass &&
             (m_classes[record.meta].name != schema->recordClass || m_classes[record.meta].system))) {
            std::string_view actual = record.Kind() == kClassObject    ? m_classes[record.meta].name
                                      : record.Kind() == kStringObject ? std::string_view("string")
                                                                       : std::string_view("array");
            return Fail(record.Offset(), fmt::format("the record of key {} is a {}, not a {}", key, actual,
                                                     schema->recordClass));
        }
        if (record.meta != recordClass) {
            const ClassMeta& meta = m_classes[record.meta];
            // Checks both ways, here for members the schema lacks and below for fields the class
            // lacks, so a file from a different set of fields is refused and not partly loaded.
            for (std::uint32_t m = 0; m < meta.memberCount; ++m) {
                if (schema->FieldIndex(m_members[meta.firstMember + m].name) < 0) {
                    return Fail(meta.offset, fmt::format("{} has a member {} that the game does not know",
                                                         meta.name, m_members[meta.firstMember + m].name));
                }
            }
            for (std::size_t f = 0; f < schema->fields.size(); ++f) {
                const TableField& field = schema->fields[f];
                int index = MemberIndex(meta, field.name);
                if (index < 0)
                    return Fail(meta.offset, fmt::format("{} has no member {}", meta.name, field.name));
                const Member& member = MemberOf(meta, index);
                bool fits = field.kind == FieldKind::UInt32
                                ? member.binaryType == kPrimitive && member.primitive == kUInt32
                                : member.binaryType == kString;
                if (!fits) {
                    return Fail(meta.offset,
                                fmt::format("member {} of {} is not a {}", field.name, meta.name,
                                            field.kind == FieldKind::UInt32 ? "UInt32" : "string"));
                }
                // Maps schema order to file order, so the two may differ: with schema fields ID,
                // Gold and class members Gold, ID the list becomes 1, 0.
                fieldMembers[f] = index;
            }
            recordClass = record.meta;
        }

        const std::size_t row = table.AddRow(key);
        for (std::size_t f = 0; f < fieldMembers.size(); ++f) {
            const Value value = MemberValue(record, fieldMembers[f]);
            if (schema->fields[f].kind == FieldKind::UInt32) {
                table.SetNumber(row, f, value.data);
            } else if (value.kind == kValueReference) {
                const Object& text = ObjectOf(value.Reference());
                // The declared member kind does not prove what the reference leads to: the id may
                // belong to a class object or an array, whose fields TextOf would misread as a
                // text position.
                if (text.Kind() != kStringObject) {
                    return Fail(record.Offset(),
                                fmt::format("the {} of key {} refers to object {}, which is not a string",
                                            schema->fields[f].name, key, value.Reference()));
                }
                table.SetText(row, f, TextOf(text));
            }
        }
    }

    IdLookup keys;
    // The keys are compared after all rows are in, when their range is known and IdLookup can
    // choose its form. pairOffsets has one entry for each row in the same order, so the two row
    // numbers also find the pairs to name.
    if (!keys.Build(
            table.RowCount(), [&table](std::size_t row) { return table.Key(row); }, first, second)) {
        return Fail(pairOffsets[second], fmt::format("key {} appears twice (first in the pair at byte {})",
                                                     table.Key(second), pairOffsets[first]));
    }
    out = std::move(table);
    return true;
}

}  // namespace

// Build runs only when Decode has succeeded, as it relies on every value slot having been read. On
// failure `out` keeps its former content.
bool TableFileReader::Read(std::span<const std::uint8_t> bytes, const TableSchema* expected, RawTable& out,
                           TableError& error) {
    Decoder decoder(bytes, error);
    return decoder.Decode() && decoder.Build(expected, out);
}

}  // namespace peckish::Assets::Config
