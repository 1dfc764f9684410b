// Pages of pictures (the characters only the colour font draws) are cut by the rewriter's count of what decoding
// and painting them costs, as HTML and as plain text.

#include "ui/PageView.h"
#include "support/ColourFont.h"
#include "support/PageCost.h"
#include "support/PageTests.h"
#include "support/TestMain.h"
#include "support/TimeLimits.h"

#include <QHash>
#include <QSignalSpy>

using testsupport::layoutYardsticks;
using testsupport::pageWaitMs;
using testsupport::rewriteWork;
using testsupport::ServerRoute;
using testsupport::shown;

class TestPagePictures : public testsupport::PageServerTest {
    Q_OBJECT

private slots:
    // A page of the characters only the colour font draws (read from the installed fonts, not from a list), as
    // large as a reply may be, as HTML or as plain text: the layout decodes and the window paints a picture for each
    // different one, so the view shows at most 500 of them, 125 inside two tables, and ends in an ellipsis. Each is
    // counted as the layout draws it; the tag characters of a sequence make one picture.
    void aPageOfColourFontCharactersIsCut_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("most");
        QTest::addColumn<bool>("plain"); // sent as plain text
        QTest::newRow("in a paragraph") << QStringLiteral("<p>") << 500 << false;
        QTest::newRow("in two tables") << QStringLiteral("<table border=1><tr><td>").repeated(2) << 125 << false;
        QTest::newRow("as plain text") << QString() << 500 << true;
    }
    void aPageOfColourFontCharactersIsCut()
    {
        QFETCH(QString, start);
        QFETCH(int, most);
        QFETCH(bool, plain);
        PageView view;
        const QString characters = testsupport::colourFontOnlyCharacters(view.font());
        if (characters.isEmpty())
            QSKIP("No colour font is installed");
        // Twice as many pictures as are shown.
        const qsizetype repeats = 2 * most / characters.size() + 1;
        const QString body = start + characters.repeated(repeats);
        const int wait = pageWaitMs(rewriteWork(layoutYardsticks(body, plain, view, 1)), view);
        if (plain) {
            m_server.setRoute(QStringLiteral("/symbols"), ServerRoute{.headers = {{"Content-Type", "text/plain"}},
                                                                      .body = body.toUtf8()});
            QSignalSpy complete(&view, &PageView::documentComplete);
            view.loadUrl(page(QStringLiteral("/symbols")));
            QVERIFY(complete.wait(wait));
        } else {
            QVERIFY(shown(view, body, page(QStringLiteral("/symbols")), wait));
        }
        QVERIFY(view.toPlainText().trimmed().endsWith(u'\u2026'));
        QHash<char32_t, bool> picture;
        int pictures = 0;
        bool afterTag = false;
        for (const char32_t c : view.toPlainText().toUcs4()) {
            const bool tag = c >= 0xE0020 && c <= 0xE007F;
            const auto known = picture.constFind(c);
            const bool drawn = known != picture.cend()
                                   ? *known
                                   : *picture.insert(c, testsupport::drawnAsPicture(c, view.font()));
            pictures += drawn && !(tag && afterTag) ? 1 : 0;
            afterTag = tag;
        }
        QVERIFY2(pictures <= most, qPrintable(QString::number(pictures)));
        QVERIFY2(pictures > most / 2, qPrintable(QString::number(pictures)));
    }
};

VIMBREL_TEST_MAIN(TestPagePictures)
#include "tst_pagepictures.moc"
