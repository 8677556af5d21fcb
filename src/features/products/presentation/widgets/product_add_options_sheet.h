#pragma once

#include "features/products/presentation/controllers/product_list_navigation.h"
#include "localization/app_localizations.h"

#include <QCoroTask>
#include <QWidget>

#include <optional>

namespace brix {

// The add-options sheet: a bottom sheet over the window of `host`, with a drag handle,
// rounded top corners, the title "Thêm sản phẩm" and the tiles "Thêm mới" (create) and
// "Thêm mới từ ảnh" (gallery). A tap on the dimmed page or Esc dismisses it (nothing).
// Object names: "productAddOptionsSheet", "productAddOptionCreate", "productAddOptionGallery".
QCoro::Task<std::optional<ProductAddOption>> showProductAddOptionsSheet(QWidget* host, const AppLocalizations& l10n);

}  // namespace brix
