#pragma once
// How much text a thread shapes: the characters Qt lays out into glyphs for a measurement (QFontMetrics,
// QTextLayout) or for drawing (QPainter::drawText) alike. Every measurement or drawing of a string pays here for
// each of its characters, whoever makes it, so a test of what a text costs counts it around the call and catches
// a whole text measured or drawn anywhere, also by code that goes around the program's own measuring.
//
//     const testsupport::ShapedText shaped;
//     place(text);
//     QVERIFY(shaped.characters() <= 1000);
//     QVERIFY(shaped.longestRun() <= 200);

#include <QtGlobal>

namespace testsupport {

// Counts what this thread shapes while it lives. Counts may be nested.
class ShapedText {
public:
    ShapedText();
    ~ShapedText();
    ShapedText(const ShapedText&) = delete;
    ShapedText& operator=(const ShapedText&) = delete;

    // The characters shaped so far.
    qint64 characters() const { return m_characters; }
    // The most characters shaped at once: a text measured or drawn whole is shaped in runs of thousands of
    // characters (Qt cuts a run at 4,096) however little of it shows.
    qint64 longestRun() const { return m_longestRun; }

    // Called for each run shaped on this thread.
    static void shaped(qint64 characters);

private:
    ShapedText* m_outer;
    qint64 m_characters = 0;
    qint64 m_longestRun = 0;
};

} // namespace testsupport
