#pragma once
// The ways this program adjusts a contract for price fluctuation: the item method (품목조정율), the
// index method (지수조정율), the construction-management service request (용역 조정요구서) and the
// single-item adjustment of a works contract's materials (단품조정).
// Reports, the desktop and semir-cli tell the methods apart by this enum; the Korean label is for
// people to read and is never compared.

#include <string_view>

namespace semir {

enum class Method { item, index, service, single_item };

// "품목조정율", "지수조정율", "용역 조정요구서", "단품조정": the method's name on its tab, in the workbook titles,
// in the review opinion and in every message that names it.
[[nodiscard]] std::string_view method_label(Method method);

}  // namespace semir
