/*
 * Turns a caught exception into words for the cashier, optionally behind a lead that must bring
 * its own closing space.
 */
#include "features/pos/presentation/pos_failure_words.h"

#include "common_widgets/load_failure.h"

namespace brix {

QString posFailureWords(const std::exception_ptr& error, const QString& tag)
{
    return describeActionFailure(error, tag);
}

QString posFailureSentence(const QString& lead, const std::exception_ptr& error, const QString& tag)
{
    return lead + posFailureWords(error, tag);
}

}  // namespace brix
