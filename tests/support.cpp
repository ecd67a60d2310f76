// Test helpers that are the same on every platform.
#include "support.h"

#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace varnok::test {

namespace fs = std::filesystem;

fs::path pathof(const std::string& utf8) {
    // The iterator pair copies each byte into a char8_t, and that type is what makes the path read
    // the bytes as UTF-8.
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string utf8(const fs::path& path) {
    const std::u8string s = path.u8string();
    return std::string(s.begin(), s.end());
}

TempDir::TempDir() {
    std::random_device seed;
    // Two 32-bit draws fill the 64-bit seed; the low 48 bits of each number then give the 12 hex
    // digits of a name.
    std::mt19937_64 rng((static_cast<std::uint64_t>(seed()) << 32) ^ seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        // The prefix of 12 characters, 12 digits and the ending zero take 25 of the 32 bytes.
        char name[32];
        std::snprintf(name, sizeof name, "varnok-test-%012llx",
                      static_cast<unsigned long long>(rng() & 0xFFFFFFFFFFFFull));
        const fs::path dir = fs::temp_directory_path() / name;
        // False means that the directory exists already, so another name is drawn and no directory
        // is shared; other errors throw.
        if (fs::create_directory(dir)) {
            path_ = dir;
            return;
        }
    }
    throw std::runtime_error("cannot make a scratch directory");
}

TempDir::~TempDir() {
    std::error_code ec;
    // Give back write permission that a test took away, so that all can be removed.
    for (auto it = fs::recursive_directory_iterator(path_, ec); it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        // Setting permissions follows a link, and would change the mode of a target that may lie
        // outside the scratch directory.
        if (it->is_symlink(ec)) continue;
        if (it->is_directory(ec)) {
            // Done before the iterator moves on, since it opens this directory only then.
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
        } else {
            // A read-only file too (Windows deletes none).
            fs::permissions(it->path(), fs::perms::owner_write, fs::perm_options::add, ec);
        }
    }
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

void writefile(const std::string& path, const std::string& bytes) {
    std::ofstream out(pathof(path), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

std::string readfile(const std::string& path) {
    std::ifstream in(pathof(path), std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::ostringstream text;
    // An empty file makes this insertion set the failbit of text, but str() still gives "".
    text << in.rdbuf();
    return text.str();
}

std::string dos(const std::string& text) {
    std::string out;
    for (char c : text) {
        // A line end that already is CR LF would come out as CR CR LF.
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

std::string examplefile(const std::string& name) {
    return std::string(VARNOK_SOURCE_DIR) + "/examples/" + name;
}

std::string expectedfile(const std::string& name) {
    return std::string(VARNOK_SOURCE_DIR) + "/tests/expected/" + name;
}

std::string helpscreen() {
    std::string help = readfile(expectedfile("help-screen.txt"));
#ifdef _WIN32
    const std::string man = "man VARNOK  the manual";
    // If the help no longer holds the text, find gives npos and replace throws, so a changed help
    // screen is noticed.
    help.replace(help.find(man), man.size(), "VARNOK.TXT  the manual");
#endif
    return help;
}

ExampleDir::ExampleDir() {
    // The TempDir base is complete by now, so the operator / works, and the directory is removed
    // even if a copy throws.
    fs::copy_file(pathof(examplefile(kFill)), pathof(*this / kFill));
    fs::copy_file(pathof(examplefile(kNofill)), pathof(*this / kNofill));
}

}  // namespace varnok::test
