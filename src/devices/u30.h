#pragma once
// Module U30: the tables of type 230, whose frames and records are those of family U29.
// It shows only system 1: one state tab.

#include "devices/family.h"

namespace fots {

const FamilyTables& U30Tables();

} // namespace fots
