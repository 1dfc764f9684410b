#include "ui/PasteCopyArea.h"

#include "ui/PageLayout.h"

#include <QList>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextFrame>

#include <utility>

namespace pastecopy {

namespace {

// The properties of a format that make Qt read something: a tooltip is shown as HTML of its own, and a
// background image is asked for again when the HTML is read anew.
bool namesResource(const QTextFormat& format)
{
    return format.hasProperty(QTextFormat::TextToolTip) || format.hasProperty(QTextFormat::BackgroundImageUrl);
}

template <class Format> Format withoutResourceProperties(Format format)
{
    format.clearProperty(QTextFormat::TextToolTip);
    format.clearProperty(QTextFormat::BackgroundImageUrl);
    return format;
}

void clearFrames(QTextFrame* frame)
{
    if (namesResource(frame->frameFormat()))
        frame->setFrameFormat(withoutResourceProperties(frame->frameFormat()));
    const QList<QTextFrame*> children = frame->childFrames();
    for (QTextFrame* child : children)
        clearFrames(child);
}

} // namespace

QString withoutResources(const QString& html)
{
    // Declines what reading the HTML asks for: linked and imported style sheets, background images. Its layout
    // is never made (nothing here asks for it), so the images are not drawn, and not read, before they go.
    pagelayout::PageDocument document;
    QTextCursor cursor(&document);
    cursor.insertFragment(QTextDocumentFragment::fromHtml(html, &document));

    // Gathered first and changed after, so that no change splits or merges what is still being walked.
    struct Span {
        int position;
        int length;
        QTextCharFormat format;
    };
    QList<Span> formats; // text whose format names a resource
    QList<Span> objects; // images (and any other object a format may name), each one character
    QList<QTextBlock> blocks;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // The block's own character format holds what an empty block shows, a table cell's format included.
        if (namesResource(block.charFormat()) || namesResource(block.blockFormat()))
            blocks.append(block);
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (format.objectType() != QTextFormat::NoObject)
                objects.append({fragment.position(), fragment.length(), format});
            else if (namesResource(format))
                formats.append({fragment.position(), fragment.length(), format});
        }
    }
    const auto select = [&document](const Span& span) {
        QTextCursor cursor(&document);
        cursor.setPosition(span.position);
        cursor.setPosition(span.position + span.length, QTextCursor::KeepAnchor);
        return cursor;
    };
    for (const QTextBlock& block : std::as_const(blocks)) {
        QTextCursor at(block);
        at.setBlockCharFormat(withoutResourceProperties(block.charFormat()));
        at.setBlockFormat(withoutResourceProperties(block.blockFormat()));
    }
    for (const Span& span : std::as_const(formats))
        select(span).setCharFormat(withoutResourceProperties(span.format));
    clearFrames(document.rootFrame());
    // From the end, so that the places still ahead stay where they were.
    for (qsizetype i = objects.size(); i-- > 0;)
        select(objects.at(i)).removeSelectedText();
    return QTextDocumentFragment(&document).toHtml();
}

void declineResources(QTextEdit* area)
{
    area->setDocument(new pagelayout::PageDocument(area));
}

std::unique_ptr<QMimeData> insertable(const QMimeData* source, bool richText)
{
    if (!source)
        return nullptr;
    auto copy = std::make_unique<QMimeData>();
    bool holdsSome = false;
    if (richText && source->hasHtml()) {
        const QString html = source->html();
        if (!html.isEmpty()) {
            copy->setHtml(withoutResources(html));
            holdsSome = true;
        }
    }
    const QString text = source->text();
    if (!text.isEmpty()) {
        copy->setText(text);
        holdsSome = true;
    }
    if (!holdsSome)
        return nullptr;
    return copy;
}

} // namespace pastecopy
