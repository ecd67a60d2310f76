// Holds a render to a reference render of the same page (binary PGM files of one size):
// at least MINIMUM of the pixels equal, and every differing pixel within one pixel of an
// edge. Says the first far difference and the share of equal pixels.
//   pixelcompare REFERENCE.pgm RENDER.pgm [MINIMUM]
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Image {
    long long width = 0, height = 0;
    std::vector<unsigned char> pixels;
};

// The next header field, past blanks and "#" comments.
std::string field(std::ifstream& in) {
    std::string s;
    for (int c = in.get(); c != EOF; c = in.get()) {
        if (c == '#') {
            while (c != EOF && c != '\n') c = in.get();
        } else if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
            if (!s.empty()) return s;
        } else {
            s += static_cast<char>(c);
        }
    }
    return s;
}

bool readpgm(const char* path, Image& image) {
    std::ifstream in(path, std::ios::binary);
    const std::string magic = field(in);
    image.width = std::atoll(field(in).c_str());
    image.height = std::atoll(field(in).c_str());
    const int maxval = std::atoi(field(in).c_str());
    if (!in || magic != "P5" || maxval != 255 || image.width <= 0 || image.height <= 0) return false;
    image.pixels.resize(static_cast<std::size_t>(image.width * image.height));
    in.read(reinterpret_cast<char*>(image.pixels.data()), static_cast<std::streamsize>(image.pixels.size()));
    return static_cast<std::size_t>(in.gcount()) == image.pixels.size();
}

// Keeps the bottom left width x height pixels: a page's origin is its lower left corner.
void crop(Image& m, long long width, long long height) {
    std::vector<unsigned char> kept;
    kept.reserve(static_cast<std::size_t>(width * height));
    for (long long y = m.height - height; y < m.height; ++y) {
        const auto row = m.pixels.begin() + static_cast<std::ptrdiff_t>(y * m.width);
        kept.insert(kept.end(), row, row + static_cast<std::ptrdiff_t>(width));
    }
    m.pixels = std::move(kept);
    m.width = width;
    m.height = height;
}

// Whether the pixel or one of its eight neighbours lies on an edge of either render: beside
// a pixel of another value. A stray pixel where two renderers round two edges that meet
// apart counts so; a shape missing, moved or of another gray does not.
bool nearedge(const Image& r, const Image& g, long long x, long long y) {
    const auto edge = [&](const Image& m, long long i, long long j) {
        const auto at = [&](long long u, long long v) { return m.pixels[static_cast<std::size_t>(v * m.width + u)]; };
        for (long long v = std::max(0LL, j - 1); v <= std::min(m.height - 1, j + 1); ++v) {
            for (long long u = std::max(0LL, i - 1); u <= std::min(m.width - 1, i + 1); ++u) {
                if (at(u, v) != at(i, j)) return true;
            }
        }
        return false;
    };
    for (long long j = std::max(0LL, y - 1); j <= std::min(r.height - 1, y + 1); ++j) {
        for (long long i = std::max(0LL, x - 1); i <= std::min(r.width - 1, x + 1); ++i) {
            if (edge(r, i, j) || edge(g, i, j)) return true;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: pixelcompare REFERENCE.pgm RENDER.pgm [MINIMUM]\n");
        return 2;
    }
    const double minimum = argc > 3 ? std::atof(argv[3]) : 0.999;
    Image ref, got;
    if (!readpgm(argv[1], ref) || !readpgm(argv[2], got)) {
        std::fprintf(stderr, "pixelcompare: cannot read %s or %s as binary PGM\n", argv[1], argv[2]);
        return 2;
    }
    // A page of a fraction of a pixel more is rounded up by one renderer, down by another;
    // both are compared from the page's lower left corner.
    if (std::llabs(ref.width - got.width) > 1 || std::llabs(ref.height - got.height) > 1) {
        std::printf("sizes differ: %lld x %lld against %lld x %lld\n", got.width, got.height, ref.width, ref.height);
        return 1;
    }
    crop(ref, std::min(ref.width, got.width), std::min(ref.height, got.height));
    crop(got, ref.width, ref.height);
    long long differ = 0, far = 0;
    for (long long y = 0; y < ref.height; ++y) {
        for (long long x = 0; x < ref.width; ++x) {
            const std::size_t k = static_cast<std::size_t>(y * ref.width + x);
            if (ref.pixels[k] == got.pixels[k]) continue;
            ++differ;
            if (nearedge(ref, got, x, y)) continue;
            if (far++ == 0) {
                std::printf("first far difference at (%lld, %lld): %d against %d\n", x, y, got.pixels[k], ref.pixels[k]);
            }
        }
    }
    const double equal = 1 - static_cast<double>(differ) / static_cast<double>(ref.pixels.size());
    std::printf("%.5f%% of %lld pixels equal, %lld differ, %lld of them away from an edge\n", equal * 100,
                static_cast<long long>(ref.pixels.size()), differ, far);
    return equal >= minimum && far == 0 ? 0 : 1;
}
