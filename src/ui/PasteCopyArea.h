#pragma once
// A text area (QPlainTextEdit or QTextEdit) that inserts a copy of what is pasted or dropped into it. Qt 6.4
// inserts such data by asking its source again and again for its formats and contents, and another program's
// clipboard answers each question anew: an owner that has left in the meantime (or before the paste) answers
// with no formats at all, and Qt's insert then reads past that empty list and crashes. The copy is read once,
// holds the text (and the HTML, where the area takes rich text), and a source that holds nothing inserts
// nothing.

#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <memory>
#include <type_traits>

namespace pastecopy {

// What a text area inserts from the source, read from it once; nullptr when it holds nothing to insert.
std::unique_ptr<QMimeData> insertable(const QMimeData* source, bool richText);

} // namespace pastecopy

template <class Area> class PasteCopyArea final : public Area {
    static_assert(std::is_base_of_v<QPlainTextEdit, Area> || std::is_base_of_v<QTextEdit, Area>);

public:
    using Area::Area;

protected:
    void insertFromMimeData(const QMimeData* source) override
    {
        bool richText = false;
        if constexpr (std::is_base_of_v<QTextEdit, Area>)
            richText = this->acceptRichText();
        if (const std::unique_ptr<QMimeData> copy = pastecopy::insertable(source, richText))
            Area::insertFromMimeData(copy.get());
    }
};
