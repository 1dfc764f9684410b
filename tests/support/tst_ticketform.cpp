// The ticket without its window: the operating-system text, the severity rows and the eleven fields in the
// help desk's order.

#include "support/TestMain.h"
#include "support/TicketForm.h"

#include <iterator>

class TestTicketForm : public QObject {
    Q_OBJECT
private slots:
    void systemName_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("system");
        // The rows show the rule. The version is lowercased, and the first 'windows ' found in any
        // letter case, blank included, becomes 'win'. Then ';MS ' and the unchanged version
        // follow. Without the blank, as in 'Windows10', nothing is shortened.
        QTest::newRow("Windows 10") << "Windows 10" << "win10;MS Windows 10";
        QTest::newRow("Unknown") << "Unknown" << "unknown;MS Unknown";
        QTest::newRow("letter case of the search") << "WINDOWS 11 Pro" << "win11 pro;MS WINDOWS 11 Pro";
        QTest::newRow("only the first") << "Windows Windows 7" << "winwindows 7;MS Windows Windows 7";
        QTest::newRow("no blank after it") << "Windows10" << "windows10;MS Windows10";
        QTest::newRow("Linux") << "Debian GNU/Linux 12" << "debian gnu/linux 12;MS Debian GNU/Linux 12";
        // An empty version still yields the separator and the prefix.
        QTest::newRow("empty") << "" << ";MS ";
    }
    void systemName()
    {
        QFETCH(QString, version);
        QFETCH(QString, system);
        QCOMPARE(support::Ticket_SystemName(version), system);
    }

    void severityRows()
    {
        // Seven tags, numbered 1 to 6 and then 8; position i of kSeverityRows must carry tag i of
        // this list.
        const QStringList tags{"1;Bug Report",    "2;Setup troubles", "3;Feature Request", "4;Feedback",
                               "5;Crash",         "6;Cosmetic",       "8;Miscellaneous"};
        QCOMPARE(std::size(support::kSeverityRows), std::size_t(7));
        for (int i = 0; i < 7; ++i)
            QCOMPARE(QString::fromLatin1(support::kSeverityRows[i].tag), tags.at(i));
        // The default row is checked by its shown text, which differs from the wording of every
        // tag.
        QCOMPARE(QString::fromLatin1(support::kSeverityRows[support::kDefaultSeverityRow].shown),
                 QStringLiteral("Troubles with setup"));
    }

    void fieldsInOrder()
    {
        // Entries go through as given: the leading blank of the name, the email without '@' and
        // the message's trailing newline all stay.
        const support::TicketEntries entries{" Ann", "ann", "win10;MS Windows 10", "8;Miscellaneous",
                                             "Printing", "Line 1\nLine 2\n"};
        const QList<std::pair<QString, QString>> expected{
            {"name", " Ann"},
            {"email", "ann"},
            {"product", "2;Vimbrel"},
            {"version", "2.9.2"},
            {"system", "win10;MS Windows 10"},
            {"severity", "8;Miscellaneous"},
            {"subject", "Printing"},
            {"message", "Line 1\nLine 2\n"},
            {"priority", "Normal"},
            {"submit", "submit"},
            {"token", "TEST-TOKEN-0123456789abcd"},
        };
        QList<std::pair<QString, QString>> fields;
        for (const support::FormField& f : support::Ticket_Fields(entries, QStringLiteral("TEST-TOKEN-0123456789abcd")))
            fields.append({f.name, f.value});
        // Comparing the lists checks order as well as values. The entries sit between fixed
        // product and version fields and fixed priority and submit fields, with the token passed
        // in coming last.
        QCOMPARE(fields, expected);
    }
};

VIMBREL_TEST_MAIN(TestTicketForm)
#include "tst_ticketform.moc"
