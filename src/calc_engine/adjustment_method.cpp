/*
 * Gives each adjustment method its Korean display label; a value outside the enum yields an empty
 * view.
 */
#include "calc_engine/adjustment_method.h"

namespace semir {

std::string_view method_label(Method method) {
    switch (method) {
        case Method::item: return "품목조정율";
        case Method::index: return "지수조정율";
        case Method::service: return "용역 조정요구서";
        case Method::single_item: return "단품조정";
    }
    return {};
}

}  // namespace semir
