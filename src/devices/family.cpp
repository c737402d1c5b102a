#include "devices/family.h"

#include <algorithm>

namespace fots {

int countShown(const std::vector<int>& order) {
    return static_cast<int>(std::count_if(order.begin(), order.end(), [](int k) { return k > 0; }));
}

Families::~Families() = default;
Families::Families(Families&&) noexcept = default;
Families& Families::operator=(Families&&) noexcept = default;

Family* Families::get(FamilyId id) const { return families_[static_cast<std::size_t>(id)].get(); }

Family* Families::of(int type) const {
    const auto id = familyOf(type);
    return id ? get(*id) : nullptr;
}

} // namespace fots
