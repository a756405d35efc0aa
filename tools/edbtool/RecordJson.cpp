/*
 * Builds the JSON text for a table's description and for single field values. Names and texts are
 * converted from CP936 to UTF-8 before they are quoted, and byte arrays become hex first. Both
 * functions only return strings; writing them out, and adding line ends, is left to the caller.
 */
#include "tools/edbtool/RecordJson.h"

#include "platform/Cp936.h"
#include "tools/edbtool/Hex.h"
#include "tools/edbtool/Json.h"

namespace veskaro::edbtool {

using tables::ValueKind;

std::string infoJson(const tables::TableInfo& info) {
    std::string json = "{\"version\":" + std::to_string(info.version) +
                       ",\"recordCount\":" + std::to_string(info.recordCount) +
                       ",\"nextSerial\":" + std::to_string(info.nextSerial) +
                       ",\"recordSize\":" + std::to_string(info.recordSize) + ",\"fields\":[";
    for (size_t i = 0; i < info.fields.size(); ++i) {
        const auto& field = info.fields[i];
        if (i > 0) json += ',';
        json += "{\"name\":" + jsonString(platform::utf8FromCp936(field.name)) +
                ",\"kind\":" + jsonString(tables::kindWord(field.kind)) +
                ",\"code\":" + std::to_string(static_cast<int>(field.kind)) +
                ",\"offset\":" + std::to_string(field.offset) +
                ",\"width\":" + std::to_string(field.width) + '}';
    }
    json += "],\"memo\":";
    // The memo key is present in either case; a table without memo data gets null, not a missing
    // key.
    if (info.memo) {
        json += "{\"blockCount\":" + std::to_string(info.memo->blockCount) +
                ",\"freeCount\":" + std::to_string(info.memo->freeCount) +
                ",\"freeHead\":" + std::to_string(info.memo->freeHead) + '}';
    } else {
        json += "null";
    }
    json += '}';
    return json;
}

std::string valueJson(const tables::FieldValue& value) {
    switch (value.kind()) {
        case ValueKind::UInt8:
        case ValueKind::Int16:
        case ValueKind::Int32:
        case ValueKind::Int64:
        case ValueKind::FuncPtr:
            return std::to_string(value.asInt());
        case ValueKind::Boolean:
            return value.asBool() ? "1" : "0";
        case ValueKind::Float:
            // Narrowed back to float before printing: a float 0.1 widened to double would
            // otherwise show as 0.10000000149011612.
            return jsonFloat(static_cast<float>(value.asReal()));
        case ValueKind::Double:
        case ValueKind::DateTime:
            return jsonDouble(value.asReal());
        case ValueKind::Text:
            return jsonString(platform::utf8FromCp936(value.asBytes()));
        case ValueKind::Bytes:
            return jsonString(hexFromBytes(value.asBytes()));
        case ValueKind::None:
            // Leaves the switch for the shared null below.
            break;
    }
    return "null";
}

}  // namespace veskaro::edbtool
