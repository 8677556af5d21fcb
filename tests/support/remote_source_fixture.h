#pragma once

// A data source of type `Source` over the signed-in owner's clients of the fake back
// office, made anew for each test: a test class derives from it beside QObject, calls
// startSource() from init() and stopSource() from cleanup().

#include "signed_in_owner_back_office.h"

#include <QTest>

#include <memory>

namespace brix::testing {

template <class Source>
class RemoteSourceFixture {
protected:
    SignedInOwnerBackOffice office;
    std::unique_ptr<Source> source;
    const QString key = SignedInOwnerBackOffice::kAccountKey;
    static constexpr qint64 account = SignedInOwnerBackOffice::kAccountId;
    static constexpr qint64 store = SignedInOwnerBackOffice::kLocationId;

    void startSource()
    {
        QVERIFY(office.start());
        source = std::make_unique<Source>(office.registry());
    }
    void stopSource()
    {
        source.reset();
        office.stop();
    }
};

}  // namespace brix::testing
