/*
 * Keeps a per-thread last error as the Windows API does, gives each code a short message text, and
 * turns errno values into Windows codes. ErrorText looks the code up in a fixed table and
 * otherwise falls back to an eight-digit hex form. WinErrorFromErrno folds several errno values
 * onto one code, so the retry rules see only the Windows categories.
 */
#include "platform/errors.h"

#include <cerrno>

namespace zelb {
namespace {
// Each thread has its own slot, starting at ERROR_SUCCESS, so a failure on one thread never
// overwrites the code another thread is about to read.
thread_local WinError lastError = ERROR_SUCCESS;
}  // namespace

WinError GetLastError() { return lastError; }
void SetLastError(WinError error) { lastError = error; }

std::u16string ErrorText(WinError error) {
  struct Known {
    WinError code;
    const char16_t* text;
  };
  // ERROR_SUCCESS has words of its own here, so a failure reported without a code still gets a
  // sentence rather than the hex fallback.
  static constexpr Known kKnown[] = {
      {ERROR_SUCCESS, u"ファイルが途中で終わっています"},
      {ERROR_FILE_NOT_FOUND, u"ファイルがありません"},
      {ERROR_PATH_NOT_FOUND, u"フォルダがありません"},
      {ERROR_TOO_MANY_OPEN_FILES, u"開いているファイルが多すぎます"},
      {ERROR_ACCESS_DENIED, u"アクセスが拒否されました"},
      {ERROR_NOT_ENOUGH_MEMORY, u"メモリが足りません"},
      {ERROR_WRITE_PROTECT, u"読み取り専用のファイルシステムです"},
      {ERROR_NOT_READY, u"記憶装置が応答しません"},
      {ERROR_WRITE_FAULT, u"書き込みに失敗しました"},
      {ERROR_READ_FAULT, u"読み込みに失敗しました"},
      {ERROR_GEN_FAILURE, u"装置のエラーです"},
      {ERROR_SHARING_VIOLATION, u"ほかのプログラムが使用中です"},
      {ERROR_FILE_EXISTS, u"ファイルが既にあります"},
      {ERROR_DISK_FULL, u"ディスクがいっぱいです"},
      {ERROR_FILE_TOO_LARGE, u"ファイルが大きすぎます"},
      {ERROR_BAD_FILE_TYPE, u"通常のファイルではありません"},
  };
  for (const Known& known : kKnown) {
    if (known.code == error) return known.text;
  }
  static constexpr char16_t kHex[] = u"0123456789abcdef";
  std::u16string text = u"エラー (LastError:";
  // Eight hex digits from the top nibble down, zero-padded: 123 is 0x7B, so every shift gives 0
  // except shift 4 (7) and shift 0 (b), giving 0000007b.
  for (int shift = 28; shift >= 0; shift -= 4) text += kHex[(error >> shift) & 0xF];
  return text + u")";
}

WinError WinErrorFromErrno(int err) {
  switch (err) {
    case 0:
      return ERROR_SUCCESS;
    case ENOENT:
      return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
      return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
      return ERROR_ACCESS_DENIED;
    // A medium mounted read-only: no retry makes it writable, and the user is told which.
    case EROFS:
      return ERROR_WRITE_PROTECT;
    case EEXIST:
      return ERROR_FILE_EXISTS;
    case ENOSPC:
    // Quota and file-size limits are reported as a full disk, the same as running out of space.
    case EDQUOT:
    case EFBIG:
      return ERROR_DISK_FULL;
    // Storage that went away under an open file: the card was pulled or the mount dropped.
    // The retry rules treat these as "not ready", which is what they are.
    case EIO:
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
    case ESTALE:
    case ENOTCONN:
    case EHOSTDOWN:
      return ERROR_NOT_READY;
    case EMFILE:
    case ENFILE:
      return ERROR_TOO_MANY_OPEN_FILES;
    case EBADF:
      return ERROR_INVALID_HANDLE;
    case ENOMEM:
      return ERROR_NOT_ENOUGH_MEMORY;
    case EINVAL:
      return ERROR_INVALID_PARAMETER;
    case ENAMETOOLONG:
      return ERROR_FILENAME_EXCED_RANGE;
    case ELOOP:
    case EILSEQ:
      return ERROR_INVALID_NAME;
    case EBUSY:
    case ETXTBSY:
    case EAGAIN:
      return ERROR_SHARING_VIOLATION;
    // Any errno not listed becomes the generic device error, which ErrorText has words for.
    default:
      return ERROR_GEN_FAILURE;
  }
}

}  // namespace zelb
