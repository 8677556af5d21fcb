#pragma once
#include <QObject>
namespace brix::testing {
class FakeBackOffice : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
};
}  // namespace brix::testing
