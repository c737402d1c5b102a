#include "app/widgets/actions.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

#include <vector>

namespace fots {

const std::vector<ActionSpec>& actionSpecs() {
    static const std::vector<ActionSpec> specs = {
        {"Acreate", "управление", "подготовка", "", false, true},
        {"AreadNoTu", "чтение", "номер/тип", "прочитать тип и номер уст-ва", false, true},
        {"Areadstate", "чтение", "состояние", "прочитать состояние уст-ва", true, true},
        {"AreadParam", "чтение", "Конфигурация", "прочитать параметры уст-ва", false, true},
        {"AreadArh", "чтение", "архив", "читать суточный архив", false, false},
        {"Aimit", "управление", "имитация", "", true, true},
        {"ARA225", "чтение", "Архив225", "", false, false},
        {"ARA227", "чтение", "Архив227", "", false, false},
        {"ARA228", "чтение", "Архив228", "", false, false},
        {"ARA229", "чтение", "Архив 229", "", false, false},
        {"ARA234", "чтение", "Архив 234", "", false, false},
        {"AstopArhRead", "чтение", "стоп", "остановить чтение архива", false, false},
        {"AEnter", "управление", "подсветка", "", false, true},
        {"AExit", "управление", "отсветка", "", false, true},
        {"ASaveDateTime", "запись", "Уст дату/время", "установить дату и время из компьютера", false, true},
        {"AArhPrint", "печать", "печать архива", "пр.просмотр и печать архива", false, false},
        {"ASetNO", "запись", "задать №", "записать серийный номер", false, true},
        {"ASetPar", "запись", "запись конфигурации", "Записать конфигурацию в устройство", false, true},
        {"ASetDevice", "запись", "инициализация", "обнуление накопительных счетчиков и др.", false, true},
        {"AsetWorkTime", "запись", "обнулить время работы", "начать отсчет времени работы", false, true},
        {"ASetArh", "запись", "стереть архивы", "обнулить все архивы", false, true},
        {"ASaveGlobal", "обобщенные", "запись", "все о записи", false, true},
        {"Acal", "обобщенные", "калибровка", "калибровка", false, false},
        {"AReadChang", "чтение", "ЖУИ", "журнал учета изменений", true, false},
        {"AreadFileArh", "чтение", "чтение архива", "читать архив из файла", true, false},
        {"Asavearh", "запись", "запись архива", "запись архива в файл", false, false},
        {"AErrDec", "обобщенные", "расшифровать ошибку", "", false, false},
        {"Ahelp", "обобщенные", "Справка", "помощь", true, true},
        {"AConChange", "управление", "изменение Конфигурации для Калибровки", "", false, false},
        {"AnoSysChange", "управление", "Просмотр конфиг по сист ", "", false, false},
        {"Aping", "управление", "проверить сеть", "", false, false},
        {"AGetDataLogger", "чтение", "чтение из носилки", "чтение архива из файла TOLM-1 и др.", false,
         false},
        {"VesChange", "", "VesChange", "", false, false},
        {"Action1", "", "    ", "", false, false},
    };
    return specs;
}

namespace {

QIcon iconOf(const QString& name) {
    QStyle* style = QApplication::style();
    static const QHash<QString, QStyle::StandardPixmap> icons = {
        {"AreadNoTu", QStyle::SP_ComputerIcon},
        {"Areadstate", QStyle::SP_BrowserReload},
        {"AreadArh", QStyle::SP_FileDialogDetailedView},
        {"AstopArhRead", QStyle::SP_BrowserStop},
        {"AreadFileArh", QStyle::SP_DialogOpenButton},
        {"Asavearh", QStyle::SP_DialogSaveButton},
        {"AArhPrint", QStyle::SP_FileDialogContentsView},
        {"AGetDataLogger", QStyle::SP_DriveFDIcon},
        {"AreadParam", QStyle::SP_FileDialogInfoView},
        {"ASaveGlobal", QStyle::SP_ArrowDown},
        {"ASetNO", QStyle::SP_DialogApplyButton},
        {"Acal", QStyle::SP_MediaVolume},
        {"AReadChang", QStyle::SP_FileDialogListView},
        {"Ahelp", QStyle::SP_DialogHelpButton},
        {"Aimit", QStyle::SP_MediaPlay},
    };
    const auto it = icons.find(name);
    return it == icons.end() ? QIcon() : style->standardIcon(*it);
}

// A tool bar item showing only its icon (the caption stays the action's hint and text).
void addIconOnly(QToolBar* bar, QAction* action) {
    bar->addAction(action);
    if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action)))
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
}

} // namespace

WindowActions createActions(QMainWindow& window) {
    WindowActions a;
    for (const ActionSpec& s : actionSpecs()) {
        auto* action = new QAction(QString::fromUtf8(s.caption), &window);
        action->setObjectName(QString::fromUtf8(s.name));
        action->setProperty("category", QString::fromUtf8(s.category));
        action->setToolTip(QString::fromUtf8(s.hint).isEmpty() ? QString::fromUtf8(s.caption)
                                                               : QString::fromUtf8(s.hint));
        action->setStatusTip(QString::fromUtf8(s.hint));
        action->setCheckable(s.checkable);
        action->setEnabled(s.available);
        action->setIcon(iconOf(action->objectName()));
        a.byName.insert(action->objectName(), action);
    }
    a["Ahelp"]->setShortcut(QKeySequence(Qt::Key_F1));
    a["Ahelp"]->setShortcutContext(Qt::ApplicationShortcut);
    window.addActions(a.byName.values());

    auto* bar = new QToolBar(&window);
    bar->setObjectName(QStringLiteral("ActionToolBar1"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar->setIconSize(QSize(18, 18));
    for (const char* name : {"AreadNoTu", "Areadstate", "AreadArh", "AstopArhRead"})
        bar->addAction(a[name]);
    bar->addSeparator();
    for (const char* name : {"AreadFileArh", "Asavearh", "AArhPrint"})
        addIconOnly(bar, a[name]);
    bar->addSeparator();
    auto* tolm = new QToolButton(bar);
    tolm->setObjectName(QStringLiteral("TBtolm"));
    tolm->setDefaultAction(a["AGetDataLogger"]);
    tolm->setText(QStringLiteral("ТОЛМ"));
    tolm->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QObject::connect(a["AGetDataLogger"], &QAction::changed, tolm,
                     [tolm] { tolm->setText(QStringLiteral("ТОЛМ")); });
    bar->addWidget(tolm);
    bar->addSeparator();
    bar->addAction(a["AreadParam"]);

    // "запись" with its drop-down of the writing actions.
    auto* writeMenu = new QMenu(&window);
    writeMenu->setObjectName(QStringLiteral("PMwrite"));
    auto* config = writeMenu->addAction(QStringLiteral("конфигурация"));
    config->setObjectName(QStringLiteral("ASetParItem"));
    config->setToolTip(a["ASetPar"]->toolTip());
    config->setEnabled(a["ASetPar"]->isEnabled());
    QObject::connect(config, &QAction::triggered, a["ASetPar"], &QAction::trigger);
    QObject::connect(a["ASetPar"], &QAction::changed, config,
                     [config, set = a["ASetPar"]] { config->setEnabled(set->isEnabled()); });
    for (const char* name : {"ASaveDateTime", "AsetWorkTime", "ASetArh", "ASetDevice"})
        writeMenu->addAction(a[name]);
    auto* write = new QToolButton(bar);
    write->setObjectName(QStringLiteral("TBwrite"));
    write->setDefaultAction(a["ASaveGlobal"]);
    write->setMenu(writeMenu);
    write->setPopupMode(QToolButton::MenuButtonPopup);
    write->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar->addWidget(write);
    bar->addSeparator();
    for (const char* name : {"ASetNO", "Acal", "AReadChang"})
        addIconOnly(bar, a[name]);
    bar->addAction(a["Ahelp"]);
    bar->addSeparator();
    bar->addAction(a["Aimit"]);
    window.addToolBar(Qt::TopToolBarArea, bar);
    a.toolBar = bar;

    auto menu = [&](const char* name, std::initializer_list<const char*> items) {
        auto* m = new QMenu(&window);
        m->setObjectName(QString::fromUtf8(name));
        m->setToolTipsVisible(true);
        for (const char* item : items)
            m->addAction(a[item]);
        return m;
    };
    a.PMr = menu("PMr", {"AreadNoTu", "Areadstate", "AreadParam", "AreadArh", "AreadFileArh", "AReadChang",
                         "AArhPrint"});
    a.PMs = menu("PMs", {"ASetPar", "ASaveDateTime", "AsetWorkTime", "ASetDevice", "ASetArh"});
    a.PMa = menu("PMa", {"AreadArh", "AstopArhRead", "AArhPrint"});
    a.PMk = menu("PMk", {"ASetNO", "ASetPar", "Acal", "AsetWorkTime", "ASetDevice", "ASaveDateTime",
                         "ASetArh", "AreadParam"});
    return a;
}

} // namespace fots
