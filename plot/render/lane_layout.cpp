/*
 * Groups the visible traces into lanes, either one lane for each trace or by unit, where exactly
 * two units share a single lane with an axis on either side. Lanes refer to traces by their index
 * in the full list, so hidden traces are skipped without shifting the others.
 */
#include "lane_layout.h"

#include <QStringList>

namespace kestrova::plot {

std::vector<LaneContent> laneLayout(const std::vector<PlotTrace>& traces, TraceArrangement arrangement) {
    std::vector<LaneContent> lanes;
    if (arrangement == TraceArrangement::LanePerTrace) {
        for (int t = 0; t < int(traces.size()); ++t)
            if (traces[std::size_t(t)].visible)
                lanes.push_back({{t}, traces[std::size_t(t)].unit, {}, {}});
        return lanes;
    }
    // Units in the order their first trace comes.
    QStringList units;
    // Runs parallel to units: traces in В, А, В give units {В, А} and byUnit {{0, 2}, {1}}.
    std::vector<std::vector<int>> byUnit;
    for (int t = 0; t < int(traces.size()); ++t) {
        const PlotTrace& trace = traces[std::size_t(t)];
        if (!trace.visible)
            continue;
        qsizetype u = units.indexOf(trace.unit);
        if (u < 0) {
            u = units.size();
            units << trace.unit;
            byUnit.emplace_back();
        }
        byUnit[std::size_t(u)].push_back(t);
    }
    if (units.size() == 2)
        return {{byUnit[0], units[0], byUnit[1], units[1]}};
    for (qsizetype u = 0; u < units.size(); ++u)
        lanes.push_back({byUnit[std::size_t(u)], units[u], {}, {}});
    return lanes;
}

} // namespace kestrova::plot
