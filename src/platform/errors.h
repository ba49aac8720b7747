// Windows-numbered error codes. Messages print them as the handheld did ("LastError:%08x"),
// and the retry rules of the storage layer are written in terms of them.
#pragma once
#include <cstdint>
#include <string>

namespace zelb {

using WinError = uint32_t;

inline constexpr WinError ERROR_SUCCESS = 0;
inline constexpr WinError ERROR_FILE_NOT_FOUND = 2;
inline constexpr WinError ERROR_PATH_NOT_FOUND = 3;
inline constexpr WinError ERROR_TOO_MANY_OPEN_FILES = 4;
inline constexpr WinError ERROR_ACCESS_DENIED = 5;
inline constexpr WinError ERROR_INVALID_HANDLE = 6;
inline constexpr WinError ERROR_NOT_ENOUGH_MEMORY = 8;
inline constexpr WinError ERROR_WRITE_PROTECT = 19;  // a read-only file system
inline constexpr WinError ERROR_NOT_READY = 21;
inline constexpr WinError ERROR_WRITE_FAULT = 29;
inline constexpr WinError ERROR_READ_FAULT = 30;
inline constexpr WinError ERROR_SHARING_VIOLATION = 32;
inline constexpr WinError ERROR_HANDLE_EOF = 38;
inline constexpr WinError ERROR_FILE_EXISTS = 80;
inline constexpr WinError ERROR_INVALID_PARAMETER = 87;
inline constexpr WinError ERROR_DISK_FULL = 112;
inline constexpr WinError ERROR_INVALID_NAME = 123;
inline constexpr WinError ERROR_NEGATIVE_SEEK = 131;
inline constexpr WinError ERROR_ALREADY_EXISTS = 183;
inline constexpr WinError ERROR_FILENAME_EXCED_RANGE = 206;
inline constexpr WinError ERROR_BAD_FILE_TYPE = 222;
inline constexpr WinError ERROR_FILE_TOO_LARGE = 223;
inline constexpr WinError ERROR_MORE_DATA = 234;
inline constexpr WinError ERROR_NO_MORE_ITEMS = 259;
inline constexpr WinError ERROR_BADDB = 1009;
inline constexpr WinError ERROR_KEY_DELETED = 1018;
// A registry value of the other type (a string where a DWORD was asked for, or back).
inline constexpr WinError ERROR_UNSUPPORTED_TYPE = 1630;
inline constexpr WinError ERROR_GEN_FAILURE = 31;

// Writing refused by permissions or a read-only medium: reading may still be allowed.
inline bool DeniesWriting(WinError error) { return error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT; }

// The calling thread's last error, as the file and registry services leave it.
WinError GetLastError();
void SetLastError(WinError error);

// What a code means, in a few words for a message line ("ディスクがいっぱいです"); a code
// without words of its own reads "エラー (LastError:0000007b)".
std::u16string ErrorText(WinError error);

// Maps an errno value to the nearest Windows code.
WinError WinErrorFromErrno(int err);

}  // namespace zelb
