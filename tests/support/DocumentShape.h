#pragma once
// The tables QTextDocument built for a page, walked without recursion: how deep they nest, how many cells their
// grids hold, and the largest cell padding, spacing or size a table format carries. Shared by the tests and the
// fuzz target of the HTML rewriter (header only: the fuzz target links no test support).

#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <algorithm>
#include <utility>
#include <vector>

namespace testsupport {

struct TableShape {
    int depth = 0;
    int tables = 0;
    int cells = 0;
    qreal largestLength = 0;
};

inline TableShape tableShape(QTextDocument& document)
{
    TableShape shape;
    std::vector<std::pair<QTextFrame*, int>> frames{{document.rootFrame(), 0}};
    while (!frames.empty()) {
        auto [frame, depth] = frames.back();
        frames.pop_back();
        if (auto* table = qobject_cast<QTextTable*>(frame)) {
            ++depth;
            ++shape.tables;
            shape.depth = std::max(shape.depth, depth);
            shape.cells += table->rows() * table->columns();
            const QTextTableFormat format = table->format();
            shape.largestLength = std::max({shape.largestLength, format.cellPadding(), format.cellSpacing(),
                                            format.width().rawValue(), format.height().rawValue()});
        }
        for (QTextFrame* child : frame->childFrames())
            frames.emplace_back(child, depth);
    }
    return shape;
}

} // namespace testsupport
