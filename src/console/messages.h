// The messages that stop a run, each shown in red and, but for the one on too little
// space and those of a bad command line, followed by "Operation terminated !".
#pragma once

#include <string_view>

namespace varnok {

struct StopMessage {
    std::string_view text;  // its "%s" take the names in turn
    bool terminated = true;  // "Operation terminated !" follows
};

inline constexpr StopMessage kNoDiskspace{"Cannot determine diskspace !"};
inline constexpr StopMessage kNotEnoughSpace{"Not enough diskspace !", false};
inline constexpr StopMessage kNotFound{"File >%s< not found !"};
inline constexpr StopMessage kNotRegular{"File >%s< is not a regular file !"};
inline constexpr StopMessage kNoEagle{"No EAGLE - Postcript - File !"};
inline constexpr StopMessage kCannotRead{"Cannot read >%s< !"};
inline constexpr StopMessage kCannotWrite{"Cannot write >%s< !"};
inline constexpr StopMessage kNoDrawing{"No drawing found in >%s< !"};
inline constexpr StopMessage kChanged{"File >%s< changed while it was read !"};
inline constexpr StopMessage kIsInput{"Outputfile >%s< is an inputfile !"};
inline constexpr StopMessage kNotPlotOutput{"Outputfile >%s< is no PostScript, PDF or PNG file !"};
inline constexpr StopMessage kStdoutTerminal{"Standard output is a terminal !"};
inline constexpr StopMessage kIsTerminal{"Outputfile >%s< is a terminal !"};
inline constexpr StopMessage kIsStandardError{"Outputfile >%s< is standard error !"};
inline constexpr StopMessage kDifferInKind{"Files >%s< and >%s< differ in kind (PS, EPS) !"};
inline constexpr StopMessage kDifferInPages{"Files >%s< and >%s< differ in pages !"};
inline constexpr StopMessage kTwoBoards{"Files >%s< and >%s< are plots of two boards !"};
inline constexpr StopMessage kSwapped{"Files >%s< and >%s< seem swapped !"};
inline constexpr StopMessage kCannotDraw{"Line >%s< cannot be drawn as %s !"};
inline constexpr StopMessage kNoMemory{"Not enough memory !"};
// The plot is written and in place, but its directory could not be flushed to the disk.
inline constexpr StopMessage kNotOnDisk{"Outputfile >%s< is in place, but not assured on the disk !", false};

// The drill file named where it must not be, or an existing file of another kind.
inline constexpr StopMessage kDrillIsInput{"Drill file >%s< is an inputfile !"};
inline constexpr StopMessage kDrillIsOutput{"Drill file >%s< is the outputfile !"};
inline constexpr StopMessage kNotDrillFile{"Drill file >%s< is no drill file !"};
inline constexpr StopMessage kDrillIsTerminal{"Drill file >%s< is a terminal !"};
inline constexpr StopMessage kDrillIsStandardError{"Drill file >%s< is standard error !"};

// A bad command line: the help or where to find it follows them, not "Operation
// terminated !".
inline constexpr StopMessage kFileNames{"VARNOK needs three file names, %s given !", false};
inline constexpr StopMessage kUnknownOption{"Unknown option >%s< !", false};
inline constexpr StopMessage kNeedsValue{"Option >%s< needs a value !", false};
inline constexpr StopMessage kTakesNoValue{"Option >%s< takes no value !", false};
inline constexpr StopMessage kBadValue{"Option >%s< has a bad value !", false};
inline constexpr StopMessage kDecimalComma{"Option >%s< has a decimal comma: write a point !", false};
inline constexpr StopMessage kValueAfterEquals{"Option >%s< takes its value after =: write %s !", false};
inline constexpr StopMessage kGivenTwice{"Option >%s< given twice !", false};
inline constexpr StopMessage kDrillRange{"Option >%s< out of range: SIZE from 0.05mm to 2mm !", false};
inline constexpr StopMessage kSpreadRange{"Option >%s< out of range: D from -0.25mm to 0.25mm !", false};
inline constexpr StopMessage kScaleRange{"Option >%s< out of range: each factor from 0.9 to 1.1 !", false};
inline constexpr StopMessage kNoHoleOperator{"Option >%s< needs a hole operator h, >%s< has none !", false};
inline constexpr StopMessage kNoDrawingArea{"Option >%s< needs a drawing area, >%s< has none !", false};
inline constexpr StopMessage kRulerPastPage{"Option >--ruler< does not fit on the pages of >%s< !", false};
inline constexpr StopMessage kNotEagleForm{"File >%s< defines >%s< otherwise than EAGLE: no PDF of it !", false};
inline constexpr StopMessage kNotEagleSpread{"File >%s< defines >%s< otherwise than EAGLE: no spread of it !",
                                             false};
// The shape named after the option ("a line of 0.15 mm") that the spread would leave.
inline constexpr StopMessage kSpreadLeavesNone{"Option >%s< leaves %s no width !", false};
inline constexpr StopMessage kSheetTiled{"Option >%s< takes one page, >%s< has several !", false};
inline constexpr StopMessage kCopiesPastPage{"Option >%s< does not fit on the page: %s would !", false};
inline constexpr StopMessage kCopiesRange{"Option >%s< out of range: from 1 to 100 copies !", false};
inline constexpr StopMessage kGapRange{"Option >%s< out of range: GAP from 0mm to 50mm !", false};
inline constexpr StopMessage kPaperRange{"Option >%s< out of range: each side from 50mm to 2000mm !", false};
inline constexpr StopMessage kPastPaper{"Option >%s< is too small for the drawing of >%s< !", false};
inline constexpr StopMessage kCopiesOneSide{"Option >%s< takes the plots of one side, not of both !", false};
inline constexpr StopMessage kSidesPastPage{"The two sides do not fit on the page of >%s< !", false};
inline constexpr StopMessage kSidesTiled{"The two sides go on one page, >%s< has several !", false};
inline constexpr StopMessage kSidesNoDrawing{"The two sides need a drawing area, >%s< has none !", false};
inline constexpr StopMessage kNeedsCopies{"Option >%s< needs --copies !", false};
inline constexpr StopMessage kNotEagleFormPng{"File >%s< defines >%s< otherwise than EAGLE: no PNG of it !", false};
// The PNG's options, and an image that cannot be made (the system's reason row says the
// pixels the board takes).
inline constexpr StopMessage kDpiRange{"Option >%s< out of range: N from 100 to 4800 !", false};
inline constexpr StopMessage kCanvasRange{"Option >%s< out of range: W and H from 1 to 4194304, W x H to 4294967296 !",
                                          false};
inline constexpr StopMessage kNeedsPng{"Option >%s< needs a PNG output !", false};
inline constexpr StopMessage kBothFormats{"Options >--pdf< and >--png< exclude each other !", false};
inline constexpr StopMessage kCanvasTooSmall{"Option >%s< is too small for the board of >%s< !", false};
inline constexpr StopMessage kSheetNotPng{"Option >%s< takes a PostScript or PDF output, not a PNG !", false};
inline constexpr StopMessage kSidesNotPng{"The two sides go on a PostScript or PDF sheet, not a PNG !", false};
inline constexpr StopMessage kImageTooLarge{"The board of >%s< is too large for a PNG at >%s< dpi !", false};
inline constexpr StopMessage kScalePastPage{"Option >%s< takes the drawing off the pages of >%s< !",
                                            false};

// Shows a stop message in red, its "%s" taking the names in turn, and the system's reason
// for it, when given, on the row below.
void sayfailure(const StopMessage& what, std::string_view name = {}, std::string_view other = {},
                std::string_view reason = {});

}  // namespace varnok
