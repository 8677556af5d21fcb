#pragma once

// A search whose answer can pass the reply limit (a year of a busy store) comes as pages of
// the same request: the same filter and order, "params"."paging" moving on page by page.
// Shared by every long search so that all of them page, bound and report progress alike.

#include "core/exceptions/app_exception.h"
#include "platform/json/json.h"

#include <QtGlobal>

#include <functional>

namespace brix {

// A range holding more records than a screen loads at once; nothing of it is shown, so that
// no total is ever short. Code "RANGE_TOO_LARGE".
class RangeTooLargeException : public AppException {
public:
    explicit RangeTooLargeException(qint64 records);
    const char* className() const noexcept override { return "RangeTooLargeException"; }
    // The records of the range as far as known: at least one past the bound.
    qint64 records() const { return m_records; }

protected:
    RangeTooLargeException(QString message, qint64 records);

private:
    qint64 m_records;
};

class SearchPager {
public:
    // Records asked for in one page. The back office writes an invoice in about 1.1 KB, so a
    // page is some 22 MB: a third of the reply limit, and read well inside the request
    // deadline on a slow line.
    static constexpr qint64 kPageSize = 20000;
    // Most records one search loads. A café selling 300 invoices a day makes 110,000 in a
    // year; this holds that with room, while the decoded list (a few KB a record) stays well
    // under a gigabyte.
    static constexpr qint64 kMaxRecords = 150000;
    // Told after each page: the records held so far and the range's whole count (the held
    // count while the whole is unknown).
    using Progress = std::function<void(qint64 loaded, qint64 total)>;
    // Throws the caller's own form of RangeTooLargeException for a count past the bound.
    using Refusal = std::function<void(qint64 records)>;

    explicit SearchPager(qint64 pageSize = kPageSize, Progress progress = {}, Refusal refuse = {});

    qint64 page() const { return m_page; }
    qint64 pageSize() const { return m_pageSize; }
    // {"pageNumber", "pageSize"} of the page to ask for now.
    Json paging() const;
    // The range's whole count as the first page gave it; past the bound it is refused before
    // any further page is asked for.
    void setTotal(qint64 total);
    // After a page that brought `received` records, `held` being kept so far: refuses past
    // the bound, tells the progress, and says whether another page follows (one came full;
    // a short page, or a longer one from a back office that sent everything, is the last).
    // A last page that leaves fewer records held than the first page counted throws the
    // unreadable answer (ServerException kUnreadableReplyMessage): records were lost on the
    // way, and what came is no whole range.
    bool advance(qint64 received, qint64 held);

private:
    [[noreturn]] void refuse(qint64 records) const;

    qint64 m_pageSize;
    Progress m_progress;
    Refusal m_refuse;
    qint64 m_page = 1;
    qint64 m_total = -1;
};

}  // namespace brix
