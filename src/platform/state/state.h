#pragma once

// The state container: providers, Ref, AsyncValue, ProviderContainer, notifiers and the
// widget consumer.

#include "platform/state/async_value.h"
#include "platform/state/notifier.h"
#include "platform/state/provider.h"
#include "platform/state/provider_consumer.h"
#include "platform/state/provider_container.h"
#include "platform/state/provider_subscription.h"
#include "platform/state/ref.h"
