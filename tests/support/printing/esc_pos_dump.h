#pragma once

// ESC/POS bytes as reviewable text: printable ASCII as it is, every other byte as <XX>,
// and a line break after each LF.

#include <QByteArray>
#include <QString>

namespace brix::testing {

inline QString escPosDump(const QByteArray& bytes)
{
    QString out;
    for (const char byte : bytes) {
        const auto u = uchar(byte);
        if (u >= 0x20 && u <= 0x7E && u != '<') {
            out += QChar(u);
        } else {
            out += QStringLiteral("<%1>").arg(u, 2, 16, QLatin1Char('0')).toUpper();
            if (u == 0x0A)
                out += u'\n';
        }
    }
    return out;
}

}  // namespace brix::testing
