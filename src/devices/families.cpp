/*
 * Builds the registry of six families, one object per FamilyId slot. Each is owned by a
 * unique_ptr, and Families::get and Families::of later hand it out as a raw pointer.
 */
#include "devices/family.h"
#include "devices/u128.h"
#include "devices/u25.h"
#include "devices/u27.h"
#include "devices/u28.h"
#include "devices/u29.h"
#include "devices/u34.h"

namespace fots {

Families::Families() {
    families_[static_cast<std::size_t>(FamilyId::U128)] = std::make_unique<U128>();
    families_[static_cast<std::size_t>(FamilyId::U25)] = std::make_unique<U25>();
    families_[static_cast<std::size_t>(FamilyId::U27)] = std::make_unique<U27>();
    families_[static_cast<std::size_t>(FamilyId::U28)] = std::make_unique<U28>();
    families_[static_cast<std::size_t>(FamilyId::U29)] = std::make_unique<U29>();
    families_[static_cast<std::size_t>(FamilyId::U34)] = std::make_unique<U34>();
}

} // namespace fots
