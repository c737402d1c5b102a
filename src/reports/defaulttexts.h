#pragma once
// The built-in header, body and footer texts of archive reports. 225 keeps the texts every
// type once shared; 227 and the two-system families (228, 229/230, 234/235) have texts made for
// their own variable lists. Hourly bodies show the hour of each row.

#include "reports/templates.h"

namespace fots {

struct ReportTexts {
    ReportText header;
    ReportText body;
    ReportText footer;
};

// The built-in texts of the type for the archive kind (0, 1 daily; 2, 3 hourly). A type
// without reports gets those of 225.
ReportTexts defaultReportTexts(int type, int kind);

// Each text that still holds a built-in text of some type and period takes the one of this
// type and kind; a text loaded from a file or edited stays.
void fitBuiltInTexts(int type, int kind, ReportTemplates& templates);

} // namespace fots
