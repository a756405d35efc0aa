// The few JSON pieces the tool prints: string literals and numbers.
#pragma once

#include <string>
#include <string_view>

namespace veskaro::edbtool {

// utf8 as a quoted JSON string: quote, backslash and control characters escaped, every
// other byte as it is.
std::string jsonString(std::string_view utf8);

// The shortest decimal form that reads back as the same value; null for NaN or infinity,
// which JSON cannot hold.
std::string jsonDouble(double value);
// The same at float precision, so a stored 0.1f prints as 0.1.
std::string jsonFloat(float value);

}  // namespace veskaro::edbtool
