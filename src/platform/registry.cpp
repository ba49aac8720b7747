// The settings store: a tree held in memory, loaded from its text file on first use and
// whenever the file changes under us, and written back whole and atomically.
#include "platform/registry.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <mutex>
#include <random>
#include <set>
#include <vector>

#include "platform/file_internal.h"
#include "platform/files.h"
#include "platform/registry_text.h"

namespace zelb {

struct RegistryKey {
  std::vector<std::u16string> path;  // resolved afresh on each call, so reloads cannot strand it
  bool changed = false;
};

namespace {

struct FileStamp {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec mtime{};
  bool operator==(const FileStamp& o) const {
    return exists == o.exists && device == o.device && inode == o.inode && size == o.size &&
           mtime.tv_sec == o.mtime.tv_sec && mtime.tv_nsec == o.mtime.tv_nsec;
  }
};

struct Fault {
  RegOp op;
  WinError error;
  int skip;
  int count;
};

std::mutex registryMutex;
std::string overridePath;
std::string loadedPath;      // the file the tree below belongs to
bool loaded = false;
bool bad = false;            // the file cannot be parsed: every call fails until it is mended
RegistryProblem problem;
FileStamp stamp;             // the file as we last read or wrote it
RegNode root;                // HKEY_LOCAL_MACHINE
bool unsaved = false;        // the tree holds changes the file does not have yet
bool retryPending = false;   // a write failed; the next close tries again
// ERROR_BAD_FILE_TYPE while the file is no regular file: the tree then lives in memory for
// this run, starting empty, and the file is never written.
WinError refused = ERROR_SUCCESS;
std::set<RegistryKey*> handles;
std::vector<Fault> faults;

std::string EnvDir(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? std::string(value) : std::string();
}

std::string HomeDir() {
  std::string home = EnvDir("HOME");
  if (!home.empty()) return home;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return ".";
}

FileStamp StampOf(const struct stat& st) {
  FileStamp s;
  s.exists = true;
  s.device = st.st_dev;
  s.inode = st.st_ino;
  s.size = st.st_size;
  s.mtime = st.st_mtim;
  return s;
}

// 0, or the errno that kept us from knowing; a missing file is a stamp that says so.
int StatFile(const std::string& path, FileStamp* out) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    *out = StampOf(st);
    return 0;
  }
  if (errno == ENOENT || errno == ENOTDIR) {
    *out = FileStamp{};
    return 0;
  }
  return errno;
}

std::string CurrentRegistryPath();
std::string WriteTarget(const std::string& path);

bool TakeFault(RegOp op, WinError* error) {
  for (auto it = faults.begin(); it != faults.end(); ++it) {
    if (it->op != op || it->count == 0) continue;
    if (it->skip > 0) {
      --it->skip;
      continue;
    }
    *error = it->error;
    if (it->count > 0 && --it->count == 0) faults.erase(it);
    return true;
  }
  return false;
}

// Reads and parses the file. ERROR_SUCCESS with the tree, ERROR_BADDB with *parseError, or the
// error that kept us from reading it. A missing file is an empty tree. Anything but a regular
// file (a FIFO would block the start, a device such as /dev/zero never ends) is refused with
// ERROR_BAD_FILE_TYPE before a byte is read, and is then never written over either.
WinError ReadTree(const std::string& path, RegNode* tree, FileStamp* fileStamp,
                  RegParseError* parseError) {
  *tree = RegNode{};
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    if (errno == ENOENT) {
      *fileStamp = FileStamp{};
      return ERROR_SUCCESS;
    }
    return WinErrorFromErrno(errno);
  }
  struct stat st {};
  std::string bytes;
  int err = ::fstat(fd, &st) == 0 ? 0 : errno;
  if (err == 0 && S_ISDIR(st.st_mode)) err = EISDIR;
  if (err == 0 && !S_ISREG(st.st_mode)) {
    ::close(fd);
    return ERROR_BAD_FILE_TYPE;
  }
  char chunk[65536];
  while (err == 0) {
    const ssize_t r = ::read(fd, chunk, sizeof chunk);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) err = errno;
    if (r <= 0) break;
    bytes.append(chunk, static_cast<size_t>(r));
  }
  ::close(fd);
  if (err != 0) return WinErrorFromErrno(err);
  *fileStamp = StampOf(st);
  return ParseRegistryText(bytes, tree, parseError) ? ERROR_SUCCESS : ERROR_BADDB;
}

void ForgetTree() {
  root = RegNode{};
  unsaved = false;
  retryPending = false;
}

// The next call reads the file again: changes not in it are gone.
void DropUnsavedChanges() {
  ForgetTree();
  loaded = false;
}

WinError Load() {
  RegNode tree;
  FileStamp fresh;
  RegParseError parseError;
  const WinError result = ReadTree(loadedPath, &tree, &fresh, &parseError);
  refused = result == ERROR_BAD_FILE_TYPE ? result : ERROR_SUCCESS;
  if (refused != ERROR_SUCCESS) {
    loaded = true;
    StatFile(loadedPath, &stamp);
    ForgetTree();
    bad = false;
    problem = RegistryProblem{};
    return ERROR_SUCCESS;
  }
  if (result != ERROR_SUCCESS && result != ERROR_BADDB) return result;  // try again next call
  loaded = true;
  stamp = fresh;
  ForgetTree();
  if (result == ERROR_BADDB) {
    bad = true;
    problem = RegistryProblem{loadedPath, parseError.line, parseError.text, parseError.reason};
    return ERROR_BADDB;
  }
  bad = false;
  problem = RegistryProblem{};
  root = std::move(tree);
  return ERROR_SUCCESS;
}

// A save cut short by a kill leaves its temporary file (".registry.reg.XXXXXX") beside the
// settings. One that no open handle holds is no save in progress, and goes.
void RemoveStaleTemporaries(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
  const std::string prefix = "." + (slash == std::string::npos ? path : path.substr(slash + 1)) + ".";
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  std::vector<std::string> stale;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0) {
      stale.push_back(folder + "/" + name);
    }
  }
  ::closedir(dir);
  for (const std::string& temp : stale) {
    struct stat st {};
    // The delete refuses a file that an open handle holds.
    if (::lstat(temp.c_str(), &st) == 0 && S_ISREG(st.st_mode)) DeletePath(PathFromUtf8(temp));
  }
}

// Brings the tree up to date before a call. Opening, creating and deleting keys pick up a file
// that another program (or the user's editor) changed; while our own changes wait to be
// written they win, and the file is checked again when they are.
WinError Prepare(bool mayReload) {
  const std::string path = CurrentRegistryPath();
  if (!loaded || path != loadedPath) {
    RemoveStaleTemporaries(WriteTarget(path));
    loadedPath = path;
    loaded = false;
    bad = false;
    ForgetTree();
    return Load();
  }
  if (bad || (mayReload && !unsaved)) {
    FileStamp now;
    if (StatFile(loadedPath, &now) == 0 && !(now == stamp)) return Load();
  }
  return bad ? ERROR_BADDB : ERROR_SUCCESS;
}

WinError EnsureFolder(const std::string& folder) {
  if (folder.empty()) return ERROR_SUCCESS;
  for (size_t i = 1; i <= folder.size(); ++i) {
    if (i < folder.size() && folder[i] != '/') continue;
    const std::string prefix = folder.substr(0, i);
    if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) {
      return errno == ENOENT ? ERROR_PATH_NOT_FOUND : WinErrorFromErrno(errno);
    }
  }
  return ERROR_SUCCESS;
}

// The file a user keeps as a link (into a dotfiles checkout, say) is written where it points.
std::string WriteTarget(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    if (char* resolved = ::realpath(path.c_str(), nullptr)) {
      std::string target(resolved);
      std::free(resolved);
      return target;
    }
  }
  return path;
}

// A new hidden file beside `path` (".registry.reg.XXXXXX") that no one else has, open for
// writing and kept to the user: settings may name private paths.
PlatformFile* CreateTemporary(const std::string& folder, const std::string& base) {
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  static std::mt19937 random{std::random_device{}()};
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string temp = folder + "/." + base + ".";
    for (int i = 0; i < 6; ++i) temp += kLetters[random() % (sizeof kLetters - 1)];
    PlatformFile* file =
        FileOpen(PathFromUtf8(temp), ACCESS_WRITE, SHARE_NONE, FileDisposition::CreateNew);
    if (file != nullptr) {
      ::fchmod(file->fd, 0600);
      return file;
    }
    if (GetLastError() != ERROR_FILE_EXISTS) return nullptr;
  }
  return nullptr;
}

// Through the file services, so that their failure and power-cut seams see every step.
WinError WriteFileAtomically(const std::string& path, const std::string& bytes) {
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  if (WinError e = EnsureFolder(slash == std::string::npos ? "" : folder); e != ERROR_SUCCESS) {
    return e;
  }
  UniqueFile file(CreateTemporary(folder, base));
  if (!file) return GetLastError();
  const std::u16string temp = FileOpenedName(file.get());
  uint32_t done = 0;
  // The move syncs the folder, so that it lasts a power cut.
  if (FileWrite(file.get(), bytes.data(), static_cast<uint32_t>(bytes.size()), &done) &&
      FileFlush(file.get()) && FileReplacePath(file.get(), PathFromUtf8(path))) {
    return ERROR_SUCCESS;
  }
  WinError result = GetLastError();
  if (result == ERROR_SUCCESS) result = ERROR_WRITE_FAULT;
  file.reset();
  DeletePath(temp);
  return result;
}

// Writes the whole tree. A file that changed under us is checked first: one that no longer
// parses is the user's to mend and is left exactly as it is.
WinError Save() {
  FileStamp now;
  if (StatFile(loadedPath, &now) == 0 && !(now == stamp)) {
    RegNode ignored;
    FileStamp fresh;
    RegParseError parseError;
    const WinError check = ReadTree(loadedPath, &ignored, &fresh, &parseError);
    if (check == ERROR_BADDB) {
      stamp = fresh;
      ForgetTree();
      bad = true;
      problem = RegistryProblem{loadedPath, parseError.line, parseError.text, parseError.reason};
      return ERROR_BADDB;
    }
    if (check != ERROR_SUCCESS) return check;
  }
  const WinError result = WriteFileAtomically(WriteTarget(loadedPath), SerializeRegistry(root));
  if (result != ERROR_SUCCESS) {
    retryPending = true;
    return result;
  }
  StatFile(loadedPath, &stamp);
  unsaved = false;
  retryPending = false;
  return ERROR_SUCCESS;
}

// Splits "Software\mirvan\ZelbCE"; the empty path is HKEY_LOCAL_MACHINE itself.
bool SplitKeyPath(const std::u16string& path, std::vector<std::u16string>* parts) {
  parts->clear();
  const std::u16string_view text(path.data(), path.find(u'\0') == std::u16string::npos
                                                  ? path.size()
                                                  : path.find(u'\0'));
  if (text.empty()) return true;
  size_t start = 0;
  while (true) {
    const size_t slash = text.find(u'\\', start);
    const std::u16string_view part =
        text.substr(start, slash == std::u16string_view::npos ? slash : slash - start);
    if (part.empty() || part.size() > 255 || !IsWritableRegName(part)) return false;
    parts->emplace_back(part);
    if (slash == std::u16string_view::npos) return true;
    start = slash + 1;
  }
}

RegNode* FindNode(const std::vector<std::u16string>& parts) {
  RegNode* node = &root;
  for (const auto& part : parts) {
    node = FindRegChild(*node, part);
    if (!node) return nullptr;
  }
  return node;
}

// Common start of the calls on an open key: the handle, the injected fault, the file, the key.
WinError BeginKeyCall(HKEY key, RegOp op, RegNode** node) {
  if (!handles.count(key)) return ERROR_INVALID_HANDLE;
  WinError injected = ERROR_SUCCESS;
  if (TakeFault(op, &injected)) return injected;
  if (WinError e = Prepare(false); e != ERROR_SUCCESS) return e;
  *node = FindNode(key->path);
  return *node ? ERROR_SUCCESS : ERROR_KEY_DELETED;
}

WinError OpenOrCreate(const std::u16string& path, HKEY* key, bool create) {
  if (!key) return ERROR_INVALID_PARAMETER;
  *key = nullptr;
  std::lock_guard<std::mutex> guard(registryMutex);
  WinError injected = ERROR_SUCCESS;
  if (TakeFault(create ? RegOp::Create : RegOp::Open, &injected)) return injected;
  if (WinError e = Prepare(true); e != ERROR_SUCCESS) return e;
  std::vector<std::u16string> parts;
  if (!SplitKeyPath(path, &parts)) return create ? ERROR_INVALID_PARAMETER : ERROR_FILE_NOT_FOUND;
  bool created = false;
  RegNode* node = &root;
  for (const auto& part : parts) {
    RegNode* child = FindRegChild(*node, part);
    if (!child) {
      if (!create) return ERROR_FILE_NOT_FOUND;
      node->children.push_back(std::make_unique<RegNode>());
      child = node->children.back().get();
      child->name = part;
      created = true;
    }
    node = child;
  }
  auto* handle = new RegistryKey{std::move(parts), created};
  if (created) unsaved = true;
  handles.insert(handle);
  *key = handle;
  return ERROR_SUCCESS;
}

}  // namespace

WinError RegOpenKey(const std::u16string& path, HKEY* key) { return OpenOrCreate(path, key, false); }

WinError RegCreateKey(const std::u16string& path, HKEY* key) { return OpenOrCreate(path, key, true); }

WinError RegCloseKey(HKEY key) {
  std::lock_guard<std::mutex> guard(registryMutex);
  if (!handles.erase(key)) return ERROR_INVALID_HANDLE;
  const bool changed = key->changed;
  delete key;
  WinError injected = ERROR_SUCCESS;
  if (TakeFault(RegOp::Close, &injected)) {
    if (changed) DropUnsavedChanges();
    return injected;
  }
  if (WinError e = Prepare(false); e != ERROR_SUCCESS) return e;
  if (!unsaved || !(changed || retryPending) || refused != ERROR_SUCCESS) return ERROR_SUCCESS;
  const WinError saved = Save();
  // What could not be written is not written later behind the caller's back either: the
  // values keep what the file holds, and the caller reports the failure.
  if (saved != ERROR_SUCCESS && !bad) DropUnsavedChanges();
  return saved;
}

WinError RegQueryDword(HKEY key, const std::u16string& name, uint32_t* value) {
  std::lock_guard<std::mutex> guard(registryMutex);
  RegNode* node = nullptr;
  if (WinError e = BeginKeyCall(key, RegOp::Query, &node); e != ERROR_SUCCESS) return e;
  const RegValue* v = FindRegValue(*node, name);
  if (!v) return ERROR_FILE_NOT_FOUND;
  if (!v->isDword) return ERROR_UNSUPPORTED_TYPE;
  if (!value) return ERROR_INVALID_PARAMETER;
  *value = v->dword;
  return ERROR_SUCCESS;
}

WinError RegQueryString(HKEY key, const std::u16string& name, char16_t* buffer, uint32_t* bytes) {
  std::lock_guard<std::mutex> guard(registryMutex);
  RegNode* node = nullptr;
  if (WinError e = BeginKeyCall(key, RegOp::Query, &node); e != ERROR_SUCCESS) return e;
  const RegValue* v = FindRegValue(*node, name);
  if (!v) return ERROR_FILE_NOT_FOUND;
  if (v->isDword) return ERROR_UNSUPPORTED_TYPE;
  if (!bytes) return ERROR_INVALID_PARAMETER;
  const uint32_t needed = static_cast<uint32_t>(v->text.size() * 2);
  const uint32_t capacity = *bytes;
  *bytes = needed;
  if (!buffer) return ERROR_SUCCESS;  // a size query
  if (capacity < needed) return ERROR_MORE_DATA;
  v->text.copy(buffer, v->text.size());
  return ERROR_SUCCESS;
}

namespace {

WinError SetValue(HKEY key, const std::u16string& name, RegValue value) {
  std::lock_guard<std::mutex> guard(registryMutex);
  RegNode* node = nullptr;
  if (WinError e = BeginKeyCall(key, RegOp::Set, &node); e != ERROR_SUCCESS) return e;
  if (!IsWritableRegName(name)) return ERROR_INVALID_PARAMETER;
  if (RegValue* existing = FindRegValue(*node, name)) {
    value.name = existing->name;  // keeps its place and the case it was first written in
    *existing = std::move(value);
  } else {
    value.name = name;
    node->values.push_back(std::move(value));
  }
  key->changed = true;
  unsaved = true;
  return ERROR_SUCCESS;
}

}  // namespace

WinError RegSetDword(HKEY key, const std::u16string& name, uint32_t value) {
  RegValue v;
  v.isDword = true;
  v.dword = value;
  return SetValue(key, name, std::move(v));
}

WinError RegSetString(HKEY key, const std::u16string& name, const char16_t* text, uint32_t bytes) {
  const uint32_t units = bytes / 2;
  if (units > 0 && !text) return ERROR_INVALID_PARAMETER;
  RegValue v;
  if (units > 0) v.text.assign(text, units);
  return SetValue(key, name, std::move(v));
}

WinError RegDeleteValue(HKEY key, const std::u16string& name) {
  std::lock_guard<std::mutex> guard(registryMutex);
  RegNode* node = nullptr;
  if (WinError e = BeginKeyCall(key, RegOp::Set, &node); e != ERROR_SUCCESS) return e;
  for (auto it = node->values.begin(); it != node->values.end(); ++it) {
    if (RegNamesEqual(it->name, name)) {
      node->values.erase(it);
      key->changed = true;
      unsaved = true;
      return ERROR_SUCCESS;
    }
  }
  return ERROR_FILE_NOT_FOUND;
}

WinError RegDeleteKey(const std::u16string& path) {
  std::lock_guard<std::mutex> guard(registryMutex);
  WinError injected = ERROR_SUCCESS;
  if (TakeFault(RegOp::Delete, &injected)) return injected;
  if (WinError e = Prepare(true); e != ERROR_SUCCESS) return e;
  std::vector<std::u16string> parts;
  if (!SplitKeyPath(path, &parts)) return ERROR_FILE_NOT_FOUND;
  if (parts.empty()) return ERROR_ACCESS_DENIED;
  const std::u16string leaf = parts.back();
  parts.pop_back();
  RegNode* parent = FindNode(parts);
  if (!parent) return ERROR_FILE_NOT_FOUND;
  auto& siblings = parent->children;
  size_t index = 0;
  while (index < siblings.size() && !RegNamesEqual(siblings[index]->name, leaf)) ++index;
  if (index == siblings.size()) return ERROR_FILE_NOT_FOUND;
  if (!siblings[index]->children.empty()) return ERROR_ACCESS_DENIED;

  if (refused != ERROR_SUCCESS) return refused;  // nothing is deleted from a file never read
  // The deletion counts only once it is in the file; otherwise the key is put back.
  std::unique_ptr<RegNode> removed = std::move(siblings[index]);
  siblings.erase(siblings.begin() + static_cast<std::ptrdiff_t>(index));
  const bool wasUnsaved = unsaved;
  const bool wasRetryPending = retryPending;
  unsaved = true;
  const WinError result = Save();
  if (result != ERROR_SUCCESS && !bad) {
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(index), std::move(removed));
    unsaved = wasUnsaved;
    retryPending = wasRetryPending;
  }
  return result;
}

namespace {

// Caller holds registryMutex.
std::string CurrentRegistryPath() {
  if (!overridePath.empty()) return overridePath;
  if (std::string home = EnvDir("ZELBCE_HOME"); !home.empty()) return home + "/registry.reg";
  if (std::string xdg = EnvDir("XDG_CONFIG_HOME"); !xdg.empty() && xdg[0] == '/') {
    return xdg + "/zelbce/registry.reg";
  }
  return HomeDir() + "/.config/zelbce/registry.reg";
}

}  // namespace

std::string RegistryFilePath() {
  std::lock_guard<std::mutex> guard(registryMutex);
  return CurrentRegistryPath();
}

void SetRegistryFilePath(const std::string& path) {
  std::lock_guard<std::mutex> guard(registryMutex);
  overridePath = path;
  loaded = false;
  bad = false;
  refused = ERROR_SUCCESS;
  problem = RegistryProblem{};
  ForgetTree();
}

WinError RegistryFileRefused() {
  std::lock_guard<std::mutex> guard(registryMutex);
  return refused;
}

RegistryProblem LastRegistryProblem() {
  std::lock_guard<std::mutex> guard(registryMutex);
  return problem;
}

void InjectRegistryFault(RegOp op, WinError error, int skip, int count) {
  std::lock_guard<std::mutex> guard(registryMutex);
  faults.push_back(Fault{op, error, skip < 0 ? 0 : skip, count});
}

void ClearRegistryFaults() {
  std::lock_guard<std::mutex> guard(registryMutex);
  faults.clear();
}

}  // namespace zelb
