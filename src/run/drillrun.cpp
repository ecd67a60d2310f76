// The drill file's part of a run and its row on the screen.
#include "run/drillrun.h"

#include "console/conio.h"
#include "console/messages.h"
#include "drill/excellon.h"
#include "drill/holes.h"
#include "os/error.h"
#include "sorting/threads.h"

namespace varnok {

namespace {

constexpr std::size_t kRowWidth = 79;  // a row of 80 columns that does not move on by itself
constexpr char kNoHoles[] = "Drill file: no holes: no drill file written";

// "0.8128mm", "1mm": the diameter's four decimals without the zeros behind them.
std::string diameter(std::int64_t units) {
    std::string mm = drill::millimetres(units);
    while (mm.back() == '0') mm.pop_back();
    if (mm.back() == '.') mm.pop_back();
    return mm + "mm";
}

std::string counted(std::int64_t n, const char* one, const char* many) {
    return std::to_string(n) + (n == 1 ? one : many);
}

// The holes and the board's box. In the fast lanes: the holes read by a reader of their own
// beside both extents' walks, all three at once; the sort's reader tells at its end
// whether the plot changed since.
bool readplots(PlotRead first, PlotRead second, const Drawn* walked, bool fast, std::vector<drill::Hole>& holes,
               Drawn& drawn) {
    TextReader own;
    const bool beside = fast && own.open(second.name) == os::Opened::ok;
    TextReader& holesin = beside ? own : second.in;
    Drawn one, two;
    bool read1 = true, read2 = true, read3 = false;
    const auto walkholes = [&] { read3 = drill::readholes(holesin, second.layout, holes); };
    const auto walkfirst = [&] { read1 = walked != nullptr || readdrawn(first.in, first.layout, one); };
    const auto walksecond = [&] { read2 = walked != nullptr || readdrawn(second.in, second.layout, two); };
    if (beside) {
        bothatonce(walkholes, [&] { bothatonce(walkfirst, walksecond); });
    } else {
        walkfirst();
        walksecond();
        walkholes();
    }
    if (!read1 || !read2 || !read3) {
        sayfailure(kCannotRead, read1 ? second.name : first.name);
        return false;
    }
    if (walked != nullptr) {
        drawn = *walked;
        return true;
    }
    adddrawn(one, two, {});
    drawn = one;
    return true;
}

}  // namespace

bool startdrill(DrillRun& run, const char* name, PlotRead first, PlotRead second, const Drawn* walked, bool fast) {
    run.name = name;
    std::vector<drill::Hole> holes;
    Drawn drawn;
    if (!readplots(first, second, walked, fast, holes, drawn)) return false;
    run.holes = !holes.empty() && drawn.box.has_value();
    if (!run.holes) return true;
    run.plan = drill::plandrill(holes, *drawn.box);
    if (run.file.write(name, run.plan)) return true;
    sayfailure(kCannotWrite, name, {}, os::errortext(run.file.errorcode()));
    return false;
}

void saydrill(const DrillRun& run) {
    textcolor(kGreen);
    cprintf("%s\n\r", run.holes ? drillrow(run.plan) : std::string(kNoHoles));
}

bool commitdrill(DrillRun& run) {
    if (!run.holes || run.file.commit()) return true;
    cprintf("\n\r");
    sayfailure(kCannotWrite, run.name, {}, os::errortext(run.file.errorcode()));
    return false;
}

std::string drillrow(const drill::DrillPlan& plan) {
    const auto& tools = plan.tools;
    const std::string head = "Drill file: " + counted(plan.holes(), " hole, ", " holes, ") +
                             counted(static_cast<std::int64_t>(tools.size()), " diameter", " diameters");
    std::string row = head + ":";
    for (std::size_t k = 0; k < tools.size(); ++k) {
        row += k == 0 ? " " : ", ";
        row += std::to_string(tools[k].hits.size());
        row += " x ";
        row += diameter(tools[k].diameter);
    }
    if (row.size() <= kRowWidth) return row;
    return head + " from " + diameter(tools.front().diameter) + " to " + diameter(tools.back().diameter);
}

}  // namespace varnok
