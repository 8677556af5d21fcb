#pragma once

namespace brix::testing {

class FakeBackOffice;

// Registers the back-office endpoints the fake serves from its data store.
void registerBackOfficeRoutes(FakeBackOffice& backOffice);

}  // namespace brix::testing
