#include "ui/PasteCopyArea.h"

#include <QMimeData>

namespace pastecopy {

std::unique_ptr<QMimeData> insertable(const QMimeData* source, bool richText)
{
    if (!source)
        return nullptr;
    auto copy = std::make_unique<QMimeData>();
    bool holdsSome = false;
    if (richText && source->hasHtml()) {
        const QString html = source->html();
        if (!html.isEmpty()) {
            copy->setHtml(html);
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
