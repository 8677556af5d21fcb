/*
 * Steps through the pages of one long search and bounds how much it may load. The caller sends
 * paging() with each request, gives the first page's count to setTotal, then calls advance after
 * each page until it returns false.
 */
#include "core/network/search_pager.h"

#include "core/network/remote_error_mapper.h"

#include <algorithm>

namespace brix {

RangeTooLargeException::RangeTooLargeException(qint64 records)
    : RangeTooLargeException(QStringLiteral("Too many records in the range: %1").arg(records), records)
{
}

RangeTooLargeException::RangeTooLargeException(QString message, qint64 records)
    : AppException(std::move(message), QStringLiteral("RANGE_TOO_LARGE")), m_records(records)
{
}

SearchPager::SearchPager(qint64 pageSize, Progress progress, Refusal refuse)
    : m_pageSize(pageSize > 0 ? pageSize : kPageSize), m_progress(std::move(progress)), m_refuse(std::move(refuse))
{
}

Json SearchPager::paging() const
{
    return Json{{"pageNumber", m_page}, {"pageSize", m_pageSize}};
}

void SearchPager::setTotal(qint64 total)
{
    m_total = total;
    if (total > kMaxRecords)
        refuse(total);
}

bool SearchPager::advance(qint64 received, qint64 held)
{
    const qint64 known = std::max(m_total, held);
    if (held > kMaxRecords)
        refuse(known);
    // With a page size of 20000 and a total of 40000, the second full page already ends the
    // search; while the total is unknown (-1), only a page of another size does.
    const bool last = received != m_pageSize || (m_total >= 0 && held >= m_total);
    if (last && held < m_total)
        throw ServerException(QStringLiteral("%1: the pages ended at %2 of the %3 records counted")
                                  .arg(QLatin1String(kUnreadableReplyMessage))
                                  .arg(held)
                                  .arg(m_total));
    if (m_progress)
        m_progress(held, known);
    ++m_page;
    return !last;
}

void SearchPager::refuse(qint64 records) const
{
    if (m_refuse)
        m_refuse(records);
    // Reached also when the caller's refusal returns, since this method must not.
    throw RangeTooLargeException(records);
}

}  // namespace brix
