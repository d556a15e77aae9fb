#include "TestMain.h"
#include "widgets/WaitCursor.h"

// The hourglass of a long action and the normal pointer of a box that comes up during it.
class TestWaitCursor : public TestCases {
    Q_OBJECT
private slots:
    void boxDuringAWaitShowsTheNormalPointer() {
        {
            const ModalCursor box;
            // Outside a wait the box leaves the cursor to the platform.
            QVERIFY(!QApplication::overrideCursor());
        }
        try {
            const WaitCursor wait;
            QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
            {
                const ModalCursor box;
                QCOMPARE(QApplication::overrideCursor()->shape(), Qt::ArrowCursor);
            }
            QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
            throw std::runtime_error("the action fails");
        } catch (const std::runtime_error&) {
        }
        QVERIFY(!QApplication::overrideCursor());
    }
};

FEEBOOK_TEST_MAIN(TestWaitCursor)
#include "tst_waitcursor.moc"
