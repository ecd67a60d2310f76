// The definitions of the prologs that a PDF is made of, token for token: EAGLE's, as its
// plots hold them, and those of the project's examples, which draw the same objects in
// other words (and the square, which EAGLE's plots draw none of).
#include "checks/eagleforms.h"

namespace varnok {

namespace {

// Each by its name, the definition its body calls, and its body between the braces.
constexpr KnownDefinition kAll[] = {
    // EAGLE's.
    {"l", {},
     R"(/lw exch def /y2 exch def /x2 exch def /y1 exch def /x1 exch def newpath x1 EU y1 EU
      moveto x2 EU y2 EU lineto lw EU setlinewidth stroke)"},
    {"h", {},
     R"(/d exch def /y exch def /x exch def d 0 gt { newpath x EU y EU d 2 div EU 0 360 arc
      currentgray dup 1 exch sub setgray fill setgray } if)"},
    {"b", {},
     R"(/an exch def /y2 exch def /x2 exch def /y1 exch def /x1 exch def /w2 x2 x1 sub 2 div EU
      def /h2 y2 y1 sub 2 div EU def gsave x1 x2 add 2 div EU y1 y2 add 2 div EU translate an
      rotate newpath w2 h2 moveto w2 neg h2 lineto w2 neg h2 neg lineto w2 h2 neg lineto
      closepath fill grestore)"},
    {"c", {},
     R"(/lw exch def /rd exch def /y exch def /x exch def newpath lw EU setlinewidth x EU y EU
      rd EU 0 360 arc stroke)"},
    {"a", {},
     R"(/lc exch def /ae exch def /as exch def /lw exch def /rd exch def /y exch def /x exch def
      lw rd 2 mul gt { /rd rd lw 2 div add 2 div def /lw rd 2 mul def } if currentlinecap
      currentlinejoin lc setlinecap 0 setlinejoin newpath lw EU setlinewidth x EU y EU rd EU
      as ae arc stroke setlinejoin setlinecap)"},
    {"p", {},
     R"(/d exch def /y exch def /x exch def newpath x EU y EU d 2 div EU 0 360 arc fill)"},
    {"edge", {},
     R"(0.20710678119 mul)"},
    {"o", "edge",
     R"(/an exch def /dy exch def /dx exch def /y exch def /x exch def gsave x EU y EU translate
      an dx dy lt { 90 add /dx dy /dy dx def def } if rotate newpath 0 dx 2 div sub EU 0 dy
      edge add EU moveto 0 dx dy sub 2 div sub dy edge sub EU 0 dy 2 div add EU lineto 0 dx dy
      sub 2 div add dy edge add EU 0 dy 2 div add EU lineto 0 dx 2 div add EU 0 dy edge add EU
      lineto 0 dx 2 div add EU 0 dy edge sub EU lineto 0 dx dy sub 2 div add dy edge add EU 0
      dy 2 div sub EU lineto 0 dx dy sub 2 div sub dy edge sub EU 0 dy 2 div sub EU lineto 0
      dx 2 div sub EU 0 dy edge sub EU lineto closepath fill grestore)"},
    {"AbortMessage", {},
     R"(/h 100 def /Courier findfont 12 scalefont setfont mediawidth pagemargin sub h 1 setpage
      newpath 0 0 moveto 0 h rlineto mediawidth pagemargin sub 0 rlineto 0 h neg rlineto
      closepath 5 setlinewidth stroke newpath 50 60 moveto
      (ERROR: Jobsize exceeds physical printing area!) show newpath 50 40 moveto
      (       Job has been aborted!) show showpage stop)"},
    {"SelectPage", {},
     R"(/Column exch def /Row exch def /DrawX MaxDrawX MinDrawX sub def /DrawY MaxDrawY MinDrawY
      sub def statusdict /setpage known statusdict /mediawidth known and statusdict
      /medialength known and statusdict /pagemargin known and { statusdict begin /MediaW
      mediawidth pagemargin sub def DrawX DrawY ge { DrawX MediaW le DrawY medialength le and
      { MediaW DrawY 1 setpage MediaW DrawX sub 2 div 0 translate } { DrawY MediaW le DrawX
      medialength le and { MediaW DrawX 0 setpage 0 MediaW DrawY sub 2 div translate } {
      AbortMessage } ifelse } ifelse } { DrawY MediaW le DrawX medialength le and { MediaW
      DrawX 0 setpage 0 MediaW DrawY sub 2 div translate } { DrawX MediaW le DrawY medialength
      le and { MediaW DrawY 1 setpage MediaW DrawX sub 2 div 0 translate } { AbortMessage }
      ifelse } ifelse } ifelse end } { /Product product length string def /i 0 def product {
      dup 97 lt { 32 add } if Product exch i exch put /i i 1 add def } forall Product
      (ghostscript) search dup /IsGhostscript exch def { pop pop } if pop IsGhostscript not {
      statusdict /setpage known { statusdict begin RotateDrawing { LeftMargin PageHeight add
      BotMargin DrawY add } { BotMargin DrawY add LeftMargin DrawX add } ifelse 0 setpage end
      } if } if newpath LeftMargin BotMargin moveto 0 PageHeight rlineto PageWidth 0 rlineto 0
      PageHeight neg rlineto closepath clip LeftMargin BotMargin translate RotateDrawing { 0
      PageHeight translate -90 rotate PageHeight Column mul neg PageWidth Row mul neg
      translate } { PageWidth Column mul neg PageHeight Row mul neg translate } ifelse }
      ifelse MinDrawX neg MinDrawY neg translate 1 setlinecap 1 setlinejoin)"},
    // The project's examples'.
    {"a", {},
     R"(/lc exch def /ae exch def /as exch def /lw exch def /rd exch def /y exch def /x exch def
      lw rd 2 mul gt { /rd rd lw 2 div add 2 div def /lw rd 2 mul def } if gsave lc setlinecap
      0 setlinejoin lw EU setlinewidth newpath x EU y EU rd EU as ae arc stroke grestore)"},
    {"b", {},
     R"(/an exch def /y2 exch def /x2 exch def /y1 exch def /x1 exch def gsave x1 x2 add 2 div
      EU y1 y2 add 2 div EU translate an rotate x1 x2 sub 2 div EU y1 y2 sub 2 div EU x2 x1
      sub EU y2 y1 sub EU rectfill grestore)"},
    {"c", {},
     R"(/lw exch def /rd exch def /y exch def /x exch def newpath x EU y EU rd EU 0 360 arc lw
      EU setlinewidth stroke)"},
    {"s", {},
     R"(/d exch def /y exch def /x exch def x d 2 div sub EU y d 2 div sub EU d EU d EU rectfill)"},
    {"o", {},
     R"(/an exch def /dy exch def /dx exch def /y exch def /x exch def gsave x EU y EU translate
      dx dy lt { an 90 add rotate /dx dy /dy dx def def } { an rotate } ifelse /hx dx 2 div EU
      def /hy dy 2 div EU def /cut dy EU 1 0.5 sqrt sub mul def newpath hx hy cut sub moveto
      hx cut sub hy lineto cut hx sub hy lineto hx neg hy cut sub lineto hx neg cut hy sub
      lineto cut hx sub hy neg lineto hx cut sub hy neg lineto hx cut hy sub lineto closepath
      fill grestore)"},
    {"h", {},
     R"(/d exch def /y exch def /x exch def d 0 gt { gsave currentgray 1 exch sub setgray
      newpath x EU y EU d 2 div EU 0 360 arc fill grestore } if)"},
    {"SelectPage", {},
     R"(/Column exch def /Row exch def newpath LeftMargin BotMargin moveto PageWidth 0 rlineto 0
      PageHeight rlineto PageWidth neg 0 rlineto closepath clip LeftMargin BotMargin translate
      RotateDrawing { 0 PageHeight translate -90 rotate PageHeight Column mul neg PageWidth
      Row mul neg translate } { PageWidth Column mul neg PageHeight Row mul neg translate }
      ifelse MinDrawX neg MinDrawY neg translate 1 setlinecap 1 setlinejoin)"},
};

}  // namespace

// A view of the table, not a copy: kAll has internal linkage, so other sources reach it only
// through this span, which is itself visible to them because the header declares it extern (a
// namespace-scope const is otherwise local to its file). takedefinition goes through the entries
// in order and tries each one whose name fits, so a name may stand here more than once: an "o"
// that fails against the first body is tried against the second, and needs comes from the one that
// matched, "edge" for the first and none for the second. A new drawing operator also has to be in
// kOperatorNames, or takeoperators departs at its name before looking here.
const std::span<const KnownDefinition> kKnownDefinitions(kAll);

}  // namespace varnok
