#include "game/config/assets/TableFileReader.h"

#include <cstring>
#include <limits>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "game/config/assets/TableFormat.h"

namespace peckish::Assets::Config {

std::string TableError::ToString() const {
    return fmt::format("at byte {}: {}", offset, message);
}

namespace {

using namespace TableFormat;

// The type of one member (or of an array's elements) as its class record describes it.
struct Member {
    std::string_view name;
    std::string_view typeName;  // class name for SystemClass and Class members
    std::uint8_t binaryType = 0;
    std::uint8_t primitive = 0;  // for Primitive and PrimitiveArray members
};

struct ClassMeta {
    std::string_view name;
    std::size_t offset = 0;  // of the record that described the class
    std::uint32_t firstMember = 0;
    std::uint32_t memberCount = 0;
    std::int32_t library = 0;
    bool system = false;
};

enum ValueKind : std::uint8_t { kValuePrimitive, kValueNull, kValueReference };

struct Value {
    std::uint64_t bits = 0;  // a primitive's little-endian bytes
    std::int32_t reference = 0;
    std::uint8_t kind = kValueNull;
};

enum ObjectKind : std::uint8_t { kClassObject, kStringObject, kArrayObject };

struct Object {
    std::string_view text;  // a string object's value
    std::size_t offset = 0;
    std::uint32_t firstValue = 0;
    std::uint32_t valueCount = 0;
    std::uint32_t meta = 0;  // class index; for arrays the index of the element type in the members
    std::int32_t id = 0;
    std::uint8_t kind = kClassObject;
};

// Where the reading of one object's member values stands.
struct Frame {
    std::uint32_t object;
    std::uint32_t next;
};

constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

// An open-addressing map from a 32-bit id to an index.
class IdIndex {
public:
    void Reserve(std::size_t count) {
        std::size_t capacity = 16;
        while (capacity < count * 2)
            capacity *= 2;
        if (capacity > m_slots.size()) Rehash(capacity);
    }

    // Inserts `id` unless present; answers kNone, or the index already stored under `id`.
    std::uint32_t Insert(std::uint32_t id, std::uint32_t index) {
        if ((m_count + 1) * 2 > m_slots.size()) Rehash(m_slots.empty() ? 16 : m_slots.size() * 2);
        std::size_t mask = m_slots.size() - 1;
        for (std::size_t i = Hash(id) & mask;; i = (i + 1) & mask) {
            Slot& slot = m_slots[i];
            if (slot.index == kNone) {
                slot = {id, index};
                ++m_count;
                return kNone;
            }
            if (slot.id == id) return slot.index;
        }
    }

    std::uint32_t Find(std::uint32_t id) const {
        if (m_slots.empty()) return kNone;
        std::size_t mask = m_slots.size() - 1;
        for (std::size_t i = Hash(id) & mask;; i = (i + 1) & mask) {
            const Slot& slot = m_slots[i];
            if (slot.index == kNone || slot.id == id) return slot.index;
        }
    }

private:
    struct Slot {
        std::uint32_t id = 0;
        std::uint32_t index = kNone;
    };

    static std::size_t Hash(std::uint32_t id) {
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
        m_count = 0;
        for (const Slot& slot : old) {
            if (slot.index != kNone) Insert(slot.id, slot.index);
        }
    }

    std::vector<Slot> m_slots;
    std::size_t m_count = 0;
};

// Validates UTF-8; answers the offset of the first bad byte within `text`, or npos.
std::size_t FindInvalidUtf8(const std::uint8_t* text, std::size_t size) {
    std::size_t i = 0;
    while (i < size) {
        if (i + 8 <= size) {
            std::uint64_t chunk;
            std::memcpy(&chunk, text + i, 8);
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
        std::uint32_t lowest;
        std::uint32_t cp;
        if ((c & 0xE0) == 0xC0) {
            length = 2, lowest = 0x80, cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            length = 3, lowest = 0x800, cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            length = 4, lowest = 0x10000, cp = c & 0x07;
        } else {
            return i;
        }
        if (i + length > size) return i;
        for (std::size_t k = 1; k < length; ++k) {
            std::uint8_t b = text[i + k];
            if ((b & 0xC0) != 0x80) return i;
            cp = (cp << 6) | (b & 0x3F);
        }
        if (cp < lowest || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return i;
        i += length;
    }
    return std::string_view::npos;
}

class Decoder {
public:
    Decoder(std::span<const std::uint8_t> bytes, TableError& error)
        : m_data(bytes.data()), m_size(bytes.size()), m_error(error) {}

    bool Decode();
    bool Build(const TableSchema* expected, RawTable& out);

private:
    // Reading primitives of the stream.
    bool Fail(std::size_t offset, std::string message) {
        m_error.offset = offset;
        m_error.message = std::move(message);
        return false;
    }
    std::size_t Left() const { return m_size - m_pos; }
    bool Need(std::size_t count, std::string_view what) {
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
        std::uint32_t v = static_cast<std::uint32_t>(m_data[m_pos]) |
                          static_cast<std::uint32_t>(m_data[m_pos + 1]) << 8 |
                          static_cast<std::uint32_t>(m_data[m_pos + 2]) << 16 |
                          static_cast<std::uint32_t>(m_data[m_pos + 3]) << 24;
        m_pos += 4;
        out = static_cast<std::int32_t>(v);
        return true;
    }
    bool ReadString(std::string_view& out, std::string_view what);

    // Records.
    bool ReadLibrary(std::size_t at);
    bool ReadObject(std::uint8_t type, std::size_t at, std::int32_t& id);
    bool ReadClass(std::uint8_t type, std::size_t at, std::int32_t& id);
    bool ReadMemberType(Member& member, std::uint8_t binaryType, std::string_view owner);
    bool AddObject(std::int32_t id, std::uint8_t kind, std::size_t at, std::uint32_t meta,
                   std::uint32_t values);
    bool ReadNextValue();

    // Resolution.
    const Object* Resolve(const Value& value, std::size_t at, std::string_view what);
    bool CheckReferences();
    int MemberIndex(const ClassMeta& meta, std::string_view name) const;
    const Value& MemberValue(const Object& object, int index) const {
        return m_values[object.firstValue + index];
    }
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
    std::vector<Object> m_objects;
    std::vector<Value> m_values;
    std::vector<Frame> m_stack;
    std::vector<std::size_t> m_libraryOffsets;
    IdIndex m_objectIds;       // object id -> object
    IdIndex m_classIds;        // id of the object whose record described a class -> class
    IdIndex m_libraryIds;      // library id -> library
    std::size_t m_unread = 0;  // value slots allocated but not read yet; each needs at least one byte
};

bool Decoder::ReadString(std::string_view& out, std::string_view what) {
    std::size_t start = m_pos;
    std::uint32_t length = 0;
    for (int i = 0;; ++i) {
        std::uint8_t b;
        if (!ReadU8(b, what)) return false;
        if (i == 4 && b > 0x07)
            return Fail(start, fmt::format("the length of {} does not fit in 31 bits", what));
        length |= static_cast<std::uint32_t>(b & 0x7F) << (7 * i);
        if ((b & 0x80) == 0) break;
    }
    if (!Need(length, what)) return false;
    std::size_t bad = FindInvalidUtf8(m_data + m_pos, length);
    if (bad != std::string_view::npos) return Fail(m_pos + bad, fmt::format("{} is not valid UTF-8", what));
    out = std::string_view(reinterpret_cast<const char*>(m_data + m_pos), length);
    m_pos += length;
    return true;
}

bool Decoder::Decode() {
    if (m_size == 0) return Fail(0, "the file is empty");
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
    if (major != 1 || minor != 0)
        return Fail(9, fmt::format("unsupported format version {}.{}", major, minor));

    while (true) {
        if (!m_stack.empty()) {
            if (!ReadNextValue()) return false;
            continue;
        }
        std::size_t at = m_pos;
        if (!ReadU8(type, "the record list (no message end record)")) return false;
        switch (type) {
            case kMessageEnd:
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
    auto index = static_cast<std::uint32_t>(m_objects.size());
    std::uint32_t first = m_objectIds.Insert(static_cast<std::uint32_t>(id), index);
    if (first != kNone) {
        return Fail(
            at, fmt::format("object id {} is defined twice (first at byte {})", id, m_objects[first].offset));
    }
    Object object;
    object.id = id;
    object.kind = kind;
    object.offset = at;
    object.meta = meta;
    object.firstValue = static_cast<std::uint32_t>(m_values.size());
    object.valueCount = values;
    m_objects.push_back(object);
    if (values > 0) {
        m_values.resize(m_values.size() + values);
        m_unread += values;
        m_stack.push_back({index, 0});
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
    // Each member needs at least a name byte and a type byte.
    if (count < 0) return Fail(at, fmt::format("class {} declares a negative member count {}", name, count));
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
    m_members.resize(m_members.size() + meta.memberCount);
    for (std::uint32_t i = 0; i < meta.memberCount; ++i) {
        if (!ReadString(m_members[meta.firstMember + i].name, "a member name")) return false;
    }
    if (!Need(meta.memberCount, "a class's member types")) return false;
    const std::uint8_t* kinds = m_data + m_pos;
    m_pos += meta.memberCount;
    for (std::uint32_t i = 0; i < meta.memberCount; ++i) {
        if (!ReadMemberType(m_members[meta.firstMember + i], kinds[i], name)) return false;
    }
    if (!meta.system && !ReadI32(meta.library, "a class record's library id")) return false;
    auto classIndex = static_cast<std::uint32_t>(m_classes.size());
    m_classes.push_back(meta);
    // The object id is unique (AddObject checks), so the class id is too.
    if (!AddObject(id, kClassObject, at, classIndex, meta.memberCount)) return false;
    m_classIds.Insert(static_cast<std::uint32_t>(id), classIndex);
    return true;
}

bool Decoder::ReadObject(std::uint8_t type, std::size_t at, std::int32_t& id) {
    switch (type) {
        case kBinaryObjectString: {
            std::string_view text;
            if (!ReadI32(id, "a string record") || !ReadString(text, "a string")) return false;
            if (!AddObject(id, kStringObject, at, 0, 0)) return false;
            m_objects.back().text = text;
            return true;
        }
        case kClassWithMembersAndTypes:
        case kSystemClassWithMembersAndTypes:
            return ReadClass(type, at, id);
        case kClassWithId: {
            std::int32_t metadataId;
            if (!ReadI32(id, "a class record") || !ReadI32(metadataId, "a class record")) return false;
            std::uint32_t classIndex = m_classIds.Find(static_cast<std::uint32_t>(metadataId));
            if (classIndex == kNone) {
                return Fail(
                    at,
                    fmt::format("object {} uses the class described with object {}, which is not described "
                                "before it",
                                id, metadataId));
            }
            return AddObject(id, kClassObject, at, classIndex, m_classes[classIndex].memberCount);
        }
        case kBinaryArray: {
            std::uint8_t arrayType;
            std::int32_t rank, length;
            if (!ReadI32(id, "an array record") || !ReadU8(arrayType, "an array record")) return false;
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
            std::uint8_t binaryType;
            if (!ReadU8(binaryType, "an array's element type")) return false;
            if (!ReadMemberType(element, binaryType, "an array")) return false;
            auto elementIndex = static_cast<std::uint32_t>(m_members.size());
            m_members.push_back(element);
            return AddObject(id, kArrayObject, at, elementIndex, static_cast<std::uint32_t>(length));
        }
        default:
            return Fail(at, fmt::format("{} is not an object record", RecordTypeName(type)));
    }
}

bool Decoder::ReadNextValue() {
    Frame& frame = m_stack.back();
    const Object& object = m_objects[frame.object];
    if (frame.next == object.valueCount) {
        m_stack.pop_back();
        return true;
    }
    const Member& member = object.kind == kArrayObject
                               ? m_members[object.meta]
                               : m_members[m_classes[object.meta].firstMember + frame.next];
    std::uint32_t slot = object.firstValue + frame.next;
    ++frame.next;
    --m_unread;
    // From here on `frame` and `object` may move: reading a nested object grows the stack.

    if (member.binaryType == kPrimitive) {
        std::size_t size = PrimitiveSize(member.primitive);
        if (!Need(size, "a primitive value")) return false;
        std::uint64_t bits = 0;
        for (std::size_t i = 0; i < size; ++i)
            bits |= static_cast<std::uint64_t>(m_data[m_pos + i]) << (8 * i);
        m_pos += size;
        m_values[slot].bits = bits;
        m_values[slot].kind = kValuePrimitive;
        return true;
    }
    while (true) {
        std::size_t at = m_pos;
        std::uint8_t type;
        if (!ReadU8(type, "a member value")) return false;
        switch (type) {
            case kBinaryLibrary:
                if (!ReadLibrary(at)) return false;
                continue;
            case kObjectNull:
                m_values[slot].kind = kValueNull;
                return true;
            case kMemberReference: {
                std::int32_t id;
                if (!ReadI32(id, "a member reference")) return false;
                m_values[slot].kind = kValueReference;
                m_values[slot].reference = id;
                return true;
            }
            case kBinaryObjectString:
            case kClassWithId:
            case kSystemClassWithMembersAndTypes:
            case kClassWithMembersAndTypes:
            case kBinaryArray: {
                std::int32_t id;
                if (!ReadObject(type, at, id)) return false;
                m_values[slot].kind = kValueReference;
                m_values[slot].reference = id;
                return true;
            }
            default:
                return Fail(at, fmt::format("{} cannot stand for a member value", RecordTypeName(type)));
        }
    }
}

const Object* Decoder::Resolve(const Value& value, std::size_t at, std::string_view what) {
    if (value.kind != kValueReference) {
        Fail(at, fmt::format("{} is {}", what, value.kind == kValueNull ? "null" : "not an object"));
        return nullptr;
    }
    std::uint32_t index = m_objectIds.Find(static_cast<std::uint32_t>(value.reference));
    // CheckReferences has made sure every reference resolves.
    return &m_objects[index];
}

bool Decoder::CheckReferences() {
    for (const Object& object : m_objects) {
        for (std::uint32_t i = 0; i < object.valueCount; ++i) {
            const Value& value = m_values[object.firstValue + i];
            if (value.kind == kValueReference &&
                m_objectIds.Find(static_cast<std::uint32_t>(value.reference)) == kNone) {
                return Fail(object.offset,
                            fmt::format("object {} refers to object {}, which the file does not define",
                                        object.id, value.reference));
            }
        }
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
    std::uint32_t rootIndex = m_objectIds.Find(static_cast<std::uint32_t>(m_rootId));
    if (rootIndex == kNone) return Fail(1, fmt::format("the root object {} is not in the file", m_rootId));
    if (!CheckReferences()) return false;

    const Object& root = m_objects[rootIndex];
    if (root.kind != kClassObject) return Fail(root.offset, "the root object is not a class instance");
    const ClassMeta& rootClass = m_classes[root.meta];
    const TableSchema* schema = nullptr;
    for (const TableSchema* known : TableSchema::Known()) {
        if (known->tableClass == rootClass.name && (!expected || known == expected)) schema = known;
    }
    if (!schema || rootClass.system) {
        if (expected) {
            return Fail(root.offset, fmt::format("the root object is a {}, not a {}", rootClass.name,
                                                 expected->tableClass));
        }
        return Fail(root.offset,
                    fmt::format("the root object is a {}, which is not a table of the game", rootClass.name));
    }

    int datasIndex = MemberIndex(rootClass, kDatasMember);
    if (datasIndex < 0) return Fail(root.offset, fmt::format("the table has no member {}", kDatasMember));
    const Object* dictionary = Resolve(MemberValue(root, datasIndex), root.offset, kDatasMember);
    if (!dictionary) return false;
    if (dictionary->kind != kClassObject ||
        !m_classes[dictionary->meta].name.starts_with(kDictionaryPrefix)) {
        return Fail(dictionary->offset, fmt::format("{} is not a dictionary keyed by UInt32", kDatasMember));
    }

    RawTable table(schema);
    const ClassMeta& dictionaryClass = m_classes[dictionary->meta];
    int pairsIndex = MemberIndex(dictionaryClass, kPairsMember);
    // A dictionary that was never filled has no pair array.
    const Value* pairsValue = pairsIndex < 0 ? nullptr : &MemberValue(*dictionary, pairsIndex);
    if (!pairsValue || pairsValue->kind == kValueNull) {
        out = std::move(table);
        return true;
    }
    const Object* pairs = Resolve(*pairsValue, dictionary->offset, kPairsMember);
    if (!pairs) return false;
    if (pairs->kind != kArrayObject)
        return Fail(pairs->offset, fmt::format("{} is not an array", kPairsMember));

    table.Reserve(pairs->valueCount);
    IdIndex seenKeys;
    seenKeys.Reserve(pairs->valueCount);
    std::vector<std::size_t> keyOffsets;
    keyOffsets.reserve(pairs->valueCount);

    // The pair and record classes, checked once per class record (a file normally has one of each).
    std::uint32_t pairClass = kNone, recordClass = kNone;
    int keyIndex = -1, valueIndex = -1;
    std::vector<int> fieldMembers(schema->fields.size());

    for (std::uint32_t e = 0; e < pairs->valueCount; ++e) {
        const Object* pair =
            Resolve(m_values[pairs->firstValue + e], pairs->offset, "an element of the pair array");
        if (!pair) return false;
        if (pair->kind != kClassObject)
            return Fail(pair->offset, "an element of the pair array is not a pair");
        if (pair->meta != pairClass) {
            const ClassMeta& meta = m_classes[pair->meta];
            keyIndex = MemberIndex(meta, "key");
            valueIndex = MemberIndex(meta, "value");
            if (!meta.name.starts_with(kPairPrefix) || keyIndex < 0 || valueIndex < 0 ||
                MemberOf(meta, keyIndex).binaryType != kPrimitive ||
                MemberOf(meta, keyIndex).primitive != kUInt32 ||
                MemberOf(meta, valueIndex).binaryType == kPrimitive) {
                return Fail(pair->offset,
                            fmt::format("{} is not a pair of a UInt32 key and a record", meta.name));
            }
            pairClass = pair->meta;
        }
        auto key = static_cast<std::uint32_t>(MemberValue(*pair, keyIndex).bits);
        std::uint32_t first = seenKeys.Insert(key, static_cast<std::uint32_t>(keyOffsets.size()));
        if (first != kNone) {
            return Fail(pair->offset, fmt::format("key {} appears twice (first in the pair at byte {})", key,
                                                  keyOffsets[first]));
        }
        keyOffsets.push_back(pair->offset);

        const Object* record =
            Resolve(MemberValue(*pair, valueIndex), pair->offset, fmt::format("the record of key {}", key));
        if (!record) return false;
        if (record->kind != kClassObject || m_classes[record->meta].name != schema->recordClass ||
            m_classes[record->meta].system) {
            std::string_view actual = record->kind == kClassObject    ? m_classes[record->meta].name
                                      : record->kind == kStringObject ? std::string_view("string")
                                                                      : std::string_view("array");
            return Fail(record->offset, fmt::format("the record of key {} is a {}, not a {}", key, actual,
                                                    schema->recordClass));
        }
        if (record->meta != recordClass) {
            const ClassMeta& meta = m_classes[record->meta];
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
                fieldMembers[f] = index;
            }
            recordClass = record->meta;
        }

        std::span<FieldValue> row = table.AddRow(key);
        for (std::size_t f = 0; f < row.size(); ++f) {
            const Value& value = MemberValue(*record, fieldMembers[f]);
            if (schema->fields[f].kind == FieldKind::UInt32) {
                row[f].number = static_cast<std::uint32_t>(value.bits);
            } else if (value.kind == kValueReference) {
                const Object& text = m_objects[m_objectIds.Find(static_cast<std::uint32_t>(value.reference))];
                if (text.kind != kStringObject) {
                    return Fail(record->offset,
                                fmt::format("the {} of key {} refers to object {}, which is not a string",
                                            schema->fields[f].name, key, value.reference));
                }
                row[f].text = text.text;
            }
        }
    }
    out = std::move(table);
    return true;
}

}  // namespace

bool TableFileReader::Read(std::span<const std::uint8_t> bytes, const TableSchema* expected, RawTable& out,
                           TableError& error) {
    Decoder decoder(bytes, error);
    return decoder.Decode() && decoder.Build(expected, out);
}

}  // namespace peckish::Assets::Config
