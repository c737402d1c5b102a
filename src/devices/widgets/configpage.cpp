#include "devices/widgets/configpage.h"

#include "app/devicereading.h"
#include "app/program.h"
#include "app/session.h"
#include "app/widgets/controls.h"
#include "app/widgets/dialogs.h"
#include "app/widgets/tsgsl.h"
#include "base/textfile.h"

#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace fots {

ConfigPage::ConfigPage(const PageContext& context) : Page(context, QStringLiteral("TSwr")) {
    PconfGrid = new QWidget(this);
    PconfGrid->setObjectName(QStringLiteral("PconfGrid"));
    auto* hostLayout = new QVBoxLayout(PconfGrid);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    PconfGrid->setMinimumHeight(140);
    PconfGrid->setMaximumHeight(180);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PconfGrid);
    layout->addWidget(laterNote(QStringLiteral("Редактирование и запись конфигурации появятся в "
                                               "следующей версии программы."),
                                this),
                      1);

    bind(ActionKey::AreadParam, [this] { AreadParamExecute(); });
    setPopupMenu(QStringLiteral("PMs"), {ActionKey::ASetPar, ActionKey::ASaveDateTime,
                                         ActionKey::AsetWorkTime, ActionKey::ASetDevice, ActionKey::ASetArh});
    connect(&session(), &Session::configurationRead, this, [this] { host().setPageEnabled(*this, true); });
}

void ConfigPage::settingsLoaded() {
    host().setPageEnabled(*this, program().ConfigRead);
}

void ConfigPage::activated() {
    TSGSL& grid = host().sharedGrid();
    if (grid.parentWidget() != PconfGrid)
        PconfGrid->layout()->addWidget(&grid);
    showConfigGrid();
}

void ConfigPage::AreadParamExecute() {
    if (!session().ensureIdentified())
        return;
    const Page* current = host().currentPage();
    if (!current || !current->showsConfiguration())
        host().showPage(*this);
    const ReadResult result = session().readConfig();
    if (result.kind == ReadResult::Unserved)
        dialogs().message(this, result.message);
    if (!result.ok())
        return;
    const QStringList dump = configDumpFile(program(), result.reply);
    const QString error = writeTextLines(configDumpPath(program()), dump);
    if (!error.isEmpty())
        dialogs().message(this, error);
    if (session().terminalShown())
        session().log(dump.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    if (isCurrent())
        showConfigGrid();
}

void ConfigPage::showConfigGrid() {
    if (!program().ConfigRead || !program().UiReady || program().CurNo < 0)
        return;
    const TextGrid table = configGrid(program());
    TSGSL& grid = host().sharedGrid();
    grid.setTextGrid(table);
    grid.setProperty("content", QStringLiteral("configuration"));
    QFont bold = grid.font();
    bold.setBold(true);
    const QFontMetrics heavy(bold), plain(grid.font());
    for (int c = 0; c < table.columnCount(); ++c) {
        const int w =
            std::max({heavy.horizontalAdvance(table.cell(0, c)), heavy.horizontalAdvance(table.cell(1, c)),
                      plain.horizontalAdvance(table.cell(2, c))});
        grid.setColumnWidth(c, w + 5 + 8);
    }
    grid.show();
}

} // namespace fots
