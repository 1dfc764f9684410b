// TEMPORARY: shows an empty loan window for a screenshot; removed before hand-over.
#include "support/TestMain.h"
#include "ui/Dlg_Loan.h"
#include "ui/Pictures.h"
#include <QTest>
#include <QTimer>
class tst_ZzShow : public QObject {
    Q_OBJECT
private slots:
    void show()
    {
        pictures::setFolder(QStringLiteral(VIMBREL_BINARY_DIR "/Vimbrel Resources"));
        auto* w = new Dlg_Loan();
        w->move(40, 40);
        w->show();
        QTest::qWait(qEnvironmentVariableIntValue("SHOW_MS"));
        w->close();
    }
};
VIMBREL_TEST_MAIN(tst_ZzShow)
#include "tst_zzshow.moc"
