#pragma once

#include "core/model/account_config.h"

#include <QString>

namespace brix {

// An account's settings with its bearer and refresh token. Sessions are replaced as a
// whole on every change. Each record belongs to a lineage: constructing one starts a new
// lineage, copies (and the with* helpers) continue it. The client registry reuses a
// cached HTTP client only while the account's session is of the lineage it was built with.
class AccountSession {
public:
    AccountSession(AccountConfig config, QString token, QString refreshToken);

    AccountConfig config;
    QString token;
    QString refreshToken;

    quint64 lineage() const { return m_lineage; }
    bool sameLineage(const AccountSession& other) const { return m_lineage == other.m_lineage; }

    // Changed copies, same lineage.
    AccountSession withConfig(AccountConfig newConfig) const;
    AccountSession withTokens(QString newToken, QString newRefreshToken) const;

    // The same values under a new lineage (a session being installed anew).
    AccountSession renewed() const;

private:
    quint64 m_lineage;
};

}  // namespace brix
