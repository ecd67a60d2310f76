// Writes a pair of large plots of one board, as the CAD program would: the same prolog
// in both (taken from a plot given as template), CR LF line ends, and bodies of mostly
// one-letter drawing lines with a sprinkling of comment lines. The first plot has the
// pads filled, the second has the pads with their drill holes. With "long", every
// drawing line is 80 to 150 characters long; with "eps", the pair is an EPS twin of the
// same lines: the prolog without its "gsave 0 0 SelectPage" line, so that the drawing
// starts at the first drawing line. With "board", the pair is shaped as a board's: both
// plots hold the same lines (the pads filled in both), and the second adds a drill hole at
// the centre of each pad, right after it.
//   genplot TEMPLATE LINES OUT1 OUT2 [long] [eps] [board]
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string prologof(const std::string& path, bool eps) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    const std::string text = all.str();
    const std::string end = "gsave 0 0 SelectPage\r\n";
    const auto at = text.find(end);
    if (at == std::string::npos) return {};
    return text.substr(0, eps ? at : at + end.size());
}

// One body line; holes only where the plot shows drills.
void bodyline(std::string& out, std::mt19937_64& rng, bool drills, bool longer) {
    auto n = [&](unsigned range) { return std::to_string(rng() % range); };
    if (longer) {
        // More coordinates in front, up to a length of 80 to 150 with the rest of the line.
        const std::size_t target = 80 + rng() % 71;
        std::string front;
        while (front.size() + 40 < target) front += n(800000) + ' ';
        out += front;
    }
    const unsigned pick = static_cast<unsigned>(rng() % 1000);
    if (pick < 10) {
        out += "% Layer " + n(16) + "\r\n";
    } else if (pick < 600) {
        out += n(800000) + ' ' + n(600000) + ' ' + n(800000) + ' ' + n(600000) + ' ' + n(3000) + " l\r\n";
    } else if (pick < 620) {
        out += n(800000) + ' ' + n(600000) + ' ' + n(20000) + ' ' + n(3000) + ' ' + n(360) + ' ' + n(360) + " 1 a\r\n";
    } else if (pick < 720) {
        out += n(800000) + ' ' + n(600000) + ' ' + n(800000) + ' ' + n(600000) + ' ' + n(360) + " b\r\n";
    } else if (pick < 750) {
        out += n(800000) + ' ' + n(600000) + ' ' + n(20000) + ' ' + n(3000) + " c\r\n";
    } else if (pick < 800) {
        out += n(800000) + ' ' + n(600000) + ' ' + n(20000) + " s\r\n";
    } else if (pick < 850) {
        out += n(800000) + ' ' + n(600000) + ' ' + n(20000) + ' ' + n(20000) + ' ' + n(360) + " o\r\n";
    } else if (pick < 900 || !drills) {
        out += n(800000) + ' ' + n(600000) + ' ' + n(20000) + " p\r\n";
    } else {
        out += n(800000) + ' ' + n(600000) + ' ' + n(10000) + " h\r\n";
    }
}

// After the pad line that ends out, its drill: a hole at the pad's centre, its size drawn
// from holes (a generator of its own, so that both plots' lines stay the same).
void drillpad(std::string& out, std::mt19937_64& holes) {
    const auto start = out.rfind('\n', out.size() - 3) + 1;
    std::vector<std::string> words;
    for (std::size_t at = start; at < out.size() - 2;) {
        const auto end = out.find(' ', at);
        words.push_back(out.substr(at, (end == std::string::npos ? out.size() - 2 : end) - at));
        at = end == std::string::npos ? out.size() : end + 1;
    }
    const std::string& op = words.back();
    if (op != "s" && op != "o" && op != "p") return;
    const std::size_t numbers = op == "o" ? 5 : 3;  // x y and the pad's sizes
    const std::string& x = words[words.size() - 1 - numbers];
    const std::string& y = words[words.size() - numbers];
    out += x + ' ' + y + ' ' + std::to_string(3000 + holes() % 7000) + " h\r\n";
}

bool writeplot(const std::string& path, const std::string& prolog, long long lines, bool drills, bool longer,
               bool board) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    std::mt19937_64 rng(drills && !board ? 2 : 1), holes(3);
    std::string chunk = prolog;
    for (long long i = 0; i < lines; ++i) {
        bodyline(chunk, rng, drills && !board, longer);
        if (board && drills) drillpad(chunk, holes);
        if (chunk.size() > (1 << 20)) {
            std::fwrite(chunk.data(), 1, chunk.size(), f);
            chunk.clear();
        }
    }
    chunk += "showpage grestore\r\n%%EOF\r\n";
    std::fwrite(chunk.data(), 1, chunk.size(), f);
    return std::fclose(f) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    bool longer = false, eps = false, board = false, known = argc >= 5;
    for (int i = 5; i < argc; ++i) {
        const std::string flag = argv[i];
        longer = longer || flag == "long";
        eps = eps || flag == "eps";
        board = board || flag == "board";
        known = known && (flag == "long" || flag == "eps" || flag == "board");
    }
    if (!known) {
        std::fprintf(stderr, "usage: genplot TEMPLATE LINES OUT1 OUT2 [long] [eps] [board]\n");
        return 2;
    }
    const std::string prolog = prologof(argv[1], eps);
    const long long lines = std::atoll(argv[2]);
    if (prolog.empty() || lines < 0) {
        std::fprintf(stderr, "genplot: no prolog in %s or bad line count\n", argv[1]);
        return 2;
    }
    if (!writeplot(argv[3], prolog, lines, false, longer, board) ||
        !writeplot(argv[4], prolog, lines, true, longer, board)) {
        std::fprintf(stderr, "genplot: cannot write the plots\n");
        return 1;
    }
    return 0;
}
