#pragma once
// Module U35: the tables of type 235, whose frames and records are those of family U34.
// It shows only system 1: one state tab.

#include "devices/family.h"

namespace fots {

const FamilyTables& U35Tables();

} // namespace fots
