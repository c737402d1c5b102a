#pragma once
// Archive record of type 228: the layout, reply and decoder of 229, kept as a type of its own
// because each family keeps its own archives.

#include "archives/arh229.h"

namespace fots {

struct Tarh228 {
    static constexpr int kSystems = 2;
    static constexpr int kReplyLength = 166;

    ArhSys Sys[2];

    template <class R, class F> static void visit(R& r, F&& f) {
        for (std::size_t s = 0; s < 2; ++s)
            ArhSys::visit(r.Sys[s], [&f, s](auto& field, std::size_t offset) {
                f(field, s * sizeof(ArhSys) + offset);
            });
    }
};

static_assert(sizeof(Tarh228) == 352 && offsetof(Tarh228, Sys) == 0);

QString DecArh(const Program& program, const Tab& reply, Tarh228& record);

const ArhTables& arhTables228();

} // namespace fots
