// Table headers and field values as the JSON that info and dump print.
#pragma once

#include <string>

#include "tables/FieldValue.h"
#include "tables/TableInfo.h"

namespace veskaro::edbtool {

// One object: version, recordCount, nextSerial, recordSize, fields, memo (or null).
std::string infoJson(const tables::TableInfo& info);

// Numbers as numbers (float values at float precision, NaN and infinity as null);
// booleans as 1 or 0; date-times and function pointers as numbers; texts as UTF-8
// strings; byte arrays as lowercase hex strings.
std::string valueJson(const tables::FieldValue& value);

}  // namespace veskaro::edbtool
