// Randomised hostile input for the code that reads outside data. Every round must end
// without a crash or sanitizer report, and the properties below must hold; the first
// broken one is printed with its seed and round, and the run stops.
//
//   brix-hostile-input-fuzz [iterations = 200000] [seed = time]

#include "backoffice/fake_back_office.h"
#include "core/model/location.h"
#include "core/diagnostics/secret_redaction.h"
#include "core/utils/jwt_decoder.h"
#include "platform/json/json.h"
#include "platform/storage/document_database.h"
#include "platform/storage/storage_error.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <stdexcept>

using namespace brix;

namespace {

std::mt19937_64 rng;

int pick(int n) { return int(rng() % std::uint64_t(n)); }

// Lists and objects nested `depth` deep; now and then one closer is dropped.
QByteArray nesting(int depth)
{
    QByteArray out;
    QByteArray closers;
    for (int i = 0; i < depth; ++i) {
        const bool list = pick(2);
        out += list ? "[" : "{\"k\":";
        closers.append(list ? ']' : '}');
    }
    std::reverse(closers.begin(), closers.end());
    if (!closers.isEmpty() && pick(4) == 0)
        closers.remove(pick(int(closers.size())), 1);
    return out + "1" + closers;
}

QByteArray randomBytes(int size, const QByteArray& alphabet)
{
    QByteArray out;
    for (int i = 0; i < size; ++i)
        out += alphabet.at(pick(int(alphabet.size())));
    return out;
}

Json randomNumber()
{
    switch (pick(7)) {
    case 0: return std::int64_t(rng());
    case 1: return std::uint64_t(rng());
    case 2: return (std::int64_t(1) << 53) + pick(5) - 2;
    case 3: return std::uint64_t(9223372036854775807ULL) + std::uint64_t(pick(3));
    case 4: return std::ldexp(double(pick(2000) - 1000), pick(80));
    case 5: return -std::ldexp(1.0, 63) + pick(3) * 1024.0;
    default: return double(pick(200) - 100) / 8.0;
    }
}

QString randomKey()
{
    static const QString chars = QStringLiteral("ab\\\t\n\r\"'$[]. é");
    QString key;
    const int length = 1 + pick(4);
    for (int i = 0; i < length; ++i)
        key += pick(10) == 0 ? QChar(pick(32)) : chars.at(pick(int(chars.size())));
    return key;
}

[[noreturn]] void broken(const char* what, quint64 seed, int round)
{
    std::fprintf(stderr, "BROKEN: %s (seed %llu, round %d)\n", what, (unsigned long long)seed, round);
    std::exit(1);
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 200000;
    const quint64 seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : quint64(std::random_device{}());
    rng.seed(seed);
    std::freopen("/dev/null", "w", stdout);  // the JWT decoder reports every bad token there

    QTemporaryDir dir;
    auto db = DocumentDatabase::open(dir.filePath(QStringLiteral("fuzz.db")));
    auto store = db->store(QStringLiteral("s"));

    for (int round = 0; round < rounds; ++round) {
        // Deep or broken nesting: refused or parsed, and a parsed value copies.
        if (const auto parsed = tryParseJson(nesting(pick(2) ? pick(300) : pick(20000)))) {
            const Json copy = *parsed;
            if (copy != *parsed)
                broken("a parsed value copies unequal", seed, round);
        }

        // Tokens of random base64 text, padding and deep payloads.
        const QByteArray payload = pick(3) ? randomBytes(pick(40), "AZaz09-_+/=e3") :
                                             nesting(pick(1000)).toBase64(QByteArray::Base64UrlEncoding);
        JwtDecoder::decodeToken(QStringLiteral("h.") + QString::fromLatin1(payload) + QStringLiteral(".s"));

        // Store ids of any size: read or refused, never converted out of range.
        const Json id = randomNumber();
        try {
            LocationDto::fromJson(Json{{"location_id", id}, {"location_name", "x"}});
        } catch (const std::invalid_argument&) {
        }
        try {
            Location::fromJson(Json{{"locationId", id}, {"locationName", "x"}});
        } catch (const std::invalid_argument&) {
        }

        // The database and the in-memory test agree, or the filter is refused.
        if (round % 20 == 0) {
            const QString key = randomKey();
            const Json stored = randomNumber();
            const Json wanted = pick(4) ? randomNumber() : stored;
            Json record = Json::object();
            record[toStd(key)] = stored;
            store.clear();
            store.put(QStringLiteral("r"), record);
            const bool refusable = key.contains(QLatin1Char('"'))
                                   || key.split(QLatin1Char('.')).contains(QString());
            try {
                const RecordFilter filter = pick(2) ? RecordFilter::equals(key, wanted)
                                                    : RecordFilter::greaterThan(key, wanted);
                if (refusable)
                    broken("a path the database cannot look up was accepted", seed, round);
                const bool inMemory = filter.test(DocumentRecord{QStringLiteral("r"), record});
                if (store.count(filter) != (inMemory ? 1 : 0))
                    broken("the database and the in-memory filter disagree", seed, round);
            } catch (const StorageError&) {
                if (!refusable)
                    broken("a filter was refused for no reason", seed, round);
            }
        }

        // A planted secret never survives redaction.
        const QString secret = QStringLiteral("S3cr3t") + QString::number(rng() % 100000);
        static const QStringList forms{QStringLiteral("password=%1"), QStringLiteral("\"token\": \"%1\""),
                                       QStringLiteral("Bearer %1"), QStringLiteral("refresh_token: %1")};
        const QString text = QString::fromLatin1(randomBytes(pick(20), "ab :=\"{},")) + QLatin1Char(' ')
                             + forms.at(pick(int(forms.size()))).arg(secret) + QLatin1Char(' ')
                             + QString::fromLatin1(randomBytes(pick(20), "ab :=\"{},"));
        if (redactSecrets(text).contains(secret))
            broken("a secret survived redaction", seed, round);

        // Deep query keys are taken literally.
        testing::decodeBracketedQuery("k" + QByteArray("[x]").repeated(pick(30000)) + "=1");
    }
    std::fprintf(stderr, "%d rounds passed (seed %llu)\n", rounds, (unsigned long long)seed);
    return 0;
}
