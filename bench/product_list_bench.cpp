// The product list under a new answer: 500 products (Vietnamese names, codes, units) are
// shown, then replaced by the answer for the next typed letter, round after round; each
// round is timed from the answer to the painted frame. The floor, in the same run: a plain
// QListView over a QStringListModel of the same names, given the same answers and painted
// once. Goal: at most 3 times the floor.
//
//   cmake --preset bench && cmake --build --preset bench --target product_list_bench
//   QT_QPA_PLATFORM=offscreen build/bench/bench/product_list_bench [rounds]
#include "sales/data/dtos/product_dto.h"
#include "features/products/presentation/widgets/product_list_rows.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QStringListModel>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

const char* const kBenchDrinks[] = {"Cà phê", "Trà sữa", "Sinh tố", "Nước ép", "Bánh mì", "Trà đào", "Bạc xỉu",
                                    "Sữa chua", "Bánh flan", "Matcha đá xay"};
const char* const kBenchTastes[] = {"đen đá", "sữa nóng", "trân châu", "cam sả", "dâu tây", "xoài", "bơ",
                                    "phô mai", "hạnh nhân", "dừa non"};
const char* const kBenchUnits[] = {"Ly", "Chai", "Cái", "Hộp", "Phần"};

// 500 products of one answer; `letter` changes every name, as the next search would.
QList<brix::ProductDto> benchAnswer(int letter)
{
    QList<brix::ProductDto> products;
    for (int i = 0; i < 500; ++i) {
        brix::ProductDto product;
        product.id = QString::number(1000 + i);
        product.name = QStringLiteral("%1 %2 số %3%4")
                           .arg(QString::fromUtf8(kBenchDrinks[(i + letter) % 10]),
                                QString::fromUtf8(kBenchTastes[(i / 10 + letter) % 10]))
                           .arg(i + 1)
                           .arg(letter % 2 ? QStringLiteral(" (size lớn)") : QString());
        product.code = QStringLiteral("SP%1").arg(i + 1, 4, 10, QLatin1Char('0'));
        product.unit = QString::fromUtf8(kBenchUnits[i % 5]);
        product.price = 15000 + (i % 40) * 1000 + (i % 7 == 0 ? 500 : 0);
        products.append(product);
    }
    return products;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Milliseconds from handing `apply` the answer of each round to the painted window.
std::vector<double> timeRounds(QWidget& window, int rounds, const std::function<void(int)>& apply)
{
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        apply(round);
        window.repaint();
        times.push_back(timer.nsecsElapsed() / 1e6);
        QCoreApplication::processEvents();
    }
    return times;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 21;

    std::vector<QList<brix::ProductDto>> answers;
    std::vector<QStringList> names;
    for (int letter = 0; letter < 2; ++letter) {
        answers.push_back(benchAnswer(letter));
        QStringList shown;
        for (const brix::ProductDto& product : answers.back())
            shown << brix::ProductListModel::shownName(product);
        names.push_back(shown);
    }

    QWidget listWindow;
    auto* listLayout = new QVBoxLayout(&listWindow);
    auto* model = new brix::ProductListModel(&listWindow);
    auto* list = new QListView;
    list->setModel(model);
    list->setItemDelegate(new brix::ProductRowDelegate(list));
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setResizeMode(QListView::Adjust);
    listLayout->addWidget(list);
    listWindow.resize(1366, 800);
    listWindow.show();

    QWidget floorWindow;
    auto* floorLayout = new QVBoxLayout(&floorWindow);
    auto* floorModel = new QStringListModel(&floorWindow);
    auto* floorList = new QListView;
    floorList->setModel(floorModel);
    floorLayout->addWidget(floorList);
    floorWindow.resize(1366, 800);
    floorWindow.show();
    QCoreApplication::processEvents();

    // Interleaved, so that both see the same machine load.
    std::vector<double> listTimes;
    std::vector<double> floorTimes;
    for (int round = 0; round < rounds; ++round) {
        const auto lt = timeRounds(listWindow, 1, [&](int) { model->setProducts(answers[round % 2]); });
        const auto ft = timeRounds(floorWindow, 1, [&](int) { floorModel->setStringList(names[round % 2]); });
        if (round > 0) {  // the first round builds caches for both
            listTimes.push_back(lt.front());
            floorTimes.push_back(ft.front());
        }
    }
    const double listMs = median(listTimes);
    const double floorMs = median(floorTimes);
    std::printf("product list (model + delegate), 500 rows: %.2f ms from answer to painted frame (median of %zu)\n",
                listMs, listTimes.size());
    std::printf("floor (QListView over QStringListModel):    %.2f ms\n", floorMs);
    std::printf("ratio %.2f (goal at most 3)\n", listMs / floorMs);
    return 0;
}
