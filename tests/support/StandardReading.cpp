#include "support/StandardReading.h"

#include "network/HtmlSanitiser.h"
#include "network/NetResult.h"

#include <QChar>
#include <QList>
#include <QRegularExpression>
#include <QStringList>

#include <gumbo.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>
#include <tuple>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace testsupport {
namespace {

constexpr qsizetype kContext = 60;
constexpr char16_t kEllipsis = 0x2026;

// What counts of a text. Both sides are normalised alike, so that what the rewriter does to text by design,
// and what a browser and libxml2 read differently without losing a word, make no difference.

// Words count, not the space between them: the rewriter joins source lines, writes the spaces it keeps as it
// likes and parts blocks differently from a browser (NBSP included: it is a space to whoever writes a page).
bool isWhiteSpace(char32_t c) {
    return QChar::isSpace(c); // the White_Space characters: Zs, Zl, Zp and the line controls
}

// Controls show nothing in a browser, and the rewriter drops them.
bool isControl(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// No characters, and the object replacement character: the rewriter drops them, as QTextDocument would read
// some of them as its own structure.
bool isNonCharacter(char32_t c) {
    return (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE || c == 0xFFFC;
}

// The zero width space the rewriter puts into a very long unbroken run, so that the line can break there, and the
// word joiner it puts before a figure that starts a line, so that the line does not break within it.
bool isAddedForLines(char32_t c) {
    return c == 0x200B || c == 0x2060;
}

// NUL: the standard drops it or writes U+FFFD for it depending on where it stands, the rewriter always writes
// U+FFFD. Neither counts, so that both read alike.
bool isNulOrReplacement(char32_t c) {
    return c == 0 || c == 0xFFFD;
}

bool counts(char32_t c) {
    return !isWhiteSpace(c) && !isControl(c) && !isNonCharacter(c) && !isAddedForLines(c) &&
           !isNulOrReplacement(c);
}

// Text as it counts; the combining marks in a row go on from the text before (the rewriter counts them across
// spaces and elements alike).
class Normaliser {
public:
    QString operator()(QStringView text) {
        QString out;
        out.reserve(text.size());
        for (qsizetype i = 0; i < text.size(); ++i) {
            char32_t c = text[i].unicode();
            if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
                c = QChar::surrogateToUcs4(char16_t(c), text[++i].unicode());
            else if (QChar::isSurrogate(c))
                continue; // a lone surrogate is no character
            if (!counts(c) || !keepMark(c))
                continue;
            out += QStringView(QChar::fromUcs4(c));
        }
        return out;
    }

private:
    // At most kMaxMarks combining marks in a row: the rewriter's bound, as in stream-safe text (a pile of
    // marks shows as one smudge).
    bool keepMark(char32_t c) {
        if (!QChar::isMark(c)) {
            m_marks = 0;
            return true;
        }
        return ++m_marks <= htmlsanitiser::kMaxMarks;
    }

    int m_marks = 0;
};

struct GumboFree {
    void operator()(GumboOutput* output) const { gumbo_destroy_output(&kGumboDefaultOptions, output); }
};
using Tree = std::unique_ptr<GumboOutput, GumboFree>;

// gumbo keeps a copy of the elements open with each parse error it records: a page that leaves thousands of tags
// open and then closes thousands of others would cost gigabytes of errors. None is read, so none is recorded.
Tree read(const QByteArray& utf8) {
    GumboOptions options = kGumboDefaultOptions;
    options.max_errors = 0;
    return Tree(gumbo_parse_with_options(&options, utf8.constData(), std::size_t(utf8.size())));
}

// What a browser without scripts does with the text in an element.
enum class Seen {
    Shown,
    Hidden,    // not drawn
    Invisible, // not drawn (visibility: hidden), but where a descendant is made visible again
    Unchecked, // left out or shown by the view by design: neither looked for nor held against it
};

bool isHiddenSeen(Seen seen) {
    return seen == Seen::Hidden || seen == Seen::Invisible;
}

// What an element's style attribute says of whether it is drawn: display: none, and visibility. Declarations are read
// as CSS reads them: comments gone, split at semicolons outside quoted strings, names and keywords in any case, the
// last declaration of a property winning unless an earlier one is !important, what is not valid skipped.
struct StyleSeen {
    bool displayNone = false;
    std::optional<bool> visible; // unset: as its parent
};

bool isCssBlank(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

QString cssTrimmed(const QString& text) {
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && isCssBlank(text[from]))
        ++from;
    while (to > from && isCssBlank(text[to - 1]))
        --to;
    return text.mid(from, to - from);
}

// Lower case of ASCII letters alone, as CSS compares keywords.
QString asciiLowered(QString text) {
    for (QChar& c : text)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    return text;
}

StyleSeen styleSeen(const GumboElement& element) {
    const GumboAttribute* attribute = gumbo_get_attribute(&element.attributes, "style");
    if (!attribute)
        return {};
    const QString style = QString::fromUtf8(attribute->value);
    QStringList declarations{QString()};
    QChar quote;
    for (qsizetype i = 0; i < style.size(); ++i) {
        const QChar c = style[i];
        if (!quote.isNull()) {
            if (c == quote || c == u'\n')
                quote = QChar();
            declarations.back() += c;
        } else if (c == u'/' && i + 1 < style.size() && style[i + 1] == u'*') {
            const qsizetype end = style.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? style.size() : end + 1;
            declarations.back() += u' ';
        } else if (c == u';') {
            declarations.append(QString());
        } else {
            if (c == u'"' || c == u'\'')
                quote = c;
            declarations.back() += c;
        }
    }
    StyleSeen seen;
    bool displayImportant = false;
    bool visibleImportant = false;
    static const QRegularExpression important(QStringLiteral("![\\t\\n\\f\\r ]*important$"));
    for (const QString& declaration : std::as_const(declarations)) {
        const qsizetype colon = declaration.indexOf(u':');
        if (colon < 0)
            continue;
        const QString name = asciiLowered(cssTrimmed(declaration.left(colon)));
        QString value = asciiLowered(cssTrimmed(declaration.mid(colon + 1)));
        const QRegularExpressionMatch bang = important.match(value);
        if (!bang.hasMatch() && value.contains(u'!'))
            continue;
        const bool isImportant = bang.hasMatch();
        if (isImportant)
            value = cssTrimmed(value.left(bang.capturedStart()));
        if (value.isEmpty())
            continue;
        if (name == "display"_L1 && (isImportant || !displayImportant)) {
            seen.displayNone = value == "none"_L1;
            displayImportant = isImportant;
        } else if (name == "visibility"_L1 && (isImportant || !visibleImportant)) {
            if (value == "visible"_L1 || value == "initial"_L1)
                seen.visible = true;
            else if (value == "hidden"_L1 || value == "collapse"_L1)
                seen.visible = false;
            else if (value == "inherit"_L1 || value == "unset"_L1 || value == "revert"_L1 ||
                     value == "revert-layer"_L1)
                seen.visible = std::nullopt;
            else
                continue;
            visibleImportant = isImportant;
        }
    }
    return seen;
}

bool isUnknownNamed(const GumboElement& element, const char* name) {
    GumboStringPiece tag = element.original_tag;
    if (element.tag != GUMBO_TAG_UNKNOWN || tag.length == 0)
        return false;
    gumbo_tag_from_original_text(&tag);
    return QByteArray(tag.data, qsizetype(tag.length)).compare(name, Qt::CaseInsensitive) == 0;
}

// The dialogs of a page gumbo read as standardPage() wrote it: elements of a tag of the same rules, which stand where
// the page's dialogs do.
struct Dialogs {
    GumboTag tag = GUMBO_TAG_UNKNOWN;
    std::vector<unsigned> starts; // in the page, in order

    bool holds(const GumboElement& element) const {
        return element.tag == tag && element.tag_namespace == GUMBO_NAMESPACE_HTML &&
               std::binary_search(starts.begin(), starts.end(), element.start_pos.offset);
    }
};

Seen tagContentOf(const GumboElement& element, Seen seen, const Dialogs* dialogs);

// What becomes of the text in element, which stands where text is `seen` so. What a style makes invisible, a
// descendant may make visible again; what display: none hides, none.
Seen contentOf(const GumboElement& element, Seen seen, const Dialogs* dialogs) {
    if (seen == Seen::Hidden || seen == Seen::Unchecked)
        return seen;
    // A drawing's or formula's text the view shows by design, also where a browser draws none of it.
    if (element.tag_namespace != GUMBO_NAMESPACE_HTML)
        return seen == Seen::Invisible ? seen : Seen::Unchecked;
    const StyleSeen style = styleSeen(element);
    if (gumbo_get_attribute(&element.attributes, "hidden") || style.displayNone)
        return Seen::Hidden;
    const Seen byTag = tagContentOf(element, Seen::Shown, dialogs);
    if (byTag != Seen::Shown)
        return byTag;
    return style.visible ? (*style.visible ? Seen::Shown : Seen::Invisible) : seen;
}

// What the element's tag makes of the text in it, which stands where text is `seen` so (shown).
Seen tagContentOf(const GumboElement& element, Seen seen, const Dialogs* dialogs) {
    // A dialog is drawn only when open, which without scripts only its open attribute makes it.
    if (dialogs && dialogs->holds(element))
        return gumbo_get_attribute(&element.attributes, "open") ? Seen::Shown : Seen::Hidden;
    switch (element.tag) {
    // Not displayed by a browser's own style sheet.
    case GUMBO_TAG_SCRIPT:
    case GUMBO_TAG_STYLE:
    case GUMBO_TAG_TEMPLATE:
    case GUMBO_TAG_NOEMBED:
    case GUMBO_TAG_NOFRAMES:
    case GUMBO_TAG_HEAD:
    case GUMBO_TAG_TITLE:
    case GUMBO_TAG_DATALIST:
    case GUMBO_TAG_PARAM:
    case GUMBO_TAG_RP:
    // An inline frame's content, which a browser does not show (its title stands in its place, standsFor). A player's
    // fallback content shows in a browser that plays nothing, as a canvas's does in one without scripts.
    case GUMBO_TAG_IFRAME:
        return Seen::Hidden;
    // A select shows its chosen options alone (standsFor, and texts() for the options); a list box of several
    // choices shows the others too.
    case GUMBO_TAG_SELECT:
        return gumbo_get_attribute(&element.attributes, "multiple") ? Seen::Unchecked : seen;
    default:
        return Seen::Shown;
    }
}

// The text of a node and all it holds but scripts, its white space collapsed.
QString collapsedText(const GumboNode* node) {
    QString text;
    std::vector<const GumboNode*> stack{node};
    while (!stack.empty()) {
        const GumboNode* n = stack.back();
        stack.pop_back();
        if (n->type == GUMBO_NODE_TEXT || n->type == GUMBO_NODE_WHITESPACE || n->type == GUMBO_NODE_CDATA)
            text += QString::fromUtf8(n->v.text.text);
        if (n->type != GUMBO_NODE_ELEMENT || n->v.element.tag == GUMBO_TAG_SCRIPT)
            continue;
        for (unsigned i = n->v.element.children.length; i-- > 0;)
            stack.push_back(static_cast<const GumboNode*>(n->v.element.children.data[i]));
    }
    return text.simplified();
}

// What a browser that draws no pictures and runs no scripts shows in place of a picture or form control, and whether
// it hides that text (a hidden input's value, a password's). Boxes ticked or not show no text of the page, and are
// not checked.
struct StandIn {
    QString text;
    bool hidden = false;
    std::vector<const GumboNode*> chosen = {}; // of a select: the options shown
};
std::optional<StandIn> standsFor(const GumboElement& element) {
    const auto value = [&element](const char* name) -> std::optional<QString> {
        const GumboAttribute* attribute = gumbo_get_attribute(&element.attributes, name);
        // A NUL right before the name makes it another name to the standard (U+FFFD and the name), where gumbo reads
        // the name alone.
        if (!attribute || (attribute->original_name.data && attribute->original_name.data[-1] == '\0'))
            return std::nullopt;
        return QString::fromUtf8(attribute->value);
    };
    switch (element.tag) {
    case GUMBO_TAG_IMG:
        return StandIn{value("alt").value_or(QString())};
    case GUMBO_TAG_IFRAME:
        return StandIn{value("title").value_or(QString())};
    case GUMBO_TAG_INPUT: {
        const QString type = value("type").value_or(QString()).trimmed().toLower();
        if (type == "hidden"_L1 || type == "password"_L1)
            return StandIn{value("value").value_or(QString()), true};
        if (type == "submit"_L1)
            return StandIn{value("value").value_or(u"Submit"_s)};
        if (type == "reset"_L1)
            return StandIn{value("value").value_or(u"Reset"_s)};
        if (type == "image"_L1)
            return StandIn{value("alt").value_or(QString())};
        if (type == "checkbox"_L1 || type == "radio"_L1 || type == "file"_L1 || type == "range"_L1 ||
            type == "color"_L1)
            return std::nullopt;
        return StandIn{value("value").value_or(QString())};
    }
    case GUMBO_TAG_SELECT: {
        // The standard's selectedness: the last option marked selected, else the first not disabled; of a select of
        // several choices, those marked selected.
        std::vector<const GumboNode*> options;
        for (unsigned i = 0; i < element.children.length; ++i) {
            const auto* child = static_cast<const GumboNode*>(element.children.data[i]);
            if (child->type != GUMBO_NODE_ELEMENT)
                continue;
            if (child->v.element.tag == GUMBO_TAG_OPTION)
                options.push_back(child);
            if (child->v.element.tag == GUMBO_TAG_OPTGROUP)
                for (unsigned j = 0; j < child->v.element.children.length; ++j) {
                    const auto* inner = static_cast<const GumboNode*>(child->v.element.children.data[j]);
                    if (inner->type == GUMBO_NODE_ELEMENT && inner->v.element.tag == GUMBO_TAG_OPTION)
                        options.push_back(inner);
                }
        }
        const auto has = [](const GumboNode* option, const char* name) {
            return gumbo_get_attribute(&option->v.element.attributes, name) != nullptr;
        };
        const auto labelOf = [](const GumboNode* option) {
            const GumboAttribute* label = gumbo_get_attribute(&option->v.element.attributes, "label");
            const QString text = label ? QString::fromUtf8(label->value).simplified() : QString();
            return text.isEmpty() ? collapsedText(option) : text;
        };
        StandIn standIn;
        if (gumbo_get_attribute(&element.attributes, "multiple")) {
            for (const GumboNode* option : options)
                if (has(option, "selected"))
                    standIn.chosen.push_back(option);
        } else if (const auto last = std::find_if(options.rbegin(), options.rend(),
                                                  [&](const GumboNode* o) { return has(o, "selected"); });
                   last != options.rend()) {
            standIn.chosen.push_back(*last);
        } else if (const auto first = std::find_if(options.begin(), options.end(),
                                                   [&](const GumboNode* o) { return !has(o, "disabled"); });
                   first != options.end()) {
            standIn.chosen.push_back(*first);
        }
        QStringList labels;
        for (const GumboNode* option : standIn.chosen)
            labels += labelOf(option);
        standIn.text = labels.join(", "_L1);
        return standIn;
    }
    default:
        return std::nullopt;
    }
}

// A closed details element shows its first summary alone.
bool isClosedDetails(const GumboNode* node) {
    return node->type == GUMBO_NODE_ELEMENT && node->v.element.tag == GUMBO_TAG_DETAILS &&
           !gumbo_get_attribute(&node->v.element.attributes, "open");
}

// Where a browser draws a part of a table that it does not draw in the page's order: a caption above the table, the
// first head (thead) before its other rows, the first foot (tfoot) after them. Each such part around a text adds the
// place in the page at which it is drawn; texts are drawn in the order of these places and then their offsets.
using DrawnAt = std::vector<unsigned>;

struct Shown {
    QString text;                   // as read, UTF-8 decoded
    unsigned offset = 0;            // in the page's UTF-8 bytes
    const GumboNode* row = nullptr; // the outermost table row around it
    bool hidden = false;            // a browser hides it
    DrawnAt drawnAt = {};           // of the table parts around it that a browser draws elsewhere
    bool fostered = false;          // stood in a table outside any cell, moved before the table by the standard
};

bool drawnBefore(const Shown& a, const Shown& b) {
    DrawnAt first = a.drawnAt;
    first.push_back(a.offset);
    DrawnAt second = b.drawnAt;
    second.push_back(b.offset);
    return first < second;
}

bool isShownElement(const GumboNode* node, GumboTag tag) {
    return node->type == GUMBO_NODE_ELEMENT && node->v.element.tag == tag &&
           !gumbo_get_attribute(&node->v.element.attributes, "hidden");
}

// The parts of a table that a browser draws elsewhere than in the page's order, and where it draws them.
class TableParts {
public:
    explicit TableParts(const GumboNode* table) : m_table(table->v.element) {
        for (unsigned i = 0; i < m_table.children.length; ++i) {
            const auto* part = static_cast<const GumboNode*>(m_table.children.data[i]);
            if (!m_head && isShownElement(part, GUMBO_TAG_THEAD))
                m_head = part;
            if (!m_foot && isShownElement(part, GUMBO_TAG_TFOOT))
                m_foot = part;
            m_captioned = m_captioned || isShownElement(part, GUMBO_TAG_CAPTION);
        }
    }
    bool drawsPartsElsewhere() const { return m_head || m_foot || m_captioned; }
    std::optional<unsigned> drawnAt(const GumboNode* child) const {
        if (isShownElement(child, GUMBO_TAG_CAPTION))
            return m_table.start_pos.offset; // "<table": no text starts there
        if (child == m_head)
            return m_table.start_pos.offset + 1;
        if (child == m_foot) // at the table's end tag, or the end of the page
            return m_table.end_pos.offset > m_table.start_pos.offset ? m_table.end_pos.offset : ~0U;
        return std::nullopt;
    }

private:
    const GumboElement& m_table;
    const GumboNode* m_head = nullptr;
    const GumboNode* m_foot = nullptr;
    bool m_captioned = false;
};

const GumboVector* childrenOf(const GumboNode* node) {
    if (node->type == GUMBO_NODE_DOCUMENT)
        return &node->v.document.children;
    if (node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE)
        return &node->v.element.children;
    return nullptr;
}

// Whether node is text that holds no markup, whatever it holds: a comment, or the text of a script, style, textarea,
// title and the like, or of all that follows a plaintext start tag.
bool isLiteral(const GumboNode* node) {
    if (node->type == GUMBO_NODE_COMMENT || node->type == GUMBO_NODE_CDATA)
        return true;
    if (node->type != GUMBO_NODE_TEXT || !node->parent || node->parent->type != GUMBO_NODE_ELEMENT)
        return false;
    const GumboElement& parent = node->parent->v.element;
    if (parent.tag_namespace == GUMBO_NAMESPACE_HTML)
        switch (parent.tag) {
        case GUMBO_TAG_SCRIPT:
        case GUMBO_TAG_STYLE:
        case GUMBO_TAG_TEXTAREA:
        case GUMBO_TAG_TITLE:
        case GUMBO_TAG_XMP:
        case GUMBO_TAG_IFRAME:
        case GUMBO_TAG_NOEMBED:
        case GUMBO_TAG_NOFRAMES:
            return true;
        default:
            break;
        }
    for (const GumboNode* n = node->parent; n && n->type == GUMBO_NODE_ELEMENT; n = n->parent)
        if (n->v.element.tag == GUMBO_TAG_PLAINTEXT && n->v.element.tag_namespace == GUMBO_NAMESPACE_HTML)
            return true;
    return false;
}

QList<Shown> texts(const GumboNode* root, bool browser, const char* page = nullptr, bool* partsMoved = nullptr,
                   const Dialogs* dialogs = nullptr);

// Where markup the standard drops (an end tag with nothing open to end, a second <body>, a doctype in
// mid-page) stood in a run of text: its start, or npos.
std::size_t markupAt(std::string_view source, std::size_t from) {
    for (std::size_t i = source.find('<', from); i != std::string_view::npos; i = source.find('<', i + 1)) {
        const char next = i + 1 < source.size() ? source[i + 1] : 0;
        if ((next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z') || next == '/' || next == '!' ||
            next == '?')
            return i;
    }
    return std::string_view::npos;
}

// Just past the markup that starts at `at` (a quoted attribute value may hold a '>').
std::size_t markupEnd(std::string_view source, std::size_t at) {
    char quote = 0;
    for (std::size_t i = at + 1; i < source.size(); ++i) {
        if (quote) {
            quote = source[i] == quote ? 0 : quote;
        } else if ((source[i] == '"' || source[i] == '\'') && source[i - 1] == '=') {
            quote = source[i];
        } else if (source[i] == '>') {
            return i + 1;
        }
    }
    return source.size();
}

// A text with markup dropped inside it, in the pieces around that markup, each read alone as the standard
// reads text. The standard joins the text around such markup into one, libxml2 may show some of the markup as
// text ("</>" as ">"): that is no text lost, so each piece is looked for on its own.
void addPieces(const GumboNode* node, const GumboNode* row, const DrawnAt& at, bool fostered, const char* page,
               QList<Shown>& out) {
    const std::string_view source(node->v.text.original_text.data, node->v.text.original_text.length);
    const unsigned offset = unsigned(source.data() - page);
    std::size_t start = 0;
    while (start < source.size()) {
        const std::size_t markup = std::min(markupAt(source, start), source.size());
        const QByteArray piece(source.data() + start, qsizetype(markup - start));
        QString text;
        for (const Shown& shown : texts(read(piece)->document, true))
            if (!shown.hidden)
                text += shown.text;
        out.append({text, offset + unsigned(start), row, false, at, fostered});
        start = markup < source.size() ? markupEnd(source, markup) : markup;
    }
}

// The texts of the tree in tree order; with `browser`, those a browser without scripts shows and, marked hidden,
// those it hides. With the `page` the tree was read from, texts with dropped markup inside come in pieces
// (addPieces). A stack rather than recursion: pages nest thousands deep.
QList<Shown> texts(const GumboNode* root, bool browser, const char* page, bool* partsMoved, const Dialogs* dialogs) {
    struct Place {
        const GumboNode* node;
        const GumboNode* row;
        Seen seen;
        DrawnAt at;
        bool fostered;
    };
    QList<Shown> out;
    std::vector<Place> stack{{root, nullptr, Seen::Shown, {}, false}};
    while (!stack.empty()) {
        auto [node, row, seen, at, fostered] = std::move(stack.back());
        stack.pop_back();
        if (seen == Seen::Unchecked)
            continue;
        if ((node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_CDATA) && isHiddenSeen(seen)) {
            out.append({QString::fromUtf8(node->v.text.text), node->v.text.start_pos.offset, row, true, at, fostered});
            continue;
        }
        if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_CDATA) {
            // Text with no markup in it: an xmp's, a textarea's and the like, and all that follows a plaintext start
            // tag, also where the formatting elements open before it were opened again inside it.
            const bool raw = isLiteral(node);
            const std::string_view source(node->v.text.original_text.data, node->v.text.original_text.length);
            if (page && node->type == GUMBO_NODE_TEXT && !raw &&
                markupAt(source, 0) != std::string_view::npos) {
                addPieces(node, row, at, fostered, page, out);
                continue;
            }
            out.append({QString::fromUtf8(node->v.text.text), node->v.text.start_pos.offset, row, false, at, fostered});
            continue;
        }
        const GumboVector* children = childrenOf(node);
        if (!children)
            continue; // comments; white space does not count
        const Seen around = seen;
        if (node != root && browser)
            seen = contentOf(node->v.element, seen, dialogs);
        // Of a select's content, the options not chosen are hidden, the chosen ones shown in its place (standsFor),
        // and what stands between options unchecked: libxml2, which reads HTML 4, may end a select elsewhere in
        // garbled markup (in a quoted value, say), and what a browser holds in the select it then shows.
        const GumboNode* select = nullptr;
        if (browser && seen == Seen::Shown && node->type == GUMBO_NODE_ELEMENT) {
            if (node->v.element.tag == GUMBO_TAG_SELECT)
                select = node;
            else if (node->v.element.tag == GUMBO_TAG_OPTGROUP && node->parent &&
                     node->parent->type == GUMBO_NODE_ELEMENT && node->parent->v.element.tag == GUMBO_TAG_SELECT)
                select = node->parent;
        }
        std::vector<const GumboNode*> chosen;
        if (select)
            if (const auto standIn = standsFor(select->v.element))
                chosen = standIn->chosen;
        if (node != root && browser && node->type == GUMBO_NODE_ELEMENT)
            if (const auto standIn = standsFor(node->v.element); standIn && !standIn->text.isEmpty()) {
                // Hidden where the element is: not what its tag hides of its content (a frame's).
                const StyleSeen style = styleSeen(node->v.element);
                const bool invisible = style.visible ? !*style.visible : around == Seen::Invisible;
                const bool hidden = standIn->hidden || around == Seen::Hidden || invisible || style.displayNone ||
                                    gumbo_get_attribute(&node->v.element.attributes, "hidden");
                // A select's after the options it holds, so that one not chosen shown before it counts as shown.
                const GumboElement& element = node->v.element;
                const bool select = element.tag == GUMBO_TAG_SELECT;
                const unsigned offset = select && element.end_pos.offset > element.start_pos.offset
                                            ? element.end_pos.offset
                                            : element.start_pos.offset;
                out.append({standIn->text, offset, row, hidden, at, fostered});
            }
        if (!row && node->type == GUMBO_NODE_ELEMENT && node->v.element.tag == GUMBO_TAG_TR)
            row = node;
        // Of a closed details element, all but its first summary is hidden.
        const bool closed = browser && seen == Seen::Shown && isClosedDetails(node);
        const GumboNode* summary = nullptr;
        for (unsigned i = 0; closed && !summary && i < children->length; ++i) {
            const auto* child = static_cast<const GumboNode*>(children->data[i]);
            if (child->type == GUMBO_NODE_ELEMENT && child->v.element.tag == GUMBO_TAG_SUMMARY)
                summary = child;
        }
        std::optional<TableParts> table;
        if (browser && node->type == GUMBO_NODE_ELEMENT && node->v.element.tag == GUMBO_TAG_TABLE)
            table.emplace(node);
        if (table && partsMoved && table->drawsPartsElsewhere())
            *partsMoved = true;
        unsigned tableAfter = ~0U; // where the first table after the child starts in the page
        for (unsigned i = children->length; i-- > 0;) {
            const auto* child = static_cast<const GumboNode*>(children->data[i]);
            DrawnAt childAt = at;
            if (const auto elsewhere = table ? table->drawnAt(child) : std::nullopt)
                childAt.push_back(*elsewhere);
            // What stands before a table in the tree but after its start in the page was moved out of it.
            const bool element = child->type == GUMBO_NODE_ELEMENT || child->type == GUMBO_NODE_TEMPLATE;
            const unsigned start = element ? child->v.element.start_pos.offset : child->v.text.start_pos.offset;
            Seen childSeen = closed && child != summary ? Seen::Hidden : seen;
            if (select) {
                const bool option = element && child->v.element.tag == GUMBO_TAG_OPTION;
                const bool group = element && child->v.element.tag == GUMBO_TAG_OPTGROUP && node == select;
                childSeen = option ? (std::find(chosen.begin(), chosen.end(), child) != chosen.end() ? Seen::Unchecked
                                                                                                    : Seen::Hidden)
                            : group ? seen
                                    : Seen::Unchecked;
            }
            stack.push_back({child, row, childSeen, std::move(childAt), fostered || start > tableAfter});
            if (element && child->v.element.tag == GUMBO_TAG_TABLE)
                tableAfter = std::min(tableAfter, start);
        }
    }
    return out;
}

// Where `shown` holds, from pos, the start of `text` (possibly none of it) and then an ellipsis: the
// ellipsis's place, or -1.
qsizetype cutAt(const QString& shown, qsizetype pos, const QString& text) {
    for (qsizetype k = 0; k < text.size() && pos + k < shown.size(); ++k) {
        if (shown[pos + k] == kEllipsis)
            return pos + k;
        if (shown[pos + k] != text[k])
            return -1;
    }
    return -1;
}

QString lost(const QByteArray& page, const Shown& missing, const QString& normalised, const QString& shown,
             qsizetype pos, const char* what = "lost text") {
    const qsizetype at = missing.offset;
    const qsizetype from = std::max<qsizetype>(0, at - 4 * kContext);
    const QString before = QString::fromUtf8(page.mid(from, at - from));
    const QString after = QString::fromUtf8(page.mid(at, 4 * kContext));
    return QStringLiteral(
               "%1 \"%2\" at byte %3 of the page\n  page:  ...%4[[%5]]...\n  shown (white space "
               "left out) where it was due:  ...%6[[here]]%7...")
        .arg(QLatin1StringView(what), normalised.left(2 * kContext))
        .arg(at)
        .arg(before.right(kContext), after.left(kContext),
             shown.mid(std::max<qsizetype>(0, pos - kContext), std::min(pos, kContext)),
             shown.mid(pos, kContext));
}

// The texts a browser shows and hides (expected, in the order looked for) against the rewriter's text.
ReadingCheck match(const QByteArray& page, const QList<Shown>& expected, const QString& shown, bool partsMoved) {
    Normaliser normalise;
    Normaliser normaliseHidden;
    qsizetype pos = 0;                 // in shown, just after the last text found
    const GumboNode* cutRow = nullptr; // the table row cut at the ellipsis at pos, if any
    bool atCut = false;                // pos stands on the ellipsis of a cut, which is none of the page's text
    // The hidden texts since the last text found, each with where the text shown after that begins.
    std::vector<std::tuple<const Shown*, QString, qsizetype>> hidden;
    // Whether one of them is shown whole before `end`, where the next text shown stands.
    const auto hiddenShown = [&](qsizetype end) -> std::optional<ReadingCheck> {
        for (const auto& [text, wanted, from] : hidden)
            if (QStringView(shown).mid(from, std::max<qsizetype>(0, end - from)).contains(wanted))
                return ReadingCheck{false, lost(page, *text, wanted, shown, from, "shown text a browser hides")};
        hidden.clear();
        return std::nullopt;
    };
    for (const Shown& text : std::as_const(expected)) {
        if (text.hidden) {
            if (QString wanted = normaliseHidden(text.text); !wanted.isEmpty())
                hidden.emplace_back(&text, std::move(wanted), atCut ? pos + 1 : pos);
            continue;
        }
        const QString wanted = normalise(text.text);
        if (wanted.isEmpty())
            continue;
        if (text.fostered && partsMoved && shown.contains(wanted))
            continue;
        const qsizetype cut = cutAt(shown, pos, wanted);
        const bool pageCut = cut >= 0 && cut == shown.size() - 1;
        // A text that stands whole where it was due holds that ellipsis itself (windows-1252's byte 0x85 too): the
        // row goes on after it.
        const bool rowCut = cut >= 0 && text.row && (!cutRow || cutRow == text.row) &&
                            !QStringView(shown).mid(cut + 1).startsWith(wanted) &&
                            !QStringView(shown).mid(pos).startsWith(wanted);
        // (A text cut short starts where it was due, at pos.)
        const qsizetype found = pageCut || rowCut ? pos : shown.indexOf(wanted, pos);
        if (found < 0)
            return {false, lost(page, text, wanted, shown, pos)};
        if (const auto failed = hiddenShown(found))
            return *failed;
        if (pageCut) {
            pos = cut; // the page ends here, cut short
        } else if (rowCut) {
            cutRow = text.row; // a row cut short
            pos = cut;
        } else {
            pos = found + wanted.size();
            cutRow = nullptr;
        }
        atCut = pageCut || rowCut;
    }
    if (const auto failed = hiddenShown(shown.size()))
        return *failed;
    return {};
}

} // namespace

ReadingCheck checkReading(const QByteArray& bytes) {
    return checkReading(network::decodeText(bytes, QByteArray()));
}

ReadingCheck compareReading(const QByteArray& bytes, QStringView shown) {
    return compareReading(network::decodeText(bytes, QByteArray()), shown);
}

ReadingCheck checkReading(QStringView html) {
    return compareReading(html, htmlsanitiser::sanitise(html));
}

// Where the page holds a tag of this name (letters, in lower case) as the tokenizer might read one.
bool holdsTag(QByteArrayView page, QByteArrayView name) {
    for (qsizetype at = page.indexOf('<'); at >= 0; at = page.indexOf('<', at + 1)) {
        const qsizetype from = at + 1 + (at + 1 < page.size() && page[at + 1] == '/' ? 1 : 0);
        if (page.size() - from >= name.size() && page.sliced(from, name.size()).compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Where text of the page stands that the tokenizer reads as no tag, whatever it holds: comments, attribute values (in
// a start or end tag, which counts whole), the text of a script, style, textarea, title and the like (the text of
// other elements holds no "</" and a letter but where markup was dropped).
std::vector<std::pair<unsigned, unsigned>> noTagSpans(const GumboNode* document) {
    std::vector<std::pair<unsigned, unsigned>> spans;
    std::vector<const GumboNode*> stack{document};
    while (!stack.empty()) {
        const GumboNode* node = stack.back();
        stack.pop_back();
        if (isLiteral(node))
            spans.emplace_back(node->v.text.start_pos.offset,
                               node->v.text.start_pos.offset + unsigned(node->v.text.original_text.length));
        if (node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE) {
            const GumboElement& element = node->v.element;
            // (But the tag's own "<".)
            if (element.original_tag.length > 0)
                spans.emplace_back(element.start_pos.offset + 1,
                                   element.start_pos.offset + unsigned(element.original_tag.length));
            if (element.original_end_tag.length > 0)
                spans.emplace_back(element.end_pos.offset + 1,
                                   element.end_pos.offset + unsigned(element.original_end_tag.length));
        }
        if (const GumboVector* children = childrenOf(node))
            for (unsigned i = 0; i < children->length; ++i)
                stack.push_back(static_cast<const GumboNode*>(children->data[i]));
    }
    std::sort(spans.begin(), spans.end());
    return spans;
}

// Whether an element is of the standard's special category (which an end tag of another name does not pass).
bool isSpecial(const GumboNode* node) {
    const GumboElement& element = node->v.element;
    if (element.tag_namespace == GUMBO_NAMESPACE_MATHML)
        return element.tag == GUMBO_TAG_MI || element.tag == GUMBO_TAG_MO || element.tag == GUMBO_TAG_MN ||
               element.tag == GUMBO_TAG_MS || element.tag == GUMBO_TAG_MTEXT || element.tag == GUMBO_TAG_ANNOTATION_XML;
    if (element.tag_namespace == GUMBO_NAMESPACE_SVG)
        return element.tag == GUMBO_TAG_FOREIGNOBJECT || element.tag == GUMBO_TAG_DESC || element.tag == GUMBO_TAG_TITLE;
    static const std::vector<GumboTag> special = [] {
        std::vector<GumboTag> tags;
        for (const char* name :
             {"address", "applet", "area", "article", "aside", "base", "basefont", "bgsound", "blockquote", "body", "br",
              "button", "caption", "center", "col", "colgroup", "dd", "details", "dir", "div", "dl", "dt", "embed",
              "fieldset", "figcaption", "figure", "footer", "form", "frame", "frameset", "h1", "h2", "h3", "h4", "h5",
              "h6", "head", "header", "hgroup", "hr", "html", "iframe", "img", "input", "keygen", "li", "link",
              "listing", "main", "marquee", "menu", "meta", "nav", "noembed", "noframes", "noscript", "object", "ol",
              "p", "param", "plaintext", "pre", "script", "section", "select", "source", "style", "summary", "table",
              "tbody", "td", "template", "textarea", "tfoot", "th", "thead", "title", "tr", "track", "ul", "wbr",
              "xmp"})
            if (const GumboTag tag = gumbo_tag_enum(name); tag != GUMBO_TAG_UNKNOWN)
                tags.push_back(tag);
        return tags;
    }();
    return std::find(special.begin(), special.end(), element.tag) != special.end();
}

// An element's name as the page writes it, lower case.
QByteArray nameOf(const GumboElement& element) {
    GumboStringPiece name = element.original_tag;
    gumbo_tag_from_original_text(&name);
    return QByteArray(name.data, qsizetype(name.length)).toLower();
}

// gumbo takes every element it does not know for one another's (its tags' number, which they share): an end tag of a
// name it does not know ends the nearest element of any name it does not know, where the standard ignores it unless an
// element of its own name stands open before any of its special category. Where gumbo ends an element at such an end
// tag that the standard ignores, the end tag is written "<!" instead of "</", a comment to both; answers whether one
// was (the first such in the page).
bool ignoreUnknownEndTag(QByteArray& page, const GumboNode* document,
                         const std::vector<std::pair<unsigned, unsigned>>& noTags) {
    for (qsizetype at = page.indexOf("</"); at >= 0; at = page.indexOf("</", at + 2)) {
        qsizetype end = at + 2;
        while (end < page.size() && !QChar::isSpace(uchar(page[end])) && page[end] != '/' && page[end] != '>')
            ++end;
        const QByteArray name = page.mid(at + 2, end - at - 2).toLower();
        if (name.isEmpty() || !std::isalpha(uchar(name[0])) || gumbo_tag_enum(name.constData()) != GUMBO_TAG_UNKNOWN)
            continue;
        const auto span = std::upper_bound(noTags.begin(), noTags.end(), std::pair(unsigned(at), ~0U));
        if (span != noTags.begin() && std::prev(span)->second > unsigned(at))
            continue;
        // The elements open at the end tag, outermost first, and whether gumbo ends one there.
        std::vector<const GumboNode*> open;
        bool ended = false;
        for (const GumboNode* node = document; node;) {
            const GumboVector* children = childrenOf(node);
            const GumboNode* inner = nullptr;
            for (unsigned i = 0; children && i < children->length; ++i) {
                const auto* child = static_cast<const GumboNode*>(children->data[i]);
                if (child->type != GUMBO_NODE_ELEMENT)
                    continue;
                // (One that the parser made, html, head, body, starts where it was made, and may end nowhere.)
                const GumboElement& element = child->v.element;
                if (element.start_pos.offset <= unsigned(at) &&
                    (element.end_pos.offset >= unsigned(at) || element.end_pos.offset == 0))
                    inner = child;
            }
            if (inner) {
                open.push_back(inner);
                ended = ended || inner->v.element.end_pos.offset == unsigned(at);
            }
            node = inner;
        }
        bool ignored = true;
        for (auto node = open.rbegin(); node != open.rend(); ++node) {
            if ((*node)->v.element.original_tag.length > 0 && nameOf((*node)->v.element) == name) {
                ignored = false;
                break;
            }
            if ((*node)->v.element.tag_namespace == GUMBO_NAMESPACE_HTML && isSpecial(*node))
                break;
        }
        if (ignored && ended) {
            page[at + 1] = '!';
            return true;
        }
    }
    return false;
}

// The page as gumbo reads it as the standard does, of the same bytes but for tags written otherwise, each of as many
// characters, so that every offset stays the page's; and the page's dialogs in it.
// - gumbo reads HTML from before dialogs: a dialog is an element it does not know, whose start tag closes no
//   paragraph, and whose end tag it ignores where an element such as a div or button stands open in the dialog (and
//   what follows stays in the dialog, hidden). The standard reads both as those of a header or section: the start tag
//   closes a paragraph open in button scope, the end tag ends the dialog where it is in scope, all inside it with it.
//   So each dialog's start tag (of an element of HTML) and each "</dialog" the tokenizer reads as a tag is written
//   with the name of such an element of six letters that the page holds no tag of (header, footer, hgroup, figure).
// - gumbo reads "</p>" and "</br>" in a drawing or formula as ordinary end tags (an HTML p or br put in the foreign
//   element, which stays open), where the standard now ends the drawing or formula there and reads them as HTML: the
//   first is written "<p/>" or "<br/>" (a paragraph opened where one ends, holding no text either way) and the page
//   read again, until none is left.
// - gumbo ends elements it does not know at end tags of other names (ignoreUnknownEndTag()).
QByteArray standardPage(const QByteArray& original, Dialogs& dialogs) {
    QByteArray page = original;
    const std::array<std::pair<const char*, GumboTag>, 4> names{
        {{"header", GUMBO_TAG_HEADER}, {"footer", GUMBO_TAG_FOOTER}, {"hgroup", GUMBO_TAG_HGROUP},
         {"figure", GUMBO_TAG_FIGURE}}};
    const auto name = std::find_if(names.begin(), names.end(), [&](const auto& n) { return !holdsTag(original, n.first); });
    const auto& [blockName, blockTag] = name == names.end() ? names.front() : *name;
    dialogs = Dialogs{blockTag, {}};
    for (bool renamed = false;;) {
        const Tree tree = read(page);
        std::vector<unsigned> starts;
        unsigned foreignEnd = ~0U;
        std::vector<const GumboNode*> stack{tree->document};
        while (!stack.empty()) {
            const GumboNode* node = stack.back();
            stack.pop_back();
            const GumboVector* children = childrenOf(node);
            if (node->type == GUMBO_NODE_ELEMENT && node->v.element.tag_namespace == GUMBO_NAMESPACE_HTML) {
                const GumboElement& element = node->v.element;
                const unsigned at = element.start_pos.offset;
                if (isUnknownNamed(element, "dialog") && element.original_tag.length > 0)
                    starts.push_back(at);
                if ((element.tag == GUMBO_TAG_P || element.tag == GUMBO_TAG_BR) &&
                    (node->parse_flags & GUMBO_INSERTION_CONVERTED_FROM_END_TAG) != 0 && node->parent &&
                    node->parent->type == GUMBO_NODE_ELEMENT &&
                    node->parent->v.element.tag_namespace != GUMBO_NAMESPACE_HTML)
                    foreignEnd = std::min(foreignEnd, at);
            }
            if (children)
                for (unsigned i = 0; i < children->length; ++i)
                    stack.push_back(static_cast<const GumboNode*>(children->data[i]));
        }
        if (!starts.empty() || !renamed) {
            renamed = true;
            for (const unsigned at : starts)
                if (QByteArrayView(page).sliced(at).startsWith('<'))
                    std::memcpy(page.data() + at + 1, blockName, 6);
            const std::vector<std::pair<unsigned, unsigned>> spans = noTagSpans(tree->document);
            for (qsizetype at = page.indexOf("</"); at >= 0; at = page.indexOf("</", at + 2)) {
                const QByteArrayView rest = QByteArrayView(page).sliced(at + 2);
                if (rest.size() < 6 || rest.first(6).compare("dialog", Qt::CaseInsensitive) != 0 ||
                    (rest.size() > 6 && !QChar::isSpace(rest[6]) && rest[6] != '/' && rest[6] != '>'))
                    continue;
                const auto span = std::upper_bound(spans.begin(), spans.end(), std::pair(unsigned(at), ~0U));
                if (span != spans.begin() && std::prev(span)->second > unsigned(at))
                    continue; // text, a comment or a tag's attributes
                std::memcpy(page.data() + at + 2, blockName, 6);
            }
            if (!starts.empty())
                continue;
        }
        if (foreignEnd == ~0U) {
            if (ignoreUnknownEndTag(page, tree->document, noTagSpans(tree->document)))
                continue;
            break;
        }
        const QByteArrayView at = QByteArrayView(page).sliced(foreignEnd);
        if (at.size() >= 4 && at.first(4).compare("</p>", Qt::CaseInsensitive) == 0)
            std::memcpy(page.data() + foreignEnd, "<p/>", 4);
        else if (at.size() >= 5 && at.first(5).compare("</br>", Qt::CaseInsensitive) == 0)
            std::memcpy(page.data() + foreignEnd, "<br/>", 5);
        else
            break; // an end tag written otherwise ("</p >"): read as gumbo reads it
    }
    // The dialogs as the last reading has them.
    const Tree tree = read(page);
    std::vector<const GumboNode*> stack{tree->document};
    while (!stack.empty()) {
        const GumboNode* node = stack.back();
        stack.pop_back();
        if (node->type == GUMBO_NODE_ELEMENT && node->v.element.tag == blockTag &&
            QByteArrayView(original).sliced(node->v.element.start_pos.offset).first(std::min<qsizetype>(
                7, original.size() - node->v.element.start_pos.offset)).compare("<dialog", Qt::CaseInsensitive) == 0)
            dialogs.starts.push_back(node->v.element.start_pos.offset);
        if (const GumboVector* children = childrenOf(node))
            for (unsigned i = 0; i < children->length; ++i)
                stack.push_back(static_cast<const GumboNode*>(children->data[i]));
    }
    std::sort(dialogs.starts.begin(), dialogs.starts.end());
    return page;
}

ReadingCheck compareReading(QStringView html, QStringView shownHtml) {
    const QByteArray original = html.toUtf8();
    Dialogs dialogs;
    const QByteArray page = standardPage(original, dialogs);
    const Tree browser = read(page);
    // Where a table has parts drawn elsewhere, the text the standard moves out of it may stand, as libxml2 reads the
    // page, in such a part: it is placed, not lost, wherever the rewriter shows it.
    bool partsMoved = false;
    QList<Shown> expected = texts(browser->document, true, page.constData(), &partsMoved, &dialogs);
    std::stable_sort(expected.begin(), expected.end(),
                     [](const Shown& a, const Shown& b) { return a.offset < b.offset; });
    QList<Shown> drawn = expected;
    std::stable_sort(drawn.begin(), drawn.end(), drawnBefore);

    // What the rewriter writes for the view alone (a list item's number, say) is no text of the page's, shown or hidden.
    const Tree rewritten = read(htmlsanitiser::withLayoutMarked(shownHtml).toUtf8());
    Normaliser normaliseShown;
    QString shown;
    for (const Shown& text : texts(rewritten->document, false))
        shown += normaliseShown(text.text);

    // A table whose parts libxml2 nests otherwise than a browser (a body inside its foot) is shown in the page's order.
    const ReadingCheck asDrawn = match(original, drawn, shown, partsMoved);
    if (asDrawn.passed || !partsMoved)
        return asDrawn;
    const ReadingCheck asInPage = match(original, expected, shown, partsMoved);
    return asInPage.passed ? asInPage : asDrawn;
}

} // namespace testsupport
