/*
 * Copies the U29 tables once, keeping one state tab that maps to system 0.
 */
#include "devices/u30.h"

#include "devices/u29.h"

namespace fots {

const FamilyTables& U30Tables() {
    static const FamilyTables tables = [] {
        FamilyTables t = U29Tables();
        t.StateTabs = {"состояние"};
        t.TabSystem = {0};
        return t;
    }();
    return tables;
}

} // namespace fots
