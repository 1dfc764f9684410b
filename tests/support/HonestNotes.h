#pragma once
// Version notes as a maker writes them, for tests and benchmarks of what an honest page costs the page view: a
// heading per version with its release date and links, a list of its changes in English, each change with one emoji
// as release notes put them (some thirty different ones, the same kind of change with the same few), a table of the
// changes in five columns every fifth version, and the first changes again in three other languages, one of German,
// French and Spanish, one of Japanese, Chinese and Korean, and one of Arabic, Hebrew (both right to left) and
// Russian. The same size gives the same bytes on every run and every machine.
//
//   server.setRoute("/store/getnews.php", {.headers = {{"Content-Type", "text/html; charset=utf-8"}},
//                                          .body = testsupport::honestNotes(56 * 1024)});

#include <QByteArray>

namespace testsupport {

// Version notes in UTF-8 HTML, newest version first, of at most bytes and short of it by less than one list item or
// table row with the tags that open and close it (for sizes above a few hundred bytes); the last version ends after
// a whole item, heading or row, its elements closed.
QByteArray honestNotes(qint64 bytes);

// Version notes of another maker's habit: for each version a heading, its release date and a table of its changes
// in 7 rows (a heading row and six changes) and 3 columns, and nothing else; 248 versions fit in 250 KB. Sized as
// honestNotes is.
QByteArray honestTabledNotes(qint64 bytes);

// The languages of honestArticle. Arabic is written with its numbers in digits or in words.
enum class ArticleLanguage { Japanese, ArabicWithDigits, ArabicWithoutDigits, Hindi, Chinese, Korean, Hebrew, Thai };

// A knowledge-base article in one language as a maker writes it: numbered sections, each a heading, paragraphs of
// ordinary sentences, a list whose items each begin with an emoji, a small table (3 x 3) and a link to related
// articles, repeated to the size. Sized as honestNotes is; the same on every call.
QByteArray honestArticle(ArticleLanguage language, qint64 bytes);

} // namespace testsupport
