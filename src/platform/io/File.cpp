/*
 * Reads, replaces, copies and deletes whole files on top of POSIX calls and the standard library.
 * WriteAtomic fills a temporary file beside the target, flushes it, renames it over the target and
 * then flushes the folder; that order keeps half-written text from appearing under the real name.
 * Copy is built from ReadText and WriteAtomic, so its target is replaced the same way.
 */
#include "platform/io/File.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/core/Log.h"

namespace engine {
namespace {

// "saves/a.json" gives "saves", "/a.json" gives "/" and a bare "a.json" gives ".".
std::string FolderOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool Fail(const std::string& path, const std::string& what, int err) {
    Log::Error("cannot write \"" + path + "\": " + what + ": " + std::strerror(err));
    return false;
}

bool WriteAll(int fd, std::string_view text) {
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        // write may take fewer bytes than asked, so the loop goes on from where it stopped; a call
        // interrupted by a signal is tried again.
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

bool File::Exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

std::optional<std::string> File::ReadText(const std::string& path) {
    if (!Exists(path)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return text;
}

bool File::WriteAtomic(const std::string& path, std::string_view text) {
    if (path.empty() || path.back() == '/') return Fail(path, "not a file name", EINVAL);
    const std::string folder = FolderOf(path);
    // Kept in the target's folder because rename cannot cross file systems; mkstemp replaces the
    // six X characters to make the name unique.
    std::string temp = path + ".tmp-XXXXXX";
    int fd = ::mkstemp(temp.data());
    if (fd < 0) return Fail(path, "cannot create a temporary file in \"" + folder + "\"", errno);

    auto abandon = [&](const std::string& what) {
        // Saved first, since close and unlink may overwrite errno before it is logged.
        int err = errno;
        if (fd >= 0) ::close(fd);
        ::unlink(temp.c_str());
        return Fail(path, what, err);
    };

    // mkstemp makes the file private (0600); a replaced file keeps the mode it had.
    struct stat old {};
    mode_t mode = 0644;
    if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) mode = old.st_mode & 07777;
    if (::fchmod(fd, mode) != 0) return abandon("cannot set the file mode");
    if (!WriteAll(fd, text)) return abandon("write failed");
    // Without this flush, a power cut after the rename could leave the real name on incomplete
    // data.
    if (::fsync(fd) != 0) return abandon("flush to disk failed");
    int closed = ::close(fd);
    // Cleared before the result is checked, so abandon cannot close the descriptor a second time.
    fd = -1;
    if (closed != 0) return abandon("close failed");
    if (::rename(temp.c_str(), path.c_str()) != 0) return abandon("cannot replace the file");

    // The new text is in place now; syncing the folder makes the rename itself survive a power cut.
    // A failure here cannot be undone, so it is reported but the write counts as done.
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0 || ::fsync(dir) != 0)
        Log::Warning("\"" + path + "\" was written but its folder could not be flushed to disk: " +
                     std::strerror(errno));
    if (dir >= 0) ::close(dir);
    return true;
}

bool File::Delete(const std::string& path) {
    std::error_code ec;
    // Looks at a link itself rather than its target, so a dangling link can be deleted and a
    // linked file stays.
    auto status = std::filesystem::symlink_status(path, ec);
    if (!std::filesystem::is_regular_file(status) && !std::filesystem::is_symlink(status)) return false;
    if (::unlink(path.c_str()) != 0) {
        Log::Error("cannot delete \"" + path + "\": " + std::strerror(errno));
        return false;
    }
    return true;
}

bool File::Copy(const std::string& from, const std::string& to) {
    auto text = ReadText(from);
    if (!text) {
        Log::Error("cannot copy \"" + from + "\" to \"" + to + "\": the source cannot be read");
        return false;
    }
    return WriteAtomic(to, *text);
}

}  // namespace engine
