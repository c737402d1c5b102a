/*
 * Copies the U34 tables once, keeping one state tab that maps to system 0.
 */
#include "devices/u35.h"

#include "devices/u34.h"

namespace fots {

const FamilyTables& U35Tables() {
    static const FamilyTables tables = [] {
        FamilyTables t = U34Tables();
        t.StateTabs = {"состояние"};
        t.TabSystem = {0};
        return t;
    }();
    return tables;
}

} // namespace fots
