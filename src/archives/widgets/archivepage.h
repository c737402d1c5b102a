#pragma once
// The "АРХИВЫ" page `TSa`: archive reading, the archive table and the date selection. Not
// offered yet: the page says so.

#include "app/widgets/page.h"

namespace fots {

class ArchivePage : public Page {
    Q_OBJECT
public:
    explicit ArchivePage(const PageContext& context);
};

} // namespace fots
