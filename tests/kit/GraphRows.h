// Graph data the kit's graph tests share.
#ifndef SORTILAN_TESTS_KIT_GRAPHROWS_H
#define SORTILAN_TESTS_KIT_GRAPHROWS_H

#include "kit/GraphChart.h"

#include <QString>

// `count` rows numbered from 1, with the columns A, B and C: row r holds r, 2r and 3r.
inline kit::TGraphData NumberedRows(int count) {
    kit::TGraphData data;
    data.Columns = {"A", "B", "C"};
    for (int r = 1; r <= count; ++r) {
        data.RowLabels.append(QString::number(r));
        data.Values.push_back({double(r), 2.0 * r, 3.0 * r});
    }
    return data;
}

#endif
