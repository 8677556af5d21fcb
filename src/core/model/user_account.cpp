/*
 * Compares and hashes remembered accounts, converts them to and from JSON, and derives the avatar
 * letters. Equality and hash cover the same fields and must change together, since equal accounts
 * have to hash alike. Tokens count in both but are absent from the JSON, so an account read back
 * differs from the one written until its tokens are restored.
 */
#include "core/model/user_account.h"

#include "core/model/record_json.h"

#include <QRegularExpression>

#include <stdexcept>

namespace brix {

bool UserAccount::operator==(const UserAccount& other) const
{
    return id == other.id && mail == other.mail && name == other.name && avatar == other.avatar
           && record_json::deepEquals(roles, other.roles)
           && record_json::deepEquals(teams, other.teams) && token == other.token
           && refreshToken == other.refreshToken && lastActive == other.lastActive
           && isActive == other.isActive;
}

UserAccount UserAccount::fromJson(const Json& json)
{
    if (!json.is_object())
        throw std::invalid_argument(std::string("account must be an object, got ") + json.type_name());
    UserAccount account;
    account.id = record_json::requireText(json, "id");
    account.mail = record_json::optionalText(json, "mail");
    account.name = record_json::requireText(json, "name");
    account.avatar = record_json::optionalText(json, "avatar");
    account.roles = record_json::member(json, "roles");
    account.teams = record_json::member(json, "teams");
    // A missing key and an explicit null both leave lastActive unset; any other value that is not
    // a string is refused before parsing.
    const Json& lastActive = record_json::member(json, "lastActive");
    if (!lastActive.is_null()) {
        if (!lastActive.is_string())
            throw std::invalid_argument(std::string("\"lastActive\" must be a text or null, got ")
                                        + lastActive.type_name());
        account.lastActive = record_json::parseDateTime(QString::fromStdString(lastActive.get<std::string>()));
    }
    account.isActive = record_json::optionalBool(json, "isActive").value_or(false);
    return account;
}

Json UserAccount::toJson() const
{
    Json json = Json::object();
    json["id"] = id.toStdString();
    json["mail"] = record_json::toJson(mail);
    json["name"] = name.toStdString();
    json["avatar"] = record_json::toJson(avatar);
    json["roles"] = roles;
    json["teams"] = teams;
    // The key is written even without a date, as null, which fromJson reads back as unset.
    json["lastActive"] = lastActive ? Json(record_json::formatDateTime(*lastActive).toStdString()) : Json();
    json["isActive"] = isActive;
    return json;
}

QString UserAccount::initials() const
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    // Skipping empty parts drops the blank piece that leading spaces would produce: "  anna maria
    // lee" gives anna, maria, lee and so "AM", while a name of blanks only gives no words.
    const QStringList words = name.split(blanks, Qt::SkipEmptyParts);
    if (words.isEmpty())
        return QStringLiteral("?");
    QString letters = words.at(0).left(1);
    if (words.size() > 1)
        letters += words.at(1).left(1);
    return letters.toUpper();
}

size_t qHash(const UserAccount& a, size_t seed)
{
    // Hashing has_value beside the text tells an absent mail or avatar from an empty one, as
    // equality does.
    size_t h = qHashMulti(seed, a.id, a.mail.value_or(QString()), a.mail.has_value(), a.name,
                          a.avatar.value_or(QString()), a.avatar.has_value(), a.token, a.refreshToken);
    h = record_json::deepHash(a.roles, h);
    h = record_json::deepHash(a.teams, h);
    // QDateTime compares by instant, so the hash uses epoch milliseconds: one moment held in two
    // time zones hashes alike. The -1 for no date may collide with a real time, which equality
    // then settles.
    return qHashMulti(h, a.lastActive ? a.lastActive->toMSecsSinceEpoch() : -1, a.isActive);
}

}  // namespace brix
