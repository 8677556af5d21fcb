#pragma once

// What the offline store benchmarks share: the product names of a Vietnamese menu and the
// timing of a run.

#include "core/offline/offline_document.h"

#include <QElapsedTimer>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace brix::bench {

// The first words of productName(combo), its category: one of 20.
inline const char* productBase(int combo)
{
    static const char* const bases[] = {"Cà phê", "Trà", "Sinh tố", "Nước ép", "Bánh mì", "Bánh flan", "Sữa chua",
                                        "Kem", "Cơm chiên", "Phở", "Bún bò", "Mì xào", "Xôi", "Chè", "Hồng trà",
                                        "Trà sữa", "Matcha đá xay", "Cacao", "Nước chanh", "Bạc xỉu"};
    return bases[combo % 20];
}

// One of 2,000 names ("Trà sữa trân châu đường đen size L"), by combo % 2000.
inline std::string productName(int combo)
{
    static const char* const flavours[] = {"sữa đá", "đen nóng", "đào cam sả", "vải", "bơ", "xoài", "dâu tây",
                                           "chanh dây", "thịt nướng", "trứng muối", "gà xé", "bò kho",
                                           "trân châu đường đen", "dừa non", "khoai môn", "việt quất", "ổi hồng",
                                           "cam tươi", "táo xanh", "dưa hấu"};
    static const char* const sizes[] = {"", " size M", " size L", " ly lớn", " hộp mang đi"};
    combo %= 2000;
    return std::string(productBase(combo)) + " " + flavours[(combo / 20) % 20] + sizes[(combo / 400) % 5];
}

// A product of the account as a pull left it: synced half an hour before now, its id
// its "product_id".
inline OfflineDocument syncedProduct(Json data, const QString& accountId, qint64 now)
{
    OfflineDocument document;
    document.id = QString::fromStdString(data["product_id"].get<std::string>());
    document.entity = QStringLiteral("product");
    document.data = std::move(data);
    document.meta = {accountId, now - 3600, now, false};
    document.sync = {SyncState::synced, now - 1800, now, std::nullopt};
    return document;
}

// make(0) .. make(count - 1).
inline std::vector<OfflineDocument> documentsOf(int count, const std::function<OfflineDocument(int)>& make)
{
    std::vector<OfflineDocument> documents;
    documents.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        documents.push_back(make(i));
    return documents;
}

inline double secondsOf(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e9;
}

inline double medianOf(int runs, const std::function<double()>& run)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i)
        times.push_back(run());
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace brix::bench
