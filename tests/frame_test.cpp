// The page set-up read from a plot's prolog: EAGLE's forms of the margins, the page size,
// RotateDrawing and the extents in points, the header's title and boxes, and definitions
// inside a procedure left alone.
#include <gtest/gtest.h>

#include <string>

#include "sorting/prologframe.h"
#include "support.h"

namespace varnok {
namespace {

using test::TempDir;
using test::writefile;

// Builds a one-page plot around the given prolog and returns what readframe finds in it. The
// prolog is pasted right before the "gsave 0 0 SelectPage" line that ends it, so its text must
// finish with a line end. The checks are EXPECT, since ASSERT cannot return from a function with a
// result; after a failure the frame still comes back and the caller's own checks run on it.
PlotFrame frameof(const std::string& prolog) {
    TempDir dir;
    writefile(dir / "p.ps", "%!PS-Adobe-3.0\n" + prolog + "gsave 0 0 SelectPage\n1 2 3 h\nshowpage grestore\n");
    TextReader in;
    EXPECT_EQ(in.open((dir / "p.ps").c_str()), os::Opened::ok);
    Layout layout;
    EXPECT_TRUE(findlayout(in, layout));
    PlotFrame frame;
    EXPECT_TRUE(readframe(in, layout, frame));
    return frame;
}

// The last two lines are decoys: taken as definitions, the procedure's would turn the left margin
// from 18 into 5 and the page width from 558 into 216.
const std::string kEagle =
    "%%Title: \t EAGLE Drawing board.brd  \n"
    "%%BoundingBox: 0 0 576 810\n"
    "%%HiResBoundingBox: 0.5 1.25 575.5 809.75\n"
    "/EU { 254 div 0.072 mul } def\n/inch { 72 mul } def\n"
    "/MinDrawX      0 EU def\n/MinDrawY  -3528 EU def\n"
    "/MaxDrawX 758952 EU def\n/MaxDrawY 553212 EU def\n"
    "/LeftMargin 0.25 inch def  % change these if drawing gets clipped!\n"
    "/BotMargin  0.25 inch def\n/PageWidth   7.7500 inch def\n/PageHeight 11.0000 inch def\n"
    "/RotateDrawing 1 0 ne def\n"
    "/SelectPage { /LeftMargin 5 def /PageWidth 3 inch def } def\n"
    "%%Title: another\n";

TEST(Frame, ThePageSetUpInEaglesForms) {
    const PlotFrame f = frameof(kEagle);
    const PageSetup& p = f.page;
    // ASSERT, because the lines below dereference these values.
    ASSERT_TRUE(p.printable());
    // 0.25 inch at 72 points each.
    EXPECT_DOUBLE_EQ(*p.leftmargin, 18);
    EXPECT_DOUBLE_EQ(*p.botmargin, 18);
    EXPECT_DOUBLE_EQ(*p.pagewidth, 558);  // not the procedure's
    EXPECT_DOUBLE_EQ(*p.pageheight, 792);
    EXPECT_TRUE(p.rotate);
    ASSERT_TRUE(p.extents);
    EXPECT_DOUBLE_EQ(p.extents->x0, 0);
    // -3528 / 254 * 0.072 is about -1.00006, so the rounded figure needs the tolerance.
    EXPECT_NEAR(p.extents->y0, -1.0001, 1e-4);
    EXPECT_NEAR(p.extents->x1, 758952 * 0.072 / 254, 1e-9);
    ASSERT_TRUE(f.hiresbox);
    EXPECT_DOUBLE_EQ(f.hiresbox->y0, 1.25);
    EXPECT_DOUBLE_EQ(f.hiresbox->x1, 575.5);
    ASSERT_TRUE(f.boundingbox);
    EXPECT_DOUBLE_EQ(f.boundingbox->y1, 810);
    EXPECT_EQ(f.title, "EAGLE Drawing board.brd");  // the first, its blanks dropped
}

TEST(Frame, RotateDrawingItsFormsAndTheLastDefinitionHolds) {
    // The last case defines it twice, true then false, and the later one counts.
    for (const auto& [text, rotate] : {std::pair{"/RotateDrawing 0 0 ne def\n", false},
                                       std::pair{"/RotateDrawing 1 1 eq def\n", true},
                                       std::pair{"/RotateDrawing true def\n", true},
                                       std::pair{"/RotateDrawing true def\n/RotateDrawing false def\n", false}}) {
        EXPECT_EQ(frameof(text).page.rotate, rotate) << text;
    }
    // One of the four extents alone gives no extents.
    const PlotFrame none = frameof("/PageWidth 0 inch def\n/MinDrawX 5 def\n");
    EXPECT_FALSE(none.page.pagewidth);  // a page of no width is none
    EXPECT_FALSE(none.page.extents);
    EXPECT_FALSE(none.hiresbox);
}

}  // namespace
}  // namespace varnok
