/*
 * Type 228 decodes through the shared 229 decoder and copies type 229's archive tables, changing
 * only the record size.
 */
#include "archives/arh228.h"

#include "archives/arhcommon.h"

namespace fots {

QString DecArh(const Program& program, const Tab& reply, Tarh228& record) {
    return DecArhSysPair(program, reply, record.Sys);
}

const ArhTables& arhTables228() {
    static const ArhTables tables = [] {
        ArhTables t = arhTables229();
        t.recordSize = sizeof(Tarh228);
        return t;
    }();
    return tables;
}

} // namespace fots
