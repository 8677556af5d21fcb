#include "backoffice/fake_back_office.h"
#include "test_registry.h"
#include <QTest>
class FakeBackOfficeTest : public QObject {
    Q_OBJECT
private slots:
    void constructs() { brix::testing::FakeBackOffice f; QVERIFY(true); }
};
BRIX_TEST_CLASS(FakeBackOfficeTest)
#include "fake_back_office_test.moc"
