// The sheet's arrangement: the copies' offsets by whole pitches of the board and the gap.
#include "aids/sheet.h"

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

}  // namespace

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
            sheet.copies.push_back(offset(board, c, r, aids.gap, turned));
        }
    }
    return sheet;
}

}  // namespace varnok
