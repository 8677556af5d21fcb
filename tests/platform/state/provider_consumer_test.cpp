/*
 * Checks how a ProviderConsumer ties a QWidget's rendering to providers in a ProviderContainer.
 * CountPanel reads its providers inside render(), so each render decides what the panel depends
 * on. The tests change a notifier, call settle() to let scheduled work run, then compare the label
 * text and the render count. The container is declared ahead of the panel or consumer in each
 * test, so it outlives them.
 */
#include "platform/state/state.h"
#include "state_test_support.h"
#include "test_registry.h"

#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

using namespace brix;
using brix::testing::settle;

namespace {

class ConsumerCounter : public Notifier<int> {
public:
    int build(Ref&) override { return 0; }
    void set(int v) { setState(v); }
};

inline const NotifierProvider<ConsumerCounter> countProvider{"countProvider"};
// Same class as countProvider but a separate state: the label reads 0/4 when only this one was set
// to 4.
inline const NotifierProvider<ConsumerCounter> otherProvider{"otherProvider"};
// Auto-dispose, so exists() on it shows whether a panel still watches it.
inline const auto titleProvider = Provider<QString>::autoDispose("titleProvider", [](Ref&) {
    return QStringLiteral("Bàn");
});

class CountPanel : public QWidget {
public:
    // The render callback uses m_label, so the first renderNow() comes only after the label
    // exists. With a null showOther the second number is never shown.
    CountPanel(ProviderContainer& container, bool* showOther = nullptr)
        : m_consumer(container, this, [this] { render(); }), m_showOther(showOther)
    {
        m_label = new QLabel(this);
        m_label->setObjectName(QStringLiteral("countLabel"));
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(m_label);
        m_consumer.renderNow();
    }

    int renders = 0;

private:
    void render()
    {
        ++renders;
        QString text = m_consumer.watch(titleProvider) + QLatin1Char(' ') + QString::number(m_consumer.watch(countProvider));
        // Watched only while the flag is set: a render that skips this call drops the dependency
        // on otherProvider.
        if (m_showOther && *m_showOther)
            text += QLatin1Char('/') + QString::number(m_consumer.watch(otherProvider));
        m_label->setText(text);
    }

    ProviderConsumer m_consumer;
    bool* m_showOther;
    QLabel* m_label = nullptr;
};

QString labelText(QWidget* w)
{
    return w->findChild<QLabel*>(QStringLiteral("countLabel"))->text();
}

}  // namespace

class ProviderConsumerTest : public QObject {
    Q_OBJECT
private slots:
    void rendersOncePerTurnAfterChanges()
    {
        ProviderContainer container;
        CountPanel panel(container);
        QCOMPARE(labelText(&panel), QStringLiteral("Bàn 0"));
        QCOMPARE(panel.renders, 1);

        container.notifier(countProvider)->set(1);
        container.notifier(countProvider)->set(2);
        container.notifier(countProvider)->set(3);
        QCOMPARE(panel.renders, 1);
        settle();
        QCOMPARE(panel.renders, 2);
        QCOMPARE(labelText(&panel), QStringLiteral("Bàn 3"));

        settle();  // nothing changed: no render
        QCOMPARE(panel.renders, 2);
    }

    void unsubscribesWhenTheWidgetIsDestroyed()
    {
        ProviderContainer container;
        auto* panel = new CountPanel(container);
        settle();
        QVERIFY(container.exists(titleProvider));  // auto-dispose, kept by the widget
        container.notifier(countProvider)->set(5);  // render scheduled...
        QPointer<CountPanel> guard(panel);
        delete panel;  // ...but the widget is gone first
        settle();
        QVERIFY(guard.isNull());
        QVERIFY(!container.exists(titleProvider));
        // Must not reach the deleted panel's render().
        container.notifier(countProvider)->set(6);
        settle();
    }

    void providersNoLongerWatchedAreLetGo()
    {
        ProviderContainer container;
        bool showOther = true;
        CountPanel panel(container, &showOther);
        QCOMPARE(labelText(&panel), QStringLiteral("Bàn 0/0"));

        container.notifier(otherProvider)->set(4);
        settle();
        QCOMPARE(labelText(&panel), QStringLiteral("Bàn 0/4"));
        // Baseline taken after the settle, so the two later changes can be counted together: one
        // render for countProvider, none for otherProvider.
        const int renders = panel.renders;

        showOther = false;
        container.notifier(countProvider)->set(1);
        settle();
        QCOMPARE(labelText(&panel), QStringLiteral("Bàn 1"));
        container.notifier(otherProvider)->set(5);  // no longer watched: no render
        settle();
        QCOMPARE(panel.renders, renders + 1);
    }

    void listenLivesAsLongAsTheConsumer()
    {
        ProviderContainer container;
        // Outlives the consumer, because the listener writes to it by reference. The first set()
        // lands in it with no settle() in between, and the second finds no listener, leaving just
        // 1.
        QList<int> heard;
        {
            QWidget owner;
            ProviderConsumer consumer(container, &owner, [] {});
            consumer.listen(countProvider, [&](const auto&, const int& next) { heard << next; });
            container.notifier(countProvider)->set(1);
        }
        container.notifier(countProvider)->set(2);
        QCOMPARE(heard, QList<int>{1});
    }
};

BRIX_TEST_CLASS(ProviderConsumerTest)
#include "provider_consumer_test.moc"
