/*
 * Points standard output at a temporary file until text() or the destructor restores it. Calling
 * text() ends the capture, so later output is not recorded.
 */
#pragma once

#include <QByteArray>
#include <QTemporaryFile>

#include <cstdio>
#include <unistd.h>

namespace brix::testing {

// Captures what the code under test writes to the process's standard output.
class StdoutCapture {
public:
    StdoutCapture()
    {
        m_file.open();
        // Text buffered earlier must go to the old target, not into the file.
        std::fflush(stdout);
        m_saved = ::dup(STDOUT_FILENO);
        ::dup2(m_file.handle(), STDOUT_FILENO);
    }
    ~StdoutCapture() { restore(); }

    QByteArray text()
    {
        restore();
        m_file.seek(0);
        return m_file.readAll();
    }

private:
    void restore()
    {
        if (m_saved < 0)
            return;
        // Buffered text must reach the file before the switch back.
        std::fflush(stdout);
        ::dup2(m_saved, STDOUT_FILENO);
        ::close(m_saved);
        m_saved = -1;
    }

    QTemporaryFile m_file;
    int m_saved = -1;
};

}  // namespace brix::testing
