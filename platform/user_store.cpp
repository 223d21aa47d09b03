#include "platform/user_store.h"

#include "platform/ascii.h"
#include "platform/file_system.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace ebook::platform {

namespace fs = std::filesystem;

namespace {

// Percent-encodes every byte that could end a name, start a section or a
// comment, or break a line; UTF-8 letters stay readable.
std::string Encode(const std::string &text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b <= ' ' || b == 0x7F || c == '%' || c == '=' || c == '[' || c == ']' || c == ';' ||
            c == '/' || c == '\\') {
            out += '%';
            out += kHex[b >> 4];
            out += kHex[b & 15];
        } else {
            out += c;
        }
    }
    return out;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

std::string Decode(const std::string &text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 &&
            HexDigit(text[i + 2]) >= 0) {
            out += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

struct Key {
    std::string name;                                        // decoded
    std::vector<std::pair<std::string, std::string>> values; // decoded
};

std::vector<Key> Load(const fs::path &file) {
    std::vector<Key> keys;
    std::ifstream in(file, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            keys.push_back({Decode(line.substr(1, line.size() - 2)), {}});
        } else if (!keys.empty()) {
            const std::size_t equals = line.find('=');
            if (equals != std::string::npos)
                keys.back().values.emplace_back(Decode(line.substr(0, equals)),
                                                Decode(line.substr(equals + 1)));
        }
    }
    return keys;
}

bool Save(const fs::path &file, const std::vector<Key> &keys) {
    std::string text;
    for (const Key &key : keys) {
        text += "[" + Encode(key.name) + "]\n";
        for (const auto &[value, data] : key.values)
            text += Encode(value) + "=" + Encode(data) + "\n";
        text += "\n";
    }
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    std::string reason;
    return ReplaceFileContents(file, text, reason, FileAccess::Private) == FileStatus::Ok;
}

Key *FindKey(std::vector<Key> &keys, const std::string &name) {
    for (Key &key : keys) {
        if (EqualsIgnoringCase(key.name, name))
            return &key;
    }
    return nullptr;
}

// Several readers (eBooks) share one store file: a change holds an exclusive
// lock on a file beside it from its read to its rename, so no change undoes
// another. Readers need none (the file is replaced by a rename). A lock that
// stays taken (a stuck process) makes the change fail after a while instead
// of hanging the program.
class StoreLock {
  public:
    explicit StoreLock(const fs::path &file) {
        std::error_code ec;
        fs::create_directories(file.parent_path(), ec);
        const std::string name = file.string() + ".lock";
        fd_ = ::open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ < 0)
            return;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            if ((errno != EWOULDBLOCK && errno != EINTR) ||
                std::chrono::steady_clock::now() > until) {
                ::close(fd_);
                fd_ = -1;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    ~StoreLock() {
        if (fd_ >= 0)
            ::close(fd_); // releases the lock
    }
    StoreLock(const StoreLock &) = delete;
    StoreLock &operator=(const StoreLock &) = delete;
    bool held() const { return fd_ >= 0; }

  private:
    int fd_ = -1;
};

} // namespace

fs::path UserConfigFolder() {
    const char *xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && *xdg == '/')
        return xdg;
    const char *home = std::getenv("HOME");
    return fs::path(home && *home ? home : "/tmp") / ".config";
}

UserStore::UserStore(const std::string &product, const fs::path &root) {
    const fs::path base = root.empty() ? UserConfigFolder() : root;
    std::string name = Encode(product);
    if (name.empty() || name[0] == '.')
        name = "%2E" + name.substr(name.empty() ? 0 : 1);
    file_ = base / "quirvo-ebook" / (name + ".ini");
}

std::optional<std::string> UserStore::Read(const std::string &key, const std::string &value) const {
    std::vector<Key> keys = Load(file_);
    const Key *found = FindKey(keys, key);
    if (!found)
        return std::nullopt;
    for (const auto &[name, data] : found->values) {
        if (EqualsIgnoringCase(name, value))
            return data;
    }
    return std::nullopt;
}

bool UserStore::Write(const std::string &key, const std::string &value, const std::string &data) {
    const StoreLock lock(file_);
    if (!lock.held())
        return false;
    std::vector<Key> keys = Load(file_);
    Key *found = FindKey(keys, key);
    if (!found) {
        keys.push_back({key, {}});
        found = &keys.back();
    }
    for (auto &entry : found->values) {
        if (EqualsIgnoringCase(entry.first, value)) {
            entry.second = data;
            return Save(file_, keys);
        }
    }
    found->values.emplace_back(value, data);
    return Save(file_, keys);
}

bool UserStore::EraseKey(const std::string &key) {
    std::error_code ec;
    if (!fs::exists(file_, ec))
        return true; // nothing stored, nothing to erase
    const StoreLock lock(file_);
    if (!lock.held())
        return false;
    std::vector<Key> keys = Load(file_);
    bool changed = false;
    for (auto it = keys.begin(); it != keys.end();) {
        if (EqualsIgnoringCase(it->name, key)) {
            it = keys.erase(it);
            changed = true;
        } else {
            ++it;
        }
    }
    return !changed || Save(file_, keys);
}

} // namespace ebook::platform
