#pragma once
// Numbers and names of the binary object-graph format that the table reader and writer share.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace peckish::Assets::Config::TableFormat {

// Record types.
inline constexpr std::uint8_t kSerializedStreamHeader = 0;
inline constexpr std::uint8_t kClassWithId = 1;
inline constexpr std::uint8_t kSystemClassWithMembersAndTypes = 4;
inline constexpr std::uint8_t kClassWithMembersAndTypes = 5;
inline constexpr std::uint8_t kBinaryObjectString = 6;
inline constexpr std::uint8_t kBinaryArray = 7;
inline constexpr std::uint8_t kMemberReference = 9;
inline constexpr std::uint8_t kObjectNull = 10;
inline constexpr std::uint8_t kMessageEnd = 11;
inline constexpr std::uint8_t kBinaryLibrary = 12;

// Member type kinds.
inline constexpr std::uint8_t kPrimitive = 0;
inline constexpr std::uint8_t kString = 1;
inline constexpr std::uint8_t kObject = 2;
inline constexpr std::uint8_t kSystemClass = 3;
inline constexpr std::uint8_t kClass = 4;
inline constexpr std::uint8_t kObjectArray = 5;
inline constexpr std::uint8_t kStringArray = 6;
inline constexpr std::uint8_t kPrimitiveArray = 7;

// Primitive types the tables use.
inline constexpr std::uint8_t kInt32 = 8;
inline constexpr std::uint8_t kUInt32 = 15;

// Size in bytes of a fixed-size primitive; 0 for types that cannot be a member's inline value here
// (Char and Decimal are not supported, Null and String are not value types).
constexpr std::size_t PrimitiveSize(std::uint8_t type) {
    switch (type) {
        case 1:   // Boolean
        case 2:   // Byte
        case 10:  // SByte
            return 1;
        case 7:   // Int16
        case 14:  // UInt16
            return 2;
        case 8:   // Int32
        case 11:  // Single
        case 15:  // UInt32
            return 4;
        case 6:   // Double
        case 9:   // Int64
        case 12:  // TimeSpan
        case 13:  // DateTime
        case 16:  // UInt64
            return 8;
        default:
            return 0;
    }
}

constexpr std::string_view RecordTypeName(std::uint8_t type) {
    switch (type) {
        case 0:
            return "a serialization header record";
        case 1:
            return "a class-with-id record";
        case 2:
            return "a system-class-with-members record (type 2)";
        case 3:
            return "a class-with-members record (type 3)";
        case 4:
            return "a system-class-with-members-and-types record";
        case 5:
            return "a class-with-members-and-types record";
        case 6:
            return "a string record";
        case 7:
            return "an array record";
        case 8:
            return "a typed primitive record (type 8)";
        case 9:
            return "a member reference";
        case 10:
            return "a null";
        case 11:
            return "a message end record";
        case 12:
            return "a library record";
        case 13:
            return "a multiple-null record (type 13)";
        case 14:
            return "a multiple-null record (type 14)";
        case 15:
            return "a primitive array record (type 15)";
        case 16:
            return "an object array record (type 16)";
        case 17:
            return "a string array record (type 17)";
        case 21:
            return "a method call record (type 21)";
        case 22:
            return "a method return record (type 22)";
        default:
            return "an unknown record type";
    }
}

// The table object's one member: the dictionary field that ConfigBase declares.
inline constexpr std::string_view kDatasMember = "ConfigBase`1+m_Datas";
// Members of the dictionary.
inline constexpr std::string_view kVersionMember = "Version";
inline constexpr std::string_view kComparerMember = "Comparer";
inline constexpr std::string_view kHashSizeMember = "HashSize";
inline constexpr std::string_view kPairsMember = "KeyValuePairs";

// The standard library's names for the dictionary, its key comparer and its pairs.
inline constexpr std::string_view kSystemLibrary =
    "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";
inline constexpr std::string_view kDictionaryPrefix =
    "System.Collections.Generic.Dictionary`2[[System.UInt32,";
inline constexpr std::string_view kPairPrefix = "System.Collections.Generic.KeyValuePair`2[[System.UInt32,";
inline constexpr std::string_view kDictionaryClass = "System.Collections.Generic.Dictionary`2";
inline constexpr std::string_view kPairClass = "System.Collections.Generic.KeyValuePair`2";
inline constexpr std::string_view kComparerClass = "System.Collections.Generic.GenericEqualityComparer`1";
inline constexpr std::string_view kUInt32Class = "System.UInt32";

}  // namespace peckish::Assets::Config::TableFormat
