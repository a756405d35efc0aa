// Text at the demo client's edges: UTF-8 on standard input and output, UTF-16 in windows.
#pragma once

#include <string>
#include <string_view>

std::wstring fromUtf8(std::string_view s);
std::string toUtf8(std::wstring_view w);

// A JSON string literal (quotes included) of w in UTF-8; quotes, backslashes and control
// characters escaped.
std::string jsonString(std::wstring_view w);
