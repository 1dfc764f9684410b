#include "support/ShapedText.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdint>

namespace testsupport {

namespace {

// The innermost count of this thread, which leads to the ones around it.
thread_local ShapedText* t_innermost = nullptr;

} // namespace

ShapedText::ShapedText()
    : m_outer(t_innermost)
{
    t_innermost = this;
}

ShapedText::~ShapedText()
{
    // Counts end in the order opposite to the one they were made in, as the scopes that hold them do.
    t_innermost = m_outer;
}

void ShapedText::shaped(qint64 characters)
{
    for (ShapedText* count = t_innermost; count; count = count->m_outer) {
        count->m_characters += characters;
        count->m_longestRun = std::max(count->m_longestRun, characters);
    }
}

} // namespace testsupport

// Qt hands every run of text it shapes to HarfBuzz through this one call. A test executable that links this file
// defines it, and since Qt's own library asks for it, the definition is exported and found before HarfBuzz's: it
// counts the run and hands it on. The buffer stays opaque; nothing of it is read here.
extern "C" void hb_buffer_add_utf16(void* buffer, const uint16_t* text, int text_length, unsigned int item_offset,
                                    int item_length)
{
    using Real = void (*)(void*, const uint16_t*, int, unsigned int, int);
    static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "hb_buffer_add_utf16"));
    qint64 length = item_length;
    if (length < 0) {
        // The rest of the text from the item on; a text of length -1 ends at its first zero.
        qint64 whole = text_length;
        if (whole < 0)
            for (whole = 0; text[whole] != 0; ++whole) {
            }
        length = std::max<qint64>(0, whole - qint64(item_offset));
    }
    testsupport::ShapedText::shaped(length);
    real(buffer, text, text_length, item_offset, item_length);
}
