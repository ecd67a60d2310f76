// A band of the image's rows, one bit a pixel (set where it is black), and the painting
// of a figure's pixels in it: those whose centre lies inside one of its pieces.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "raster/figure.h"
#include "raster/grid.h"

namespace varnok {

// The rows whose centres a box in the plot's units may reach, first to last; first > last
// for none of the image's.
std::pair<std::int64_t, std::int64_t> rowsof(const Grid& grid, const drawing::Box& box);

class Band {
public:
    explicit Band(const Grid& grid) : grid_(&grid), rowbytes_(static_cast<std::size_t>((grid.width + 7) / 8)) {}
    // Rows first to first + rows, all white.
    void start(std::int64_t first, std::int64_t rows);
    // Paints the figure's pixels within the band.
    void paint(const Figure& f);
    std::int64_t first() const { return first_; }
    std::int64_t rows() const { return rows_; }
    std::size_t rowbytes() const { return rowbytes_; }
    // A row of the band, its pixels packed from the most significant bit on.
    const std::uint8_t* row(std::int64_t k) const { return bits_.data() + static_cast<std::size_t>(k) * rowbytes_; }

private:
    void span(std::int64_t row, double lo, double hi, bool black);
    void polygon(const Piece& p, std::int64_t top, std::int64_t bottom, bool black);
    void curved(const Piece& p, std::int64_t top, std::int64_t bottom, bool black);

    const Grid* grid_;
    std::size_t rowbytes_;
    std::int64_t first_ = 0, rows_ = 0;
    std::vector<std::uint8_t> bits_;
};

}  // namespace varnok
