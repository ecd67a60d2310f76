// The sheet's arrangement: the copies' or the sides' offsets by whole pitches of the
// board and the gap, and the sides' registration marks.
#include "aids/sheet.h"

#include <algorithm>
#include <cmath>

namespace varnok {

namespace {

using drawing::Box;
using drawing::Point;

// A printer's dots are 1/600, 1/1200 or 1/2400 inch, in points: a pitch of whole 1/600
// inches puts every copy on the same dots, so that they print alike, the gap within half
// of one (0.02 mm).
constexpr double kDots = 72.0 / 600;

double pitch(double length, double gap) { return std::round((length + gap) / kDots) * kDots; }

// Where the copy in column c and row r goes from the board, in the drawing's coordinates.
Point offset(const Box& board, int c, int r, double gap, bool turned) {
    const double across = pitch(turned ? board.height() : board.width(), gap);
    const double up = pitch(turned ? board.width() : board.height(), gap);
    if (turned) return {-r * up, c * across};
    return {c * across, r * up};
}

// The most copies in one line across (or up) the paper that fit, at least one.
int mostinline(const Box& board, double gap, bool turned, bool across, const GroupFits& fits) {
    int n = 1;
    while (n < kMostCopies && fits(groupbox(board, across ? n + 1 : 1, across ? 1 : n + 1, gap, turned))) ++n;
    return n;
}

int rowsfor(int copies, int columns) { return (copies + columns - 1) / columns; }

// For a count of copies, the columns of the arrangement that fits nearest a square; the
// square's where none fits.
int columnsfor(const PrintAids& aids, const Box& board, bool turned, const GroupFits& fits) {
    const int n = aids.copies;
    const int square = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n)) - 1e-9));
    const auto fitting = [&](int c) { return fits(groupbox(board, c, rowsfor(n, c), aids.gap, turned)); };
    for (int c = square; c <= n; ++c) {
        if (fitting(c)) return c;
    }
    for (int c = square - 1; c >= 1; --c) {
        if (fitting(c)) return c;
    }
    return square;
}

// The registration marks, in plot units: crosses 5 mm across, their centres 4 mm out
// from the corner both ways, lines 0.15 mm wide.
constexpr double kUnitsPerMm = 10000;
constexpr double kMarkOut = 4 * kUnitsPerMm, kMarkArm = 2.5 * kUnitsPerMm, kMarkWidth = 0.15 * kUnitsPerMm;
constexpr double kPointsPerMm = 72 / 25.4;

// The two lines of a cross about (x, y), in plot units.
void cross(double x, double y, std::vector<drawing::Shape>& lines) {
    const double cx = std::round(x), cy = std::round(y);
    lines.push_back({'l', {cx - kMarkArm, cy, cx + kMarkArm, cy, kMarkWidth}});
    lines.push_back({'l', {cx, cy - kMarkArm, cx, cy + kMarkArm, kMarkWidth}});
}

// A box moved by an offset.
Box moved(const Box& b, Point by) { return {b.x0 + by.x, b.y0 + by.y, b.x1 + by.x, b.y1 + by.y}; }

// How far the box moves to lie within the page on each axis: in from the side it reaches
// past (the lesser, where it reaches past both).
Point movein(const Box& b, const std::optional<Box>& page) {
    if (!page) return {};
    const auto axis = [](double low, double high, double edge0, double edge1) {
        return low < edge0 ? edge0 - low : high > edge1 ? edge1 - high : 0.0;
    };
    return {axis(b.x0, b.x1, page->x0, page->x1), axis(b.y0, b.y1, page->y0, page->y1)};
}

}  // namespace

std::vector<drawing::Shape> registrationmarks(const Box& board) {
    const double u = drawing::kPointsPerUnit;
    const double x0 = board.x0 / u - kMarkOut, y0 = board.y0 / u - kMarkOut;
    const double x1 = board.x1 / u + kMarkOut, y1 = board.y1 / u + kMarkOut;
    std::vector<drawing::Shape> lines;
    cross(x0, y0, lines);
    cross(x1, y0, lines);
    cross(x0, y1, lines);
    return lines;
}

Box withmarks(const Box& board) {
    const double reach = (4 + 2.5 + 0.15) * kPointsPerMm;
    return {board.x0 - reach, board.y0 - reach, board.x1 + reach, board.y1 + reach};
}

drawing::Sheet plansides(const PrintAids& aids, const Box& board, bool turned, drawing::Mirror m,
                         const std::optional<Box>& page, const GroupFits& fits) {
    drawing::Sheet sheet;
    const Box foot = withmarks(board);
    const Point top = movein(foot, page);
    const double across = pitch(turned ? foot.height() : foot.width(), aids.gap);
    const double up = pitch(turned ? foot.width() : foot.height(), aids.gap);
    // Beside it across the paper, or else above it.
    const Point beside = turned ? Point{top.x, top.y + across} : Point{top.x + across, top.y};
    const Point above = turned ? Point{top.x - up, top.y} : Point{top.x, top.y + up};
    const bool besidefits = fits(drawing::united(moved(foot, top), moved(foot, beside)));
    const Point bottom = besidefits ? beside : above;
    sheet.fits = besidefits || fits(drawing::united(moved(foot, top), moved(foot, above)));
    sheet.columns = besidefits ? 2 : 1;
    sheet.rows = besidefits ? 1 : 2;
    const drawing::Mirror none = drawing::Mirror::none;
    sheet.copies = {{top, 0, aids.mirror ? m : none}, {bottom, 1, aids.mirror ? none : m}};
    sheet.marks = registrationmarks(board);
    return sheet;
}

Box groupbox(const Box& board, int columns, int rows, double gap, bool turned) {
    const Point far = offset(board, columns - 1, rows - 1, gap, turned);
    return drawing::united(board, {board.x0 + far.x, board.y0 + far.y, board.x1 + far.x, board.y1 + far.y});
}

drawing::Sheet plansheet(const PrintAids& aids, const Box& board, bool turned, const GroupFits& fits) {
    drawing::Sheet sheet;
    if (!aids.sheet()) return sheet;
    sheet.columns = aids.columns > 0 ? aids.columns : columnsfor(aids, board, turned, fits);
    sheet.rows = aids.rows > 0 ? aids.rows : rowsfor(aids.copies, sheet.columns);
    sheet.fits = fits(groupbox(board, sheet.columns, sheet.rows, aids.gap, turned));
    if (!sheet.fits) {
        sheet.fitcolumns = mostinline(board, aids.gap, turned, true, fits);
        sheet.fitrows = mostinline(board, aids.gap, turned, false, fits);
    }
    for (int r = 0; r < sheet.rows; ++r) {
        for (int c = 0; c < sheet.columns && static_cast<int>(sheet.copies.size()) < aids.copies; ++c) {
            sheet.copies.push_back({offset(board, c, r, aids.gap, turned)});
        }
    }
    return sheet;
}

}  // namespace varnok
