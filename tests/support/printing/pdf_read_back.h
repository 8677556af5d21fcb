#pragma once

// Reads a PDF document back the way a viewer would: pages, sizes and text.

#include <QBuffer>
#include <QList>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QSizeF>
#include <QStringList>

namespace brix::testing {

struct PdfReadBack {
    bool readable = false;
    int pageCount = 0;
    QList<QSizeF> pageSizes;  // points
    QStringList pageTexts;

    // The text of every page with its line breaks turned into blanks.
    QString flatText(int page) const
    {
        return pageTexts.value(page).simplified();
    }
};

inline PdfReadBack readPdf(const QByteArray& bytes)
{
    PdfReadBack out;
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    out.readable = document.status() == QPdfDocument::Status::Ready;
    out.pageCount = document.pageCount();
    for (int i = 0; i < out.pageCount; ++i) {
        out.pageSizes.append(document.pagePointSize(i));
        out.pageTexts.append(document.getAllText(i).text());
    }
    document.close();
    return out;
}

}  // namespace brix::testing
