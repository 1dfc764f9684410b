#pragma once
// A text area (QPlainTextEdit or QTextEdit) that inserts a copy of what is pasted or dropped into it. Qt 6.4
// inserts such data by asking its source again and again for its formats and contents, and another program's
// clipboard answers each question anew: an owner that has left in the meantime (or before the paste) answers
// with no formats at all, and Qt's insert then reads past that empty list and crashes. The copy is read once,
// holds the text (and the HTML, where the area takes rich text), and a source that holds nothing inserts
// nothing.
//
// Styled text keeps its styles and brings nothing else along: Qt reads any local file that pasted HTML names
// (an image's source, a style sheet, a background; file: and relative names, qrc, devices and FIFOs alike) on
// the window thread, and shows a title as a tooltip that is read as HTML again. The copy's HTML is the pasted
// one read with every resource declined and written out anew without images, tooltips or background images,
// so that it names nothing to read. A QTextEdit area's document is a pagelayout::PageDocument as well, which
// declines whatever is asked of it all the same.

#include <QMimeData>
#include <QPlainTextEdit>
#include <QString>
#include <QTextEdit>

#include <memory>
#include <type_traits>

namespace pastecopy {

// What a text area inserts from the source, read from it once; nullptr when it holds nothing to insert.
std::unique_ptr<QMimeData> insertable(const QMimeData* source, bool richText);

// html's text with its styles, read with no resource fetched, as HTML that names no image, style sheet,
// background or tooltip.
QString withoutResources(const QString& html);

// Gives area a document that fetches no resource asked of it (pagelayout::PageDocument).
void declineResources(QTextEdit* area);

} // namespace pastecopy

template <class Area> class PasteCopyArea final : public Area {
    static_assert(std::is_base_of_v<QPlainTextEdit, Area> || std::is_base_of_v<QTextEdit, Area>);

public:
    explicit PasteCopyArea(QWidget* parent = nullptr)
        : Area(parent)
    {
        if constexpr (std::is_base_of_v<QTextEdit, Area>)
            pastecopy::declineResources(this);
    }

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
