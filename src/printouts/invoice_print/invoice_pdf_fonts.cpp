/*
 * Registers the receipt fonts from the application's assets and hands out QFont objects set up for
 * PDF text. font() goes through family(), so asking for a font is enough to have both faces
 * registered.
 */
#include "printouts/invoice_print/invoice_pdf_fonts.h"

#include <QFontDatabase>
#include <QStringList>

#include <stdexcept>

// Q_INIT_RESOURCE must run outside any namespace; the assets live in a static library.
static void initAssetResources()
{
    Q_INIT_RESOURCE(assets);
}

namespace brix {

namespace {

QString registerFont(const QString& path)
{
    const int id = QFontDatabase::addApplicationFont(path);
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (id < 0 || families.isEmpty())
        throw std::runtime_error("Cannot load the font " + path.toStdString());
    return families.first();
}

}  // namespace

QString InvoicePdfFonts::family()
{
    // The static's initialiser runs once, on the first call; if a registration throws, the static
    // stays uninitialised and the next call tries again.
    static const QString name = [] {
        initAssetResources();
        const QString regular = registerFont(QStringLiteral(":/fonts/Inter-Regular.ttf"));
        // Registered for its effect alone: font() reaches the bold face through the regular face's
        // family name and the weight.
        registerFont(QStringLiteral(":/fonts/Inter-Bold.ttf"));
        return regular;
    }();
    return name;
}

QFont InvoicePdfFonts::font(double pointSize, bool bold)
{
    QFont font(family());
    font.setPointSizeF(pointSize);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

}  // namespace brix
