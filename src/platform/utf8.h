// UTF-8 and UTF-16 conversions the platform needs for paths and the settings file.
#pragma once
#include <string>
#include <string_view>

namespace zelb {

// Strict conversion: false on invalid UTF-8 (overlong forms, surrogates, truncated sequences).
bool DecodeUtf8(std::string_view in, std::u16string* out);
// Strict conversion: false when the text holds an unpaired surrogate.
bool EncodeUtf8(std::u16string_view in, std::string* out);

// Lossless for any byte string: invalid bytes become U+DC80..U+DCFF and go back unchanged, so
// every Linux file name survives the trip through UTF-16.
std::u16string DecodeUtf8Escaped(std::string_view in);
std::string EncodeUtf8Escaped(std::u16string_view in);

// Invalid sequences become U+FFFD; for showing text that may be damaged.
std::string SanitizeUtf8(std::string_view in);

}  // namespace zelb
