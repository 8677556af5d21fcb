#include "platform/state/state.h"
#include "test_registry.h"

#include <QTest>

using namespace brix;

namespace {
inline const Provider<int> answerProvider{"answerProvider", [](Ref&) { return 42; }};
}

class ProviderContainerTest : public QObject {
    Q_OBJECT
private slots:
    void readsAValue()
    {
        ProviderContainer container;
        QCOMPARE(container.read(answerProvider), 42);
    }
};

BRIX_TEST_CLASS(ProviderContainerTest)
#include "provider_container_test.moc"
