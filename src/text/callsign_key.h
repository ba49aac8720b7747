// A call sign of up to six characters packed into 32 bits: two class bits (J, 7, 8, other)
// and five base-36 characters of six bits each, 63 marking an empty position.
#pragma once
#include <cstdint>

namespace zelb {

using CallSignKey = uint32_t;

inline constexpr int KEY_NORMAL = 0;
inline constexpr int KEY_TRUNCATE = 1;  // a six-character call of the "other" class keeps five

// 0 and the key, or -1 when the text cannot be packed (the key is then not to be used).
[[nodiscard]] int MakeCallSignKey(const char* call, CallSignKey* key, int mode);
// Message 9801 naming the call sign.
void ReportCallSignFailure(const char* call);

}  // namespace zelb
